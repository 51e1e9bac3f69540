#include "ServerUrl.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// The scheme spelled at `pos`, if any, in its lower-case form.
QString schemeAt(QStringView text, qsizetype pos)
{
    static const std::array<QString, 2> schemes{u"http://"_s, u"https://"_s};
    for (const QString &scheme : schemes) {
        if (text.mid(pos).startsWith(scheme, Qt::CaseInsensitive))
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
