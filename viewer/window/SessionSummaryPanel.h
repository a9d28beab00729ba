// The figures of the selected session beside the chart: start and end, duration, name tag,
// start / end / lowest pressure, air used, highest temperature (while the chart shows the
// temperature series), and each status line that came on with its minutes and first time.
//
// Alarms: every status line but "Radio Link" counts as an alarm (Evacuation confirmed,
// Evacuation, Low Battery, Temperature, Manual and Motion Alarm). "Radio Link" is drawn while
// the radio link is lost (bit 7 of the flag byte is 0); it is listed among the status lines but
// never marks a session as one with alarms.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>

#include "viewer/core/SessionSummary.h"

class QGridLayout;
class QLabel;

namespace tw::viewer {

// Whether status line `line` (chart order, 0 = "Radio Link") is an alarm.
inline constexpr bool IsAlarmLine(int line) { return line != 0; }
// The titles of the alarm lines that were on in the session, in chart order.
QStringList AlarmTitles(const SessionSummary& s);

// A date-time of the instrument clock in the program's date format: the short date format and
// "hh:nn", as the upload time is written.
QString SummaryDateTime(int64_t minutes);

struct SummaryRow {
    QString caption;
    QString value;
    bool alarm = false;  // a status line that is an alarm (drawn in the alarm colour)
};

// The rows the panel shows for a session: the figures, then one row per status line that was on
// (chart order), or a row saying none was. `showTemperature`: the chart shows the temperature
// series (the "Version" setting is not 2).
QList<SummaryRow> SummaryRows(const SessionSummary& s, bool showTemperature);

class SessionSummaryPanel : public QWidget {
    Q_OBJECT
  public:
    explicit SessionSummaryPanel(QWidget* parent = nullptr);

    void ShowSummary(const SessionSummary& s, bool showTemperature);
    // No session selected: a hint instead of the figures.
    void Clear();

    // What is shown now (empty after Clear).
    const QList<SummaryRow>& Rows() const { return rows_; }
    QLabel* Heading() const { return heading_; }

  private:
    void Rebuild();

    QList<SummaryRow> rows_;
    QLabel* heading_ = nullptr;
    QLabel* hint_ = nullptr;
    QWidget* grid_ = nullptr;
    QGridLayout* gridLayout_ = nullptr;
};

}  // namespace tw::viewer
