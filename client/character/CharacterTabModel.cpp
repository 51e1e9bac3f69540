/*
 * Holds the data behind the character tab and turns it into texts and card lists for QML. A load
 * fetches sheet, equipment catalogue and recipes, stores them together, has the lists rebuilt and
 * then signals the change. The item and forge actions look up their record by key, send a request
 * and on success start a new load alongside the main screen's refresh. Class and balances are not
 * held here: they are read from the root's player record each time, so a new record leads to
 * another rebuild.
 */
#include "CharacterTabModel.h"

#include "ApiError.h"
#include "AppRoot.h"
#include "Detached.h"
#include "DisplayVocabulary.h"
#include "FailureText.h"
#include "ItemDisplay.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

// "+" before a level or equipment share, also before 0; a negative share keeps its sign.
QString share(double value)
{
    // Negative zero compares equal to 0 as well, so it also reads "+0".
    return value == 0 ? u"+0"_s : formatSigned(value);
}

} // namespace

CharacterTabModel::CharacterTabModel(QObject *parent)
    : MainTabModel(parent)
    , m_slots(ItemDisplay::slotRoles())
    , m_inventory(ItemDisplay::itemRoles())
    , m_recipesModel(ItemDisplay::recipeRoles())
{
    // The two summaries read the sheet but notify through heroChanged, so each new sheet has to
    // raise that signal too.
    connect(this, &CharacterTabModel::sheetChanged, this, &CharacterTabModel::heroChanged);
}

void CharacterTabModel::begin()
{
    // Loaded at opening and after each action; the refresh by keyboard loads it again, as it
    // does the other tabs. The connection ends with the tab.
    if (const AppRoot *root = screen()->root()) {
        // screen() is used here without a null check, so it must be set before begin() runs.
        connect(&root->commands(), &ScreenCommands::refreshRequested, this,
                [this] { detach(loadCharacter()); });
    }
    detach(loadCharacter());
}

void CharacterTabModel::playerChanged()
{
    // The cards are rebuilt before the signal, so whoever reacts to heroChanged finds the lists
    // already matching the new balances.
    rebuild();
    Q_EMIT heroChanged();
}

QCoro::Task<> CharacterTabModel::loadCharacter()
{
    // Without a client the load ends before it takes a ticket, so it neither sets an error nor
    // overtakes a load already under way.
    if (!MainTabModel::api())
        co_return;
    // The tab can be destroyed during any of the waits below. Until self has been checked after
    // the last one, the code uses only locals of the coroutine, which is also why the client is
    // copied.
    QPointer self(this);
    const ApiClient api = *MainTabModel::api();
    const LoadOrder::Ticket ticket = m_loads.start();

    // 1. All three at once; the catalogue only once per opening.
    QCoro::Task<CharacterSheet> sheetRequest = api.character();
    // Stays empty when a catalogue is already held. Two loads that overlap before the first
    // catalogue is stored each request one.
    std::optional<QCoro::Task<EquipmentCatalog>> catalogueRequest;
    if (!m_catalogue)
        catalogueRequest.emplace(api.equipment());
    QCoro::Task<QList<Recipe>> recipesRequest = api.recipes();

    // 2. Wait for all three.
    std::optional<CharacterSheet> sheet;
    std::optional<EquipmentCatalog> catalogue;
    std::optional<QList<Recipe>> recipes;
    std::exception_ptr failure;
    // Keeps the first failure in the order of the waits, not in order of time: if recipes fail
    // first and the sheet later, the sheet's failure is the one shown.
    const auto keep = [&failure] {
        if (!failure)
            failure = std::current_exception();
    };
    // Each wait has its own try block, so one failed answer does not skip the waits for the
    // others.
    try {
        sheet = co_await std::move(sheetRequest);
        // An answer that could not be read arrives as defaults: a hero without level,
        // equipment or inventory that the player does not have.
        if (!sheet->readable)
            throw ApiError(u"internal_error"_s, 200);
    } catch (...) {
        keep();
    }
    if (catalogueRequest) {
        try {
            catalogue = co_await std::move(*catalogueRequest);
            // Kept for the whole opening, so an answer that could not be read (it arrives as
            // defaults) must not be: the load fails, and the next one asks again.
            if (!catalogue->readable)
                throw ApiError(u"internal_error"_s, 200);
        } catch (...) {
            keep();
        }
    }
    try {
        recipes = co_await std::move(recipesRequest);
    } catch (...) {
        keep();
    }
    // An answer overtaken by a newer load's changes nothing, its failure included.
    if (!self || !m_loads.isCurrent(ticket))
        co_return;

    // 4. Any failure: the previous data stays.
    if (failure) {
        // Nothing has been stored up to here, so sheet, catalogue and recipes still belong
        // together after a failed load.
        setError(failureText(failure));
        co_return;
    }
    // 3. All arrived: store them, clear the error; the note stays.
    m_loads.show(ticket);
    m_sheet = std::move(sheet);
    // Empty when this load did not ask for a catalogue; the held one then stays.
    if (catalogue)
        m_catalogue = std::move(catalogue);
    // With no failure recorded, the recipes wait must have stored its value, so the optional can
    // be dereferenced.
    m_recipes = std::move(*recipes);
    setError(QString());
    // Lists first, signal second: a reader of sheetChanged then sees sheet and cards from the same
    // load.
    rebuild();
    Q_EMIT sheetChanged();
}

