/*
 * Supplies the fixed German key texts; `tab` adds one to its zero-based index, so 1 gives
 * "Strg+2".
 */
#include "ShortcutNames.h"

using namespace Qt::StringLiterals;

QString ShortcutNames::tab(int index)
{
    return u"Strg+%1"_s.arg(index + 1);
}

QString ShortcutNames::escape()
{
    return u"Esc"_s;
}

QString ShortcutNames::windowKeys()
{
    return u"Aktualisieren: F5 oder Strg+R. Fenster schließen: Strg+W. Beenden: Strg+Q."_s;
}
