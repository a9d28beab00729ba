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

// The length of a date in the program's short date format (after start-up always ten).
constexpr qsizetype kDateLength = 10;

bool IsTimeSeparator(QChar c) {
    return c == u':' || c == QChar::fromLatin1(GlobalFormatSettings().timeSeparator);
}

// Two ASCII digits at `pos` as a number of at most `max`, or -1.
int TwoDigits(const QString& text, qsizetype pos, int max) {
    const QChar a = text[pos];
    const QChar b = text[pos + 1];
    if (!a.isDigit() || !b.isDigit() || a.unicode() >= 128 || b.unicode() >= 128) return -1;
    const int value = (a.unicode() - u'0') * 10 + (b.unicode() - u'0');
    return value <= max ? value : -1;
}

// The time after a date and a blank: "hh:nn" or "hh:nn:ss" (":" or the time separator), as
// "hhnnss"; empty when the text holds no such time.
QString TimeKeyAfterDate(const QString& text) {
    if (text.size() != kDateLength + 6 && text.size() != kDateLength + 9) return {};
    if (text[kDateLength] != u' ') return {};
    const QString time = text.mid(kDateLength + 1);
    const int hour = TwoDigits(time, 0, 23);
    const int minute = TwoDigits(time, 3, 59);
    int second = 0;
    if (time.size() == 8) {
        if (!IsTimeSeparator(time[5])) return {};
        second = TwoDigits(time, 6, 59);
    }
    if (hour < 0 || minute < 0 || second < 0 || !IsTimeSeparator(time[2])) return {};
    return QStringLiteral("%1%2%3")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(second, 2, 10, QLatin1Char('0'));
}

// A date of the short date format, alone or followed by a blank and a time.
bool IsDateLike(const QString& text, const std::function<bool(const QString&)>& isDate) {
    if (text.size() == kDateLength) return isDate(text);
    return !TimeKeyAfterDate(text).isEmpty() && isDate(text.left(kDateLength));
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
            dateLike = text.isEmpty() || IsDateLike(text, isDate);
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
    // A date in the program's short date format, whatever its order (yyyy-mm-dd, mm/dd/yyyy),
    // and the time of day when one follows it. A date alone sorts before the times of its day.
    const QString time = TimeKeyAfterDate(text);
    const QString dateText = time.isEmpty() ? text : text.left(kDateLength);
    LocalDateTime date{};
    if (TryStrToDate(dateText.toStdString(), date)) {
        return QStringLiteral("%1%2%3")
                   .arg(date.year, 4, 10, QLatin1Char('0'))
                   .arg(date.month, 2, 10, QLatin1Char('0'))
                   .arg(date.day, 2, 10, QLatin1Char('0')) +
               time;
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