QCoro::Task<> CharacterTabModel::runAction(Action action, QString successText)
{
    // 1., 2., 4. and 5. as for every tab; 3. done: the note, then the sheet and the player
    // reload together.
    QPointer<MainScreenModel> main = screen();
    // Built before the wait: GCC 12 mishandles temporaries inside a co_await expression.
    Continuation done = [this, successText, main](const JsonNode &) -> QCoro::Task<> {
        setNote(successText);
        // Both are in flight before either is awaited.
        QCoro::Task<> reload = loadCharacter();
        // The captures live in the closure, not in the coroutine's frame. They are all read before
        // the first suspension, this line included; a use after a co_await would need the closure
        // to be still alive.
        if (main)
            co_await main->refresh();
        co_await std::move(reload);
    };
    co_await runStep(std::move(action), std::move(done), true);
}

void CharacterTabModel::equip(const QString &itemKey)
{
    // An unknown key does nothing. The pointer leads into m_sheet, which the reload replaces, so
    // id and name are copied out before the action starts.
    if (const Item *item = findItem(itemKey)) {
        const QJsonValue id = item->id;
        detach(runAction([id](const ApiClient &api) { return api.equip(id); },
                         u"%1 angelegt."_s.arg(item->name)));
    }
}

void CharacterTabModel::unequip(const QString &itemKey)
{
    // Worn items are found too, because findItem() also searches the equipped ones.
    if (const Item *item = findItem(itemKey)) {
        const QJsonValue id = item->id;
        detach(runAction([id](const ApiClient &api) { return api.unequip(id); },
                         u"%1 abgelegt."_s.arg(item->name)));
    }
}

void CharacterTabModel::upgrade(const QString &itemKey)
{
    if (const Item *item = findItem(itemKey)) {
        const QJsonValue id = item->id;
        // The note is composed before the request from the level held now: an item at +3 gives
        // "+4".
        detach(runAction(
            [id](const ApiClient &api) { return api.upgradeItem(id); },
            u"%1 auf +%2 aufgewertet."_s.arg(item->name, QString::number(item->upgrade + 1))));
    }
}

void CharacterTabModel::salvage(const QString &itemKey)
{
    if (const Item *item = findItem(itemKey)) {
        const QJsonValue id = item->id;
        detach(runAction([id](const ApiClient &api) { return api.salvage(id); },
                         u"%1 zerlegt."_s.arg(item->name)));
    }
}

void CharacterTabModel::craft(const QString &recipeKey)
{
    const Recipe *recipe = findRecipe(recipeKey);
    const RecipeVariant *variant = recipe
        ? ItemDisplay::selectedVariant(*recipe, m_rarityChoices.value(recipeKey))
        : nullptr;
    // Covers both an unknown recipe and a recipe for which no variant was selected.
    if (!variant)
        return;
    // Recipe and variant point into m_recipes, which the reload replaces, so the request captures
    // copies. The rarity sent is that of the selected variant, not the raw choice.
    const QJsonValue baseId = recipe->baseId;
    const QString rarity = variant->rarity;
    const QString rarityName
        = m_catalogue ? EquipmentCatalog::nameOf(m_catalogue->rarities, rarity) : rarity;
    detach(runAction([baseId, rarity](const ApiClient &api) { return api.craft(baseId, rarity); },
                     u"%1 (%2) geschmiedet."_s.arg(recipe->name, rarityName)));
}

