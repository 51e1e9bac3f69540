// The error vocabulary's lookup. The first four bytes are the status, the rest the code. A
// code finds its table entry only when it is spelled exactly so; every other code gets the
// fallback sentence that names code and status literally, whatever the code contains.
#include "ApiError.h"
#include "ErrorMessages.h"
#include "FuzzCheck.h"

#include <algorithm>
#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::int32_t status = 0;
    const std::size_t statusSize = std::min(size, sizeof status);
    std::memcpy(&status, data, statusSize);
    const QString code = QString::fromUtf8(fuzz::bytes(data + statusSize, size - statusSize));

    const QString *exact = nullptr;
    for (const ErrorMessages::Entry &entry : ErrorMessages::entries()) {
        if (entry.code == code) {
            exact = &entry.message;
            break;
        }
    }

    const std::optional<QString> found = ErrorMessages::find(code);
    FUZZ_CHECK(found.has_value() == (exact != nullptr));
    if (found)
        FUZZ_CHECK(*found == *exact);

    const QString message = ErrorMessages::message(code, status);
    const QString expected = exact
        ? *exact
        : u"Unerwarteter Fehler ("_s + code + u", Status "_s + QString::number(status) + u')';
    if (message != expected) {
        fuzz::show("code", code);
        fuzz::show("message", message);
        FUZZ_CHECK(message == expected);
    }

    // What a view shows and what a log line carries are the same sentence.
    const ApiError error(code, status);
    FUZZ_CHECK(error.code() == code && error.status() == status);
    FUZZ_CHECK(error.message() == message);
    // what() is a C string: it holds the sentence up to a NUL that a code may carry.
    const QByteArray utf8 = message.toUtf8();
    const qsizetype nul = utf8.indexOf('\0');
    FUZZ_CHECK(QByteArray(error.what()) == (nul < 0 ? utf8 : utf8.first(nul)));
    return 0;
}
