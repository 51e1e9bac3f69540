#pragma once

#include <QString>

// Turns a typed server address into the form ApiClient expects: a single lower-case
// http:// or https:// scheme and no trailing "/". Nothing else is changed or validated.
QString normalizeServerUrl(const QString &typed);