void CharacterTabModel::chooseRarity(const QString &recipeKey, const QString &rarity)
{
    if (m_rarityChoices.value(recipeKey) == rarity)
        return;
    // Choices are kept by recipe key outside the loaded data, so they outlast a reload.
    m_rarityChoices.insert(recipeKey, rarity);
    rebuild();
}

void CharacterTabModel::setSlotFilter(const QString &slot)
{
    if (m_slotFilter == slot)
        return;
    m_slotFilter = slot;
    rebuild();
    Q_EMIT slotFilterChanged();
}

const ClassDef *CharacterTabModel::currentClass() const
{
    const AppRoot *root = screen() ? screen()->root() : nullptr;
    // Player record and class catalogue can each be absent, and both are needed to find the class.
    if (!root || !root->me() || !root->classes())
        return nullptr;
    return root->classes()->find(root->me()->classId);
}

QString CharacterTabModel::heroHeading() const
{
    const ClassDef *current = currentClass();
    return current ? current->name : u"Keine Klasse"_s;
}

QString CharacterTabModel::mechanic() const
{
    const ClassDef *current = currentClass();
    return current ? current->mechanic : QString();
}

bool CharacterTabModel::hasClass() const
{
    const AppRoot *root = screen() ? screen()->root() : nullptr;
    // Asks the player record rather than currentClass(), so it can be true while heroHeading()
    // still says "Keine Klasse".
    return root && root->me() && root->me()->hasClass();
}

QString CharacterTabModel::levelText() const
{
    return m_sheet ? u"Lv %1"_s.arg(m_sheet->level) : QString();
}

int CharacterTabModel::experiencePercent() const
{
    return m_sheet ? ItemDisplay::experiencePercent(m_sheet->xpIntoLevel, m_sheet->xpForNext) : 0;
}

QString CharacterTabModel::experienceText() const
{
    if (!m_sheet)
        return {};
    // A missing xpForNext marks the top level. Otherwise 120 of 300 points read "120 / 300 EP".
    if (!m_sheet->xpForNext)
        return u"Höchststufe"_s;
    return u"%1 / %2 EP"_s.arg(QString::number(m_sheet->xpIntoLevel),
                               QString::number(*m_sheet->xpForNext));
}

QVariantList CharacterTabModel::statRows() const
{
    QVariantList rows;
    if (!m_sheet)
        return rows;
    const StatBreakdown &stats = m_sheet->stats;
    for (const QString &stat : ItemDisplay::statOrder()) {
        const QString label = CharacterStatLabels.text(stat);
        const QString fromClass = JsonNode(QJsonValue(stats.fromClass.value(stat))).toDisplayText();
        const QString fromLevel = share(stats.fromLevel.value(stat));
        const QString fromEquipment = share(stats.fromEquipment.value(stat));
        // The total is the sheet's own figure, not a sum formed here. Like the class value it
        // carries no added plus sign; only the two shares go through share().
        const QString total = JsonNode(QJsonValue(stats.total.value(stat))).toDisplayText();
        rows.append(QVariantMap{
            {u"label"_s, label},
            {u"fromClass"_s, fromClass},
            {u"fromLevel"_s, fromLevel},
            {u"fromEquipment"_s, fromEquipment},
            {u"total"_s, total},
            // A stat is read as one line, from its label.
            {u"accessibleName"_s,
             u"%1: Klasse %2, Level %3, Ausrüstung %4, Gesamt %5"_s.arg(label, fromClass, fromLevel,
                                                                        fromEquipment, total)},
        });
    }
    return rows;
}

QString CharacterTabModel::heroSummary() const
{
    // At level 7 with 120 of 300 points this reads "Lv 7, Erfahrung 120 / 300 EP".
    return m_sheet ? u"%1, Erfahrung %2"_s.arg(levelText(), experienceText()) : QString();
}

