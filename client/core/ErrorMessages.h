#pragma once

#include <QList>
#include <QString>

#include <optional>

// The one table that turns an error code into the German sentence the user reads.
// Codes match exactly, case and blanks included.
class ErrorMessages
{
public:
    struct Entry {
        QString code;
        QString message;
    };

    // All entries, in the table's order.
    static const QList<Entry> &entries();

    // The table's entry for exactly this code, if there is one.
    static std::optional<QString> find(const QString &code);

    // The entry for the code, or the fallback that names code and status.
    static QString message(const QString &code, int status);
};
