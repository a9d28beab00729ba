/*
 * TCCalendar is a fixed-size month calendar. It paints a title band with the month and year, the
 * weekday names and the week numbers, and it owns a TCDateGrid child that paints and selects the
 * days of a MonthGrid. The grid reports through callbacks. OnChange reaches GridChanged, which
 * recomputes selectedDate_. OnKeyDown lets the calendar step months and years or confirm before
 * the grid's own arrow navigation runs. OnDblClick confirms through OnSelectDate. GoToDate is the
 * single path that rebuilds the month and the week numbers.
 */
#include "controls/CCalendar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/CalendarAccessible.h"
#include "controls/ControlPaint.h"

namespace tw::controls {
namespace {

// The title band and the day names use the colour of an active window caption.
QColor ActiveCaptionColor() { return QColor(10, 36, 106); }

// Both the calendar and its grid are set to an 8-point copy of their font.
QFont CalendarFont(const QFont& base) {
    QFont font = base;
    font.setPointSize(8);
    return font;
}

// Draws `text` centred horizontally in `rect` (inset 5 left and right) and vertically centred on
// the height of the letter "W".
void DrawCentredNumber(QPainter& p, const QRect& rect, const QString& text) {
    const QFontMetrics metrics(p.font());
    // The letter's cell height serves as the digit height for centring.
    const int w = metrics.boundingRect(QChar(u'W')).height();
    const QRect box = rect.adjusted(5, 0, -5, 0);
    // Example: box height 14, W height 9, line height 13 gives top = box top + 2 + 4 - 6, so the
    // line starts at the box top.
    const int top = box.top() + (box.height() - w) / 2 + w / 2 - metrics.height() / 2;
    // The rectangle is widened back by 5 each side, so the text spans the full cell width.
    p.drawText(QRect(box.left() - 5, top, box.width() + 10, metrics.height()),
               Qt::AlignHCenter | Qt::AlignTop, text);
}

}  // namespace

QColor CalendarColor() { return QColor(215, 215, 200); }

// Sunday's name in a red dark enough to be read on the calendar's fill (5:1; pure red is 2.7:1).
QColor SundayColor() { return QColor(176, 0, 0); }

// ---- TCDateGrid ----

TCDateGrid::TCDateGrid(TCCalendar* calendar) : QWidget(calendar), calendar_(calendar) {
    InstallDateGridAccessibility();
    setObjectName(QStringLiteral("Grid"));
    setGeometry(25, 52, 170, 150);
    setFocusPolicy(Qt::StrongFocus);
    setFont(CalendarFont(font()));
}

QRect TCDateGrid::CellRect(int column, int row) const {
    // With a pitch larger than the cell, a point between a cell and the next pitch lies in no
    // cell.
    return QRect(column * kColumnPitch, row * kRowPitch, kColumnWidth, kRowHeight);
}

bool TCDateGrid::CellAt(QPoint pos, int& column, int& row) const {
    // Needed because division truncates toward zero: x = -3 would otherwise give column 0.
    if (pos.x() < 0 || pos.y() < 0) return false;
    column = pos.x() / kColumnPitch;
    row = pos.y() / kRowPitch;
    return column < kColumns && row < kRows && CellRect(column, row).contains(pos);
}

void TCDateGrid::ShowMonthOf(const QDate& date) {
    month_ = MakeMonthGrid(date.year(), date.month());
    // The selection moves to the given day in the new month, which also fires OnChange.
    SelectCell(month_.ColumnOf(date.day()), month_.RowOf(date.day()));
    update();
}

bool TCDateGrid::SelectCell(int column, int row) {
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return false;
    // Blank cells (day 0) before and after the month cannot be selected; a refused move leaves the
    // selection where it was.
    if (month_.DayAt(column, row) == 0) return false;
    column_ = column;
    row_ = row;
    update();
    // Accessibility is told first, then OnChange lets the calendar update selectedDate_.
    NotifyDayMoved(this);
    if (OnChange) OnChange();
    return true;
}

void TCDateGrid::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // The callback's return value is not consulted. Example: PageDown steps the calendar a month,
    // then moves the grid to the last row, which is refused if that cell is blank.
    if (OnKeyDown) OnKeyDown(key);
    // The grid's own navigation follows, also after the calendar's keys: it may move the
    // cursor to another day of the month just shown.
    int column = column_;
    int row = row_;
    switch (key) {
        case Qt::Key_Left:
            --column;
            break;
        case Qt::Key_Right:
            ++column;
            break;
        case Qt::Key_Up:
            --row;
            break;
        case Qt::Key_Down:
            ++row;
            break;
        case Qt::Key_Home:
            column = 0;
            break;
        case Qt::Key_End:
            column = kColumns - 1;
            break;
        case Qt::Key_PageDown:
            row = kRows - 1;
            break;
        case Qt::Key_PageUp:
            row = 0;
            break;
        default:
            event->ignore();
            return;
    }
    // Navigation keys are accepted even when the move is refused at the grid edge or on a blank
    // cell.
    if (column != column_ || row != row_) SelectCell(column, row);
    event->accept();
}

