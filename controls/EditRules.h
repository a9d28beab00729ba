// What the labelled edit does to its text when the field is left, and its integer accessors,
// as plain functions.
#pragma once

#include <QString>
#include <optional>

#include "platform/DateFormat.h"

namespace tw::controls {

// Numeric styles whose mask has decimals: the text as a number (0 when empty or not a number)
// with exactly MaskDecimals(mask) decimals and the decimal separator of fs. Returns the text
// unchanged when the mask has no ",".
QString FormatDecimalsOnExit(const QString& text, const QString& mask, const FormatSettings& fs);

// Date style: the text completed to the short date format (a missing year becomes the current
// one), or nullopt when it is no date. An empty text is left alone (returned unchanged).
std::optional<QString> CompleteDateOnExit(const QString& text, const FormatSettings& fs);

// The platform's integer parsing (decimal, or hexadecimal after "$"); 0 when it fails.
int TextAsInteger(const QString& text);

}  // namespace tw::controls
