#pragma once

#include "LoadOrder.h"
#include "MainTabModel.h"
#include "RecordListModel.h"
#include "RecordRows.h"
#include "Records.h"

#include <QHash>
#include <QString>
#include <QtQmlIntegration>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

// The tab "Charakter": the hero with level, experience and stats, the equipment slots, the
// inventory with the item actions, and the forge. It loads the sheet, the catalogue (once per
// opening) and the recipes together, and runs every action through runAction().
class CharacterTabModel : public MainTabModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loaded READ loaded NOTIFY sheetChanged)
    // Hero panel.
    Q_PROPERTY(QString heroHeading READ heroHeading NOTIFY heroChanged)
    Q_PROPERTY(QString mechanic READ mechanic NOTIFY heroChanged)
    Q_PROPERTY(QString levelText READ levelText NOTIFY sheetChanged)
    Q_PROPERTY(int experiencePercent READ experiencePercent NOTIFY sheetChanged)
    Q_PROPERTY(QString experienceText READ experienceText NOTIFY sheetChanged)
    // [{label, fromClass, fromLevel, fromEquipment, total, accessibleName}] in stat order, texts
    // as shown.
    Q_PROPERTY(QVariantList statRows READ statRows NOTIFY sheetChanged)
    // The hero panel's accessible description: the level with the experience.
    Q_PROPERTY(QString heroSummary READ heroSummary NOTIFY heroChanged)
    // What the tab shows first, for the tab row: the hero and the level, or that it loads.
    Q_PROPERTY(QString summary READ summary NOTIFY heroChanged)
    // Equipment slots in catalogue order; inventory and recipes in the server's order.
    Q_PROPERTY(RecordListModel *slots READ slots CONSTANT)
    Q_PROPERTY(RecordListModel *inventory READ inventory CONSTANT)
    Q_PROPERTY(QString inventoryCountText READ inventoryCountText NOTIFY sheetChanged)
    Q_PROPERTY(RecordListModel *recipes READ recipes CONSTANT)
    // Forge: [{value, text}] with "all" first, the index of the filter, and whether the player
    // has chosen a class (one the catalogue lacks counts); without one the forge says so.
    Q_PROPERTY(QVariantList slotFilterOptions READ slotFilterOptions NOTIFY sheetChanged)
    Q_PROPERTY(int slotFilterIndex READ slotFilterIndex NOTIFY slotFilterChanged)
    Q_PROPERTY(bool hasClass READ hasClass NOTIFY heroChanged)

public:
    explicit CharacterTabModel(QObject *parent = nullptr);

    bool loaded() const { return m_sheet.has_value(); }
    QString heroHeading() const;
    QString mechanic() const;
    QString levelText() const;
    int experiencePercent() const;
    QString experienceText() const;
    QVariantList statRows() const;
    QString heroSummary() const;
    QString summary() const;
    RecordListModel *slots() { return &m_slots; }
    RecordListModel *inventory() { return &m_inventory; }
    QString inventoryCountText() const;
    RecordListModel *recipes() { return &m_recipesModel; }
    QVariantList slotFilterOptions() const;
    int slotFilterIndex() const;
    bool hasClass() const;
    const std::optional<CharacterSheet> &sheet() const { return m_sheet; }

    // The item actions, by the card's "itemKey"; the forge's, by the card's "recipeKey".
    Q_INVOKABLE void equip(const QString &itemKey);
    Q_INVOKABLE void unequip(const QString &itemKey);
    Q_INVOKABLE void upgrade(const QString &itemKey);
    Q_INVOKABLE void salvage(const QString &itemKey);
    Q_INVOKABLE void craft(const QString &recipeKey);
    Q_INVOKABLE void chooseRarity(const QString &recipeKey, const QString &rarity);
    Q_INVOKABLE void setSlotFilter(const QString &slot);

    // Loads sheet, catalogue (only when none is held) and recipes at once; applies all three
    // or none. Never throws.
    QCoro::Task<> loadCharacter();
    // Busy; the action; on success the note, then the reload and the main screen's refresh
    // at once; busy clears last. Does nothing while busy.
    QCoro::Task<> runAction(Action action, QString successText);

Q_SIGNALS:
    void sheetChanged();
    void heroChanged();
    void slotFilterChanged();

protected:
    // The first load.
    void begin() override;
    // Balances and the class follow every new player record at once.
    void playerChanged() override;

private:
    // The class of the player's record in the catalogue; null when it has none there.
    const ClassDef *currentClass() const;
    const Item *findItem(const QString &itemKey) const;
    const Recipe *findRecipe(const QString &recipeKey) const;
    const EssenceAmounts &balances() const;
    const QList<EssenceKind> &essences() const;
    // Rebuilds the cards from the held data; called on every change of it or of the balances.
    void rebuild();
    LoadOrder m_loads;
    std::optional<CharacterSheet> m_sheet;
    std::optional<EquipmentCatalog> m_catalogue;
    QList<Recipe> m_recipes;
    QString m_slotFilter = QStringLiteral("all");
    QHash<QString, QString> m_rarityChoices; // recipe key → rarity id
    RecordListModel m_slots;
    RecordListModel m_inventory;
    RecordListModel m_recipesModel;

    // What an item card reads besides its item (see ItemDisplay::Context).
    struct ItemCardInputs {
        QHash<QString, Item> equipped;
        EquipmentCatalog catalogue;
        QList<EssenceKind> essences;
        EssenceAmounts balances;

        friend bool operator==(const ItemCardInputs &, const ItemCardInputs &) = default;
    };
    RecordRows<Item, ItemCardInputs> m_inventoryRows{&Item::id};
};
