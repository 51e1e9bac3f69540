// Every record's fromJson over JsonNode, as ApiClient reads each answer. The first byte picks
// the answer (byte modulo the number of kinds); the rest is the body. Whatever the body, reading
// must neither crash nor lose data: the export writes an answer back out as indented JSON,
// which must read back to the same value.
#include "FuzzCheck.h"
#include "JsonNode.h"
#include "Records.h"

#include <QJsonArray>
#include <QJsonObject>

#include <array>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

template<typename T> void whole(const JsonNode &body)
{
    [[maybe_unused]] const T record = T::fromJson(body);
}

// Operations whose result is a list in one field of the answer.
template<typename T> void listIn(const JsonNode &body, const QString &field)
{
    const JsonNode node = body[field];
    const QList<T> records = readList<T>(node);
    FUZZ_CHECK(records.size() == node.elements().size());
}

void classCatalog(const JsonNode &body)
{
    const ClassCatalog catalog = ClassCatalog::fromJson(body);
    // Every class the catalogue lists is found by its own id, as received.
    for (const ClassDef &entry : catalog.classes) {
        const ClassDef *found = catalog.find(entry.id);
        FUZZ_CHECK(found != nullptr);
        FUZZ_CHECK(found->id == entry.id);
    }
}

void myGuild(const JsonNode &body)
{
    const JsonNode guild = body[u"guild"_s];
    if (guild.isObject())
        whole<Guild>(guild);
}

// The export: the answer as indented JSON in the server's key order.
void exported(const JsonNode &body)
{
    const QByteArray written = body.toIndentedJson();
    // Read back as the program reads answers: a top-level number or string is valid JSON too,
    // which QJsonDocument refuses. Text it cannot read comes back as an empty object.
    const QJsonValue back = JsonNode::parse(written).value();
    if (back != body.value()) {
        fuzz::show("written", QString::fromUtf8(written));
        FUZZ_CHECK(back == body.value());
    }
}

using Reader = std::function<void(const JsonNode &)>;

const std::array<Reader, 22> &readers()
{
    static const std::array<Reader, 22> all{
        whole<HealthInfo>,
        classCatalog,
        [](const JsonNode &body) { listIn<EssenceKind>(body, u"essences"_s); },
        whole<LinkResult>,
        whole<LinkChallenge>,
        whole<RsoStartResult>,
        whole<RsoPollResult>,
        whole<Me>,
        [](const JsonNode &body) { listIn<Grant>(body, u"grants"_s); },
        whole<ClaimResult>,
        whole<EquipmentCatalog>,
        whole<CharacterSheet>,
        [](const JsonNode &body) { listIn<Recipe>(body, u"recipes"_s); },
        whole<FriendsOverview>,
        whole<StatusResult>,
        [](const JsonNode &body) { listIn<GuildSummary>(body, u"guilds"_s); },
        myGuild,
        whole<GuildInvitesOverview>,
        whole<TradeResult>,
        exported,
        // Records that also arrive on their own in the development server's answers.
        whole<Item>,
        whole<Grant>,
    };
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto &all = readers();
    const JsonNode body = JsonNode::parse(fuzz::bytes(data + 1, size - 1));
    all[data[0] % all.size()](body);
    return 0;
}
