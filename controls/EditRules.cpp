#include "controls/EditRules.h"

#include <cmath>
#include <string>

#include "controls/KeyFilters.h"
#include "platform/Settings.h"

namespace tw::controls {

QString FormatDecimalsOnExit(const QString& text, const QString& mask, const FormatSettings& fs) {
    if (!mask.contains(QChar(u','))) return text;
    const int decimals = MaskDecimals(mask);
    // Read the number with the platform decimal separator: turn it into "." for strtod and
    // refuse a "." that is not the separator, so "1.5" under a "," locale is no number.
    std::string s = text.trimmed().toStdString();
    bool valid = !s.empty();
    for (char& c : s) {
        if (c == fs.decimalSeparator) {
            c = '.';
        } else if (c == '.' || c == ',' || c == 'e' || c == 'E' || c == 'x' || c == 'X' ||
                   c == 'n' || c == 'N' || c == 'i' || c == 'I') {
            valid = false;  // no exponents, hex, inf or nan
        }
    }
    double value = 0.0;
    if (valid) {
        // QString::toDouble reads "." whatever the process locale is.
        bool ok = false;
        value = QString::fromStdString(s).toDouble(&ok);
        if (!ok || !std::isfinite(value)) value = 0.0;
    }
    // Halves round away from zero (7.25 with one decimal is 7.3), as a technician expects.
    if (decimals <= 15) {
        const double scale = std::pow(10.0, decimals);
        const double scaled = std::round(value * scale);
        if (std::isfinite(scaled)) value = scaled / scale;
    }
    QString result = QString::number(value, 'f', decimals);
    if (result.startsWith(QChar(u'-')) &&
        QString::number(std::abs(value), 'f', decimals) == QString::number(0.0, 'f', decimals)) {
        result.remove(0, 1);  // -0.001 with two decimals is 0.00, not -0.00
    }
    result.replace(QChar(u'.'), QChar::fromLatin1(fs.decimalSeparator));
    return result;
}

std::optional<QString> CompleteDateOnExit(const QString& text, const FormatSettings& fs) {
    if (text.isEmpty()) return text;
    LocalDateTime date = Now();
    if (!TryStrToDate(text.toStdString(), date, fs)) return std::nullopt;
    return QString::fromStdString(FormatDateTime(fs.shortDateFormat, date, fs));
}

int TextAsInteger(const QString& text) { return StrToIntDef(text.toStdString(), 0); }

}  // namespace tw::controls