QString CharacterTabModel::summary() const
{
    // The loading text stays until a first load succeeds, so also after one that failed.
    return m_sheet ? u"%1, %2"_s.arg(heroHeading(), levelText()) : u"Lade Charakter …"_s;
}

QString CharacterTabModel::inventoryCountText() const
{
    // Worn items are held separately and not counted: 12 items with a limit of 50 read "12 / 50",
    // whatever is equipped.
    return m_sheet ? u"%1 / %2"_s.arg(QString::number(m_sheet->inventory.size()),
                                      QString::number(m_sheet->inventoryLimit))
                   : QString();
}

QVariantList CharacterTabModel::slotFilterOptions() const
{
    QVariantList options{QVariantMap{{u"value"_s, u"all"_s}, {u"text"_s, u"Alle"_s}}};
    if (m_catalogue) {
        for (const SlotDef &slot : m_catalogue->slots)
            options.append(QVariantMap{{u"value"_s, slot.id}, {u"text"_s, slot.label()}});
    }
    return options;
}

int CharacterTabModel::slotFilterIndex() const
{
    const QVariantList options = slotFilterOptions();
    for (qsizetype i = 0; i < options.size(); ++i) {
        if (options.at(i).toMap().value(u"value"_s).toString() == m_slotFilter)
            return int(i);
    }
    // A filter without a matching option falls back to the first entry, "all".
    return 0;
}

const Item *CharacterTabModel::findItem(const QString &itemKey) const
{
    if (!m_sheet)
        return nullptr;
    // The inventory is searched before the equipped items. The pointer returned leads into m_sheet
    // and must not be kept across a load.
    for (const Item &item : m_sheet->inventory) {
        if (RecordListModel::keyOf(item.id) == itemKey)
            return &item;
    }
    for (const Item &item : m_sheet->equipped) {
        if (RecordListModel::keyOf(item.id) == itemKey)
            return &item;
    }
    return nullptr;
}

const Recipe *CharacterTabModel::findRecipe(const QString &recipeKey) const
{
    // Searches all recipes held, including those the slot filter hides.
    for (const Recipe &recipe : m_recipes) {
        if (RecordListModel::keyOf(recipe.baseId) == recipeKey)
            return &recipe;
    }
    return nullptr;
}

const EssenceAmounts &CharacterTabModel::balances() const
{
    // The method returns a reference, so the empty fallback must outlive the call; a local object
    // would leave it dangling.
    static const EssenceAmounts none;
    return screen() && screen()->root() && screen()->root()->me() ? screen()->root()->me()->essences
                                                                  : none;
}

const QList<EssenceKind> &CharacterTabModel::essences() const
{
    static const QList<EssenceKind> none;
    return screen() && screen()->root() ? screen()->root()->essences() : none;
}

void CharacterTabModel::rebuild()
{
    // Cards need both sheet and catalogue. Before the first successful load a call from
    // playerChanged() or a filter change therefore leaves the lists as they are.
    if (!m_sheet || !m_catalogue)
        return;
    const ItemDisplay::Context context{*m_sheet, *m_catalogue, essences(), balances()};

    QList<RecordListModel::Row> slots;
    for (const SlotDef &slot : m_catalogue->slots)
        slots.append(ItemDisplay::slotEntry(slot, context));
    m_slots.replace(std::move(slots));

    // Only the items that changed are built again.
    const ItemCardInputs inputs{m_sheet->equipped, *m_catalogue, essences(), balances()};
    // The inputs stand for everything a card reads besides its item. If itemCard() comes to read
    // more from the context, ItemCardInputs must gain that too, or unchanged items would keep
    // outdated cards.
    m_inventory.replace(
        m_inventoryRows.rows(m_sheet->inventory, inputs, [&context](const Item &item) {
            return ItemDisplay::itemCard(item, context);
        }));

    QList<RecordListModel::Row> recipes;
    for (const Recipe &recipe : std::as_const(m_recipes)) {
        if (m_slotFilter != u"all"_s && recipe.slot != m_slotFilter)
            continue;
        // The same key that chooseRarity() receives from the card, so the stored choice finds its
        // recipe again.
        const QString key = RecordListModel::keyOf(recipe.baseId);
        recipes.append(ItemDisplay::recipeCard(recipe, m_rarityChoices.value(key), context));
    }
    m_recipesModel.replace(std::move(recipes));
}
