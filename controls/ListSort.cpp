#include "controls/ListSort.h"

#include <QCollator>

#include "platform/DateFormat.h"

namespace tw::controls {

bool IsFloatText(const QString& text, QChar decimalSeparator) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
    int digits = 0;
    bool separatorSeen = false;
    for (; i < n; ++i) {
        if (t[i].isDigit() && t[i].unicode() < 128) {
            ++digits;
        } else if (t[i] == decimalSeparator && !separatorSeen) {
            separatorSeen = true;
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
        int expDigits = 0;
        for (; i < n && t[i].isDigit() && t[i].unicode() < 128; ++i) ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == n;
}

namespace {

bool PlatformIsDate(const QString& text) {
    LocalDateTime out{};
    return TryStrToDate(text.toStdString(), out);
}

}  // namespace

SortKind DetectSortKind(const QStringList& texts, bool captionColumn, const SortKindRules& rules) {
    if (texts.isEmpty()) return SortKind::Text;
    const auto isDate = rules.isDate ? rules.isDate : PlatformIsDate;
    const QChar separator = rules.decimalSeparator.isNull()
                                ? QChar(GlobalFormatSettings().decimalSeparator)
                                : rules.decimalSeparator;
    bool dateLike = false;
    bool numeric = false;
    for (const QString& text : texts) {
        if (!captionColumn && text.isEmpty()) {
            numeric = true;
        } else {
            dateLike = (text.isEmpty() || isDate(text)) && (text.size() == 10 || text.isEmpty());
            numeric = text.isEmpty() || IsFloatText(text, separator);
        }
        if (!dateLike && !numeric) break;
    }
    if (numeric && !dateLike) return SortKind::Number;
    if (dateLike) return SortKind::Date;
    return SortKind::Text;
}

QString NumberSortKey(const QString& text) {
    return text.size() >= 20 ? text : QString(20 - text.size(), u'0') + text;
}

QString DateSortKey(const QString& text) {
    if (text.isEmpty()) return QStringLiteral("00000000");
    // A date in the program's short date format, whatever its order (yyyy-mm-dd, mm/dd/yyyy).
    LocalDateTime date{};
    if (TryStrToDate(text.toStdString(), date)) {
        return QStringLiteral("%1%2%3")
            .arg(date.year, 4, 10, QLatin1Char('0'))
            .arg(date.month, 2, 10, QLatin1Char('0'))
            .arg(date.day, 2, 10, QLatin1Char('0'));
    }
    // Otherwise characters 7-10, 4-5 and 1-2 (counting from 1), as a dd.mm.yyyy text has them;
    // a shorter text gives what it has.
    return text.mid(6, 4) + text.mid(3, 2) + text.mid(0, 2);
}

int CompareText(const QString& a, const QString& b) {
    static thread_local QCollator collator;
    // Follow a default locale set after the first comparison.
    if (collator.locale() != QLocale()) collator = QCollator(QLocale());
    collator.setCaseSensitivity(Qt::CaseSensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    const int r = collator.compare(a, b);
    if (r != 0) return r;
    // Texts the collator calls equal still get a fixed order.
    return QString::compare(a, b, Qt::CaseSensitive);
}

int CompareCells(SortKind kind, const QString& a, const QString& b, bool descending) {
    int r = 0;
    switch (kind) {
        case SortKind::Text:
            r = CompareText(a, b);
            break;
        case SortKind::Number:
            r = CompareText(NumberSortKey(a), NumberSortKey(b));
            break;
        case SortKind::Date:
            r = CompareText(DateSortKey(a), DateSortKey(b));
            break;
    }
    return descending ? -r : r;
}

void ColumnSortStates::Fit(int columnCount) {
    if (states_.isEmpty() || states_.size() != columnCount) {
        states_.clear();
        for (int i = 0; i < columnCount; ++i) states_.append(QStringLiteral("0"));
    }
}

bool ColumnSortStates::Toggle(int column, int columnCount) {
    Fit(columnCount);
    if (column < 0 || column >= states_.size()) return true;
    if (states_[column] == u"1") {
        states_[column] = QStringLiteral("0");
        return false;
    }
    states_[column] = QStringLiteral("1");
    return true;
}

void ColumnSortStates::Prepare(int column, int columnCount, bool ascending) {
    Fit(columnCount);
    if (column < 0 || column >= states_.size()) return;
    states_[column] = ascending ? QStringLiteral("0") : QStringLiteral("1");
}

}  // namespace tw::controls
