#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

// Marks on the way to the first frame, for finding where start-up time and memory go. Off
// unless the category is on: QT_LOGGING_RULES="vantorel.startup.debug=true". Each mark logs
// the milliseconds since the process started and the resident memory at that moment.
namespace StartupTrace {

// Starts the clock; the first line says how long the process took to reach main() (the
// loading of shared libraries, to the kernel's 10 ms resolution).
void begin();
void mark(const char *phase);

} // namespace StartupTrace