void TCDateGrid::mousePressEvent(QMouseEvent* event) {
    int column = 0;
    int row = 0;
    // Any button takes focus; only the left one selects.
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton && CellAt(event->position().toPoint(), column, row)) {
        SelectCell(column, row);
    }
}

void TCDateGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    int column = 0;
    int row = 0;
    if (event->button() != Qt::LeftButton) return;
    if (!CellAt(event->position().toPoint(), column, row)) return;
    if (month_.DayAt(column, row) == 0) return;
    SelectCell(column, row);
    // The selection ran first, so the handler sees the clicked day in selectedDate_.
    if (OnDblClick) OnDblClick();
}

void TCDateGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), CalendarColor());
    const QDate today = TCCalendar::Today();
    const bool currentMonth = today.year() == month_.year && today.month() == month_.month;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const QRect cell = CellRect(column, row);
            const int day = month_.DayAt(column, row);
            const bool selected = column == column_ && row == row_ && day != 0;
            QColor textColor = Qt::black;
            if (selected) {
                p.fillRect(cell, palette().color(QPalette::Highlight));
                textColor = palette().color(QPalette::HighlightedText);
            }
            // A blank cell is never selected, so no highlight was painted for it.
            if (day == 0) continue;
            if (currentMonth && day == today.day()) {
                // Black on red reads at 5.3:1, white on red at 4.0:1.
                p.fillRect(cell, Qt::red);
                textColor = Qt::black;
            }
            p.setPen(textColor);
            DrawCentredNumber(p, cell, QString::number(day));
            // The focus mark rings the chosen day, on the highlight or on today's red.
            if (selected && hasFocus()) {
                const bool isToday = currentMonth && day == today.day();
                const QColor fill = isToday ? QColor(Qt::red) : palette().color(QPalette::Highlight);
                PaintFocusMark(p, cell, FixedFill(fill));
            }
        }
    }
}

// ---- TCCalendar ----

TCCalendar::TCCalendar(QWidget* parent) : QWidget(parent), grid_(new TCDateGrid(this)) {
    setObjectName(QStringLiteral("HCalendar1"));
    setFixedSize(kWidth, kHeight);
    setFont(CalendarFont(font()));
    // The callbacks are installed before GoToDate, so the initial selection already fills
    // selectedDate_.
    grid_->OnChange = [this] { GridChanged(); };
    grid_->OnKeyDown = [this](int key) { return GridKeyDown(key); };
    grid_->OnDblClick = [this] {
        if (OnSelectDate) OnSelectDate(this, selectedDate_);
    };
    GoToDate(Today());
}

const std::array<QString, 7>& TCCalendar::DayNames() {
    static const std::array<QString, 7> names = {
        QStringLiteral("Mo"), QStringLiteral("Tu"), QStringLiteral("We"), QStringLiteral("Th"),
        QStringLiteral("Fr"), QStringLiteral("Sa"), QStringLiteral("Su")};
    return names;
}

QDate TCCalendar::Today() {
    const LocalDateTime now = Now();
    return QDate(now.year, now.month, now.day);
}

void TCCalendar::GoToDate(const QDate& date) {
    // Invalid dates are ignored and the shown month stays.
    if (!date.isValid()) return;
    showDate_ = date;
    grid_->ShowMonthOf(date);
    weekNumbers_ = grid_->Month().WeekNumbers();
    update();
}

