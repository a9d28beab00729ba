/*
 * Turns a SessionSummary into caption and value rows and shows them in a two-column grid beside
 * the chart. SummaryRows builds the rows; ShowSummary stores them in rows_ and Clear empties
 * rows_, and both then call Rebuild, which deletes the grid's old labels and creates new ones, so
 * rows_ always matches what is displayed. With no rows a hint label is shown in the grid's place.
 * AlarmTitles is also used by the session list to build the mark's tool tip, so both say the same
 * about alarms.
 */
#include "viewer/window/SessionSummaryPanel.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <string>

#include "controls/WindowFill.h"
#include "viewer/core/DateText.h"

namespace tw::viewer {

namespace {

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

const QColor kAlarmColour(170, 0, 0);

QString Psi(int64_t value) { return QStringLiteral("%1 psi").arg(value); }

// When a status line first came on: the time alone on the session's start day, else the date
// and time.
QString FirstOnText(int64_t firstMinutes, int64_t startMinutes) {
    // Both times are converted to the instrument's calendar so that only the date parts are
    // compared; a line that first came on after midnight in a session started the evening before
    // gets the full date and time.
    const LocalDateTime first = InstrumentTime(firstMinutes);
    const LocalDateTime start = InstrumentTime(startMinutes);
    if (first.year == start.year && first.month == start.month && first.day == start.day)
        return Utf8(Clock(first));
    return SummaryDateTime(firstMinutes);
}

}  // namespace

QStringList AlarmTitles(const SessionSummary& s) {
    QStringList titles;
    for (int line = 0; line < kStatusLineCount; ++line) {
        if (IsAlarmLine(line) && s.statuses[static_cast<std::size_t>(line)].WasOn())
            titles.append(Utf8(std::string(StatusLineTitle(line))));
    }
    return titles;
}

QString SummaryDateTime(int64_t minutes) { return Utf8(ProgramDateTime(minutes)); }

QList<SummaryRow> SummaryRows(const SessionSummary& s, bool showTemperature) {
    // These eight rows are always present, in this order; an empty name shows "(none)" so that the
    // value is never blank.
    QList<SummaryRow> rows = {
        {QStringLiteral("Start"), SummaryDateTime(s.startMinutes)},
        {QStringLiteral("End"), SummaryDateTime(s.endMinutes)},
        {QStringLiteral("Duration"), QStringLiteral("%1 min").arg(s.durationMinutes)},
        {QStringLiteral("Name"), s.name.empty() ? QStringLiteral("(none)") : Utf8(s.name)},
        {QStringLiteral("Pressure at start"), Psi(s.pressureStartPsi)},
        {QStringLiteral("Pressure at end"), Psi(s.pressureEndPsi)},
        {QStringLiteral("Lowest pressure"), Psi(s.pressureLowestPsi)},
        {QStringLiteral("Air used"), Psi(s.airUsedPsi)},
    };
    // The temperature row is added only while the chart shows the temperature series, so the panel
    // never reports a figure the chart does not draw.
    if (showTemperature) {
        rows.append({QStringLiteral("Highest temperature"),
                     QStringLiteral("%1 \u00B0F").arg(s.temperatureHighestF)});
    }
    // Each line that was on adds one row whose alarm flag comes from IsAlarmLine; Rebuild draws
    // that row in the alarm colour.
    bool anyOn = false;
    for (int line = 0; line < kStatusLineCount; ++line) {
        const StatusLineSummary& status = s.statuses[static_cast<std::size_t>(line)];
        if (!status.WasOn()) continue;
        anyOn = true;
        // For example, 12 minutes on, first on during the start day, gives "12 min from " followed
        // by the clock time alone.
        rows.append({Utf8(std::string(StatusLineTitle(line))),
                     QStringLiteral("%1 min from %2")
                         .arg(status.minutesOn)
                         .arg(FirstOnText(status.firstOnMinutes, s.startMinutes)),
                     IsAlarmLine(line)});
    }
    // Without this row a session with no status lines on would end the list silently after the
    // figures.
    if (!anyOn) rows.append({QStringLiteral("Status lines"), QStringLiteral("none on")});
    return rows;
}

SessionSummaryPanel::SessionSummaryPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SessionSummary"));
    heading_ = new QLabel(QStringLiteral("Summary"), this);
    heading_->setObjectName(QStringLiteral("SummaryHeading"));
    heading_->setAlignment(Qt::AlignCenter);
    heading_->setAutoFillBackground(true);
    QPalette white = heading_->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    heading_->setPalette(white);
    QFont headingFont = heading_->font();
    headingFont.setBold(true);
    heading_->setFont(headingFont);

    hint_ = new QLabel(QStringLiteral("Select a session to see its figures."), this);
    hint_->setObjectName(QStringLiteral("SummaryHint"));
    hint_->setWordWrap(true);
    hint_->setContentsMargins(6, 4, 6, 4);

    grid_ = new QWidget(this);
    gridLayout_ = new QGridLayout(grid_);
    gridLayout_->setContentsMargins(6, 4, 6, 6);
    gridLayout_->setHorizontalSpacing(10);
    gridLayout_->setVerticalSpacing(2);
    gridLayout_->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(heading_);
    layout->addWidget(hint_);
    layout->addWidget(grid_);
    // Starts out empty, so the hint is shown and the grid hidden until a session is selected.
    Clear();
}

void SessionSummaryPanel::ShowSummary(const SessionSummary& s, bool showTemperature) {
    rows_ = SummaryRows(s, showTemperature);
    Rebuild();
}

void SessionSummaryPanel::Clear() {
    rows_.clear();
    Rebuild();
}

void SessionSummaryPanel::Rebuild() {
    // takeAt only detaches the item from the layout; both the label and the layout item must be
    // deleted, or the old labels would stay as children of grid_ and pile up on each rebuild.
    while (QLayoutItem* item = gridLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    hint_->setVisible(rows_.isEmpty());
    grid_->setVisible(!rows_.isEmpty());
    for (int i = 0; i < rows_.size(); ++i) {
        const SummaryRow& row = rows_[i];
        auto* caption = new QLabel(row.caption, grid_);
        auto* value = new QLabel(row.value, grid_);
        for (QLabel* label : {caption, value}) {
            // PlainText shows a name tag exactly as stored, even when it contains characters that
            // rich text would treat as markup.
            label->setTextFormat(Qt::PlainText);
            // The alarm's red, as dark or light as the fill behind needs to read.
            if (row.alarm) controls::SetWindowTextColour(label, kAlarmColour);
        }
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        // A value wraps onto more lines rather than widening the panel or being cut ("2 min from"
        // and the date and time below it); a single word too long for the column (a name) is cut
        // at its edge, and the tool tip shows all of it.
        value->setWordWrap(true);
        // A minimum width of 1 with an Ignored horizontal policy lets the value column shrink
        // below its text's width, and height-for-width lets the row grow taller as the text wraps.
        value->setMinimumWidth(1);
        QSizePolicy wrapping(QSizePolicy::Ignored, QSizePolicy::Preferred);
        wrapping.setHeightForWidth(true);
        value->setSizePolicy(wrapping);
        value->setToolTip(row.value);
        gridLayout_->addWidget(caption, i, 0);
        gridLayout_->addWidget(value, i, 1);
    }
}

}  // namespace tw::viewer
