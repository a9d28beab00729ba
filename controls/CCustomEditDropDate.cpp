/*
 * Implements the date picker drop-down. The form holds a TCCalendar at its origin, with four flat
 * arrow buttons over the title band that step the calendar by a year or a month. DropDownDate runs
 * the form under an edit. When the calendar confirms a day through OnSelectDate, the form closes
 * with OK, and DropDownDate writes the selected day back in the short date format. The form
 * installs itself as the event filter of both the calendar and its grid, and names the grid as its
 * keyboard target.
 */
#include "controls/CCustomEditDropDate.h"

#include <QPainter>
#include <QPointer>
#include <QScopeGuard>

#include "controls/CEdit.h"
#include "controls/ControlPaint.h"
#include "controls/DropDownClock.h"
#include "controls/Theme.h"

namespace tw::controls {

StepArrowButton::StepArrowButton(ArrowDirection direction, bool twice, QWidget* parent)
    : QAbstractButton(parent), direction_(direction), twice_(twice) {
    // Tab reaches it after the day grid; Space steps (the grid's Page and Home/End keys do the
    // same from the grid).
    setFocusPolicy(Qt::TabFocus);
    // With 19 x 13 buttons at x 6 and x 156, the right column ends at 175 inside the 180-pixel
    // form. The rows at y 3 and y 16 stack the year and month buttons without overlap.
    setFixedSize(19, 13);
}

void StepArrowButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A pressed button is the inactive colour darkened, a hovered one is the active colour, and
    // any other is the inactive colour.
    const QColor face = isDown()       ? LibraryTheme().InactiveColor().darker(110)
                        : underMouse() ? LibraryTheme().ActiveColor()
                                       : LibraryTheme().InactiveColor();
    p.fillRect(rect(), face);
    PaintFrame(p, rect(), LibraryTheme().FrameColor());
    DrawStepArrow(p, rect().adjusted(1, 1, -1, -1), direction_, twice_);
    // The focus mark sits inside the 1-pixel frame, in the fill derived from the current face, so
    // it reads on each of the three faces.
    if (hasFocus()) PaintFocusMark(p, rect().adjusted(1, 1, -1, -1), FixedFill(face));
}

TCEditDateSelectForm::TCEditDateSelectForm(QWidget* owner)
    : TCDropDownForm(owner), calendar_(new TCCalendar(this)) {
    setObjectName(QStringLiteral("EditDateSelectForm"));
    setFixedSize(TCCalendar::kWidth, TCCalendar::kHeight);
    calendar_->move(0, 0);
    // Double arrows step a year and sit in the top row; single arrows step a month and sit in the
    // row below. The order here must match kNames, the CButton accessors and the connections
    // below.
    const struct {
        const char* name;
        QPoint pos;
        ArrowDirection direction;
        bool twice;
    } kButtons[4] = {
        {"CButton1", {6, 3}, ArrowDirection::Left, true},
        {"CButton2", {156, 3}, ArrowDirection::Right, true},
        {"CButton3", {6, 16}, ArrowDirection::Left, false},
        {"CButton4", {156, 16}, ArrowDirection::Right, false},
    };
    const char* const kNames[4] = {"Previous year", "Next year", "Previous month", "Next month"};
    for (int i = 0; i < 4; ++i) {
        buttons_[i] = new StepArrowButton(kButtons[i].direction, kButtons[i].twice, this);
        buttons_[i]->setObjectName(QString::fromLatin1(kButtons[i].name));
        buttons_[i]->move(kButtons[i].pos);
        buttons_[i]->setAccessibleName(QString::fromLatin1(kNames[i]));
        buttons_[i]->setToolTip(QString::fromLatin1(kNames[i]));
    }
    // Each index is tied to its step: 0 previous year, 1 next year, 2 previous month, 3 next
    // month.
    connect(buttons_[0], &QAbstractButton::clicked, this, [this] { calendar_->PrevYear(); });
    connect(buttons_[1], &QAbstractButton::clicked, this, [this] { calendar_->NextYear(); });
    connect(buttons_[2], &QAbstractButton::clicked, this, [this] { calendar_->PrevMonth(); });
    connect(buttons_[3], &QAbstractButton::clicked, this, [this] { calendar_->NextMonth(); });
    // Only a confirmed day closes the form with OK; the step buttons only change the shown month.
    calendar_->OnSelectDate = [this](TCCalendar*, const QDate&) { SetModalResult(OK); };
    calendar_->installEventFilter(this);
    calendar_->Grid()->installEventFilter(this);
}

QWidget* TCEditDateSelectForm::KeyboardTarget() { return calendar_->Grid(); }

bool DropDownDate(TCEdit* edit) {
    SetLastCancelledDropDown(0);
    // On the heap: the window it belongs to may close, and delete it, while it is open; the
    // edit may go too. Neither is used after that.
    const QPointer<TCEdit> alive(edit);
    const QPointer<TCEditDateSelectForm> picker = new TCEditDateSelectForm(edit);
    // Deleted on the way out, unless its window has deleted it already.
    const auto done = qScopeGuard([&picker] { delete picker.data(); });
    LocalDateTime date;
    // Only text that parses as a date moves the calendar; otherwise it keeps the date it was built
    // with.
    if (TryStrToDate(edit->text().toStdString(), date)) {
        picker->HCalendar1()->GoToDate(QDate(date.year, date.month, date.day));
    }
    const int result = picker->RunAt(DropDownPosition(edit, picker->size()));
    // The edit or the picker may have been deleted while it was open, and then neither is touched.
    if (!alive || !picker) return false;
    if (result == TCDropDownForm::OK) {
        const QDate selected = picker->HCalendar1()->SelectedDate();
        // Only year, month and day are filled in; every other field keeps its default
        // initialisation.
        LocalDateTime chosen;
        chosen.year = selected.year();
        chosen.month = selected.month();
        chosen.day = selected.day();
        edit->setText(
            QString::fromStdString(FormatDateTime(GlobalFormatSettings().shortDateFormat, chosen)));
        return true;
    }
    // Reached on any result other than OK.
    SetLastCancelledDropDown(TickCount());
    return false;
}

}  // namespace tw::controls