void TCCalendar::GridChanged() {
    const MonthGrid& month = grid_->Month();
    // The day is never 0 here because SelectCell refuses blank cells.
    selectedDate_ = QDate(month.year, month.month, month.DayAt(grid_->Column(), grid_->Row()));
    if (OnChange) OnChange(this);
}

void TCCalendar::StepMonths(int months) {
    // QDate::addMonths keeps the day and reduces it to the last day of a shorter month.
    GoToDate(showDate_.addMonths(months));
    // Reported after GoToDate, so the handler gets the new showDate_.
    if (OnShowDateChange) OnShowDateChange(this, showDate_);
}

void TCCalendar::NextMonth() { StepMonths(1); }
void TCCalendar::PrevMonth() { StepMonths(-1); }

void TCCalendar::NextYear() {
    // Year steps go to day 1 of the same month, so a 29 February never has to be reduced; the
    // selection lands on day 1.
    GoToDate(QDate(showDate_.year() + 1, showDate_.month(), 1));
    if (OnShowDateChange) OnShowDateChange(this, showDate_);
}

void TCCalendar::PrevYear() {
    GoToDate(QDate(showDate_.year() - 1, showDate_.month(), 1));
    if (OnShowDateChange) OnShowDateChange(this, showDate_);
}

// Home and End step years, H, M and G jump to today, tomorrow and yesterday and confirm, and Enter
// confirms the selected day; every path returns false.
bool TCCalendar::GridKeyDown(int key) {
    bool confirm = false;
    switch (key) {
        case Qt::Key_PageDown:
            NextMonth();
            break;
        case Qt::Key_PageUp:
            PrevMonth();
            break;
        case Qt::Key_Home:
            NextYear();
            break;
        case Qt::Key_End:
            PrevYear();
            break;
        case Qt::Key_H:
            GoToDate(Today());
            confirm = true;
            break;
        case Qt::Key_M:
            GoToDate(Today().addDays(1));
            confirm = true;
            break;
        case Qt::Key_G:
            GoToDate(Today().addDays(-1));
            confirm = true;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            confirm = true;
            break;
        default:
            return false;
    }
    // selectedDate_ is already up to date, because GoToDate's selection ran GridChanged.
    if (confirm && OnSelectDate) OnSelectDate(this, selectedDate_);
    return false;  // the grid's own navigation still follows
}

void TCCalendar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Any resize is undone, keeping the fixed layout the painting relies on.
    if (size() != QSize(kWidth, kHeight)) resize(kWidth, kHeight);
}

void TCCalendar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), CalendarColor());
    const QColor caption = ActiveCaptionColor();
    // The band runs from (2, 2) to two pixels short of the right edge, 30 pixels down.
    const QRect band(QPoint(2, 2), QPoint(width() - 2, 30));
    p.fillRect(band, caption);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::white);
    // Only year, month and day are filled in for the "mmmm yyyy" format.
    LocalDateTime shown;
    shown.year = showDate_.year();
    shown.month = showDate_.month();
    shown.day = showDate_.day();
    p.drawText(band.adjusted(5, 0, -5, 0), Qt::AlignCenter,
               QString::fromStdString(FormatDateTime("mmmm yyyy", shown)));
    p.setFont(font());
    for (int i = 0; i < 7; ++i) {
        // Index 6 is Sunday in the Monday-first name table.
        p.setPen(i == 6 ? SundayColor() : caption);
        p.drawText(QRect(QPoint(25 + 22 * i, 35), QPoint(width(), 55)),
                   Qt::AlignLeft | Qt::AlignTop, DayNames()[static_cast<size_t>(i)]);
    }
    PaintHLine(p, 25, 170, 50, Qt::black);
    p.setPen(caption);
    // Six week numbers, one per grid row, starting at y 54 in 16-pixel steps beside the grid.
    for (int r = 0; r < 6; ++r) {
        p.drawText(QRect(QPoint(5, 54 + 16 * r), QPoint(50, height())),
                   Qt::AlignLeft | Qt::AlignTop, weekNumbers_[static_cast<size_t>(r)]);
    }
    PaintVLine(p, 20, 52, 144, Qt::black);
}

}  // namespace tw::controls
