// normalizeServerUrl against its four steps, written out here a second time as plainly as
// they read: white space and trailing "/" off, the longest run of "http://" and "https://"
// at the start in any mix of upper and lower case, its first repetition lower-cased as the
// scheme ("http://" when there is none), then the rest unchanged.
#include "FuzzCheck.h"
#include "ServerUrl.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// The length of the "http://" or "https://" spelled at `pos` in any mix of upper and lower
// case; 0 when neither is.
qsizetype schemeLengthAt(const QString &text, qsizetype pos)
{
    static const std::array<QString, 2> schemes{u"https://"_s, u"http://"_s};
    for (const QString &scheme : schemes) {
        if (pos + scheme.size() > text.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; i < scheme.size() && same; ++i) {
            char16_t c = text.at(pos + i).unicode();
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c - u'A' + u'a');
            same = c == scheme.at(i).unicode();
        }
        if (same)
            return scheme.size();
    }
    return 0;
}

QString byTheSteps(const QString &typed)
{
    QString text = typed.trimmed();
    while (text.endsWith(u'/'))
        text.chop(1);
    qsizetype runEnd = 0;
    QString scheme = u"http://"_s;
    for (qsizetype length = schemeLengthAt(text, 0); length > 0;
         length = schemeLengthAt(text, runEnd)) {
        if (runEnd == 0)
            scheme = text.left(length).toLower();
        runEnd += length;
    }
    return scheme + text.mid(runEnd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString typed = QString::fromUtf8(fuzz::bytes(data, size));
    const QString normalized = normalizeServerUrl(typed);
    const QString expected = byTheSteps(typed);
    if (normalized != expected) {
        fuzz::show("typed", typed);
        fuzz::show("normalized", normalized);
        fuzz::show("expected", expected);
        FUZZ_CHECK(normalized == expected);
    }
    FUZZ_CHECK(normalized.startsWith(u"http://"_s) || normalized.startsWith(u"https://"_s));
    return 0;
}
