#include "ServerUrl.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The scheme spelled at `pos` in any mix of upper and lower case, if any, in its lower-case
// form. Only ASCII letters count: Qt's case-insensitive comparison folds Unicode, which would
// take "httpſ://" (long s) for "https://".
QString schemeAt(QStringView text, qsizetype pos)
{
    static const std::array<QString, 2> schemes{u"http://"_s, u"https://"_s};
    const auto sameLetter = [](QChar typed, QChar lower) {
        const char16_t c = typed.unicode();
        return (c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c) == lower.unicode();
    };
    for (const QString &scheme : schemes) {
        const QStringView candidate = text.mid(pos, scheme.size());
        if (candidate.size() == scheme.size()
            && std::equal(candidate.begin(), candidate.end(), scheme.begin(), sameLetter))
            return scheme;
    }
    return {};
}

} // namespace

QString normalizeServerUrl(const QString &typed)
{
    QStringView text = QStringView(typed).trimmed();
    while (text.endsWith(u'/'))
        text.chop(1);

    QString scheme;
    qsizetype pos = 0;
    for (QString next = schemeAt(text, pos); !next.isEmpty(); next = schemeAt(text, pos)) {
        if (scheme.isEmpty())
            scheme = next;
        pos += next.size();
    }
    if (scheme.isEmpty())
        scheme = u"http://"_s;
    return scheme.append(text.mid(pos));
}
