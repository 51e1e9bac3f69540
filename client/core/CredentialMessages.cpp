/*
 * Picks a German sentence by the kind of credential failure and, in text(), adds the system's own
 * wording when there is any.
 */
#include "CredentialMessages.h"

using namespace Qt::StringLiterals;

namespace CredentialMessages {

QString sentence(CredentialError::Kind kind)
{
    switch (kind) {
    case CredentialError::Kind::NoStore:
        return u"Auf diesem Desktop läuft kein Schlüsselbund, in dem Vantorel deine Anmeldung "
               "speichern kann. Installiere oder starte GNOME Keyring oder KWallet; bis dahin "
               "musst du dich nach jedem Programmstart neu verbinden."_s;
    case CredentialError::Kind::Refused:
        return u"Der Schlüsselbund wurde nicht entsperrt, deshalb ist die Anmeldung nicht "
               "gespeichert. Versuche es erneut und entsperre den Schlüsselbund, wenn danach "
               "gefragt wird."_s;
    case CredentialError::Kind::Other:
        // Leaves the switch for the general sentence below, whose wording is fixed per platform
        // when the program is built.
        break;
    }
#ifdef Q_OS_WIN
    return u"Die Windows-Anmeldeinformationsverwaltung hat einen Fehler gemeldet. Versuche es "
           "erneut; hilft das nicht, melde dich bei Windows ab und wieder an."_s;
#else
    return u"Der Schlüsselbund hat einen Fehler gemeldet. Versuche es erneut; hilft das nicht, "
           "starte GNOME Keyring oder KWallet neu."_s;
#endif
}

QString text(const CredentialError &failure)
{
    QString own = sentence(failure.kind());
    if (failure.text().isEmpty())
        return own;
    // Both texts go into one arg() call, which fills the markers in a single pass, so a "%1"
    // inside the system's own text stays as it is.
    return u"%1 (%2)"_s.arg(own, failure.text());
}

QString memorySessionNote()
{
    return u"Kein Schlüsselbund auf diesem Desktop: Deine Anmeldung gilt nur, bis du Vantorel "
           "beendest. Mit GNOME Keyring oder KWallet bleibt sie gespeichert."_s;
}

} // namespace CredentialMessages
