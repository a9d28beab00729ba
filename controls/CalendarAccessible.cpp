/*
 * Gives the date grid an accessibility tree: a list whose children are the shown month's days,
 * where child index i is day i + 1. The day objects are created lazily, registered with Qt and
 * kept by id. Names, bounds, selection and focus are read from the grid on each call, so the tree
 * follows month changes without being rebuilt. The factory is installed once per process, and
 * NotifyDayMoved raises the chosen day's events only while assistive technology is active.
 */
#include "controls/CalendarAccessible.h"

#include <QAccessibleWidget>
#include <QDate>
#include <QLocale>
#include <QPointer>
#include <vector>

#include "controls/CCalendar.h"

namespace tw::controls {

namespace {

QDate MonthStart(const TCDateGrid* grid) {
    return QDate(grid->Month().year, grid->Month().month, 1);
}

int DaysShown(const TCDateGrid* grid) { return MonthStart(grid).daysInMonth(); }

// Day number at the grid's current column and row; callers treat 0 or less as no chosen day.
int ChosenDay(const TCDateGrid* grid) { return grid->Month().DayAt(grid->Column(), grid->Row()); }

// The day as read aloud: "Monday 15 March 2010".
QString DayText(const TCDateGrid* grid, int day) {
    // Days count from the first of the month, so day 15 adds 14 days. The C locale keeps the day
    // and month names English whatever the system locale is.
    const QDate date = MonthStart(grid).addDays(day - 1);
    return QLocale::c().toString(date, QStringLiteral("dddd d MMMM yyyy"));
}

// One day of the grid; it has no object of its own.
class DayAccessible final : public QAccessibleInterface {
  public:
    // The grid is held by a QPointer, so once the grid is destroyed the day reads as invalid.
    DayAccessible(TCDateGrid* grid, int day) : grid_(grid), day_(day) {}

    // A registered day outlives month changes, so day 31 becomes invalid when the grid moves to a
    // 30-day month.
    bool isValid() const override { return grid_ != nullptr && day_ <= DaysShown(grid_); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return grid_ && grid_->window() ? grid_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return grid_ ? QAccessible::queryAccessibleInterface(grid_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Name) return DayText(grid_, day_);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    // The cell's position comes from the grid's current month and is mapped to screen coordinates.
    QRect rect() const override {
        if (!isValid()) return {};
        const MonthGrid& month = grid_->Month();
        const QRect cell = grid_->CellRect(month.ColumnOf(day_), month.RowOf(day_));
        return QRect(grid_->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.selectable = true;
        // Only the chosen day is selected, and it is focused only while the grid itself has the
        // focus.
        const bool chosen = ChosenDay(grid_) == day_;
        s.selected = chosen;
        s.focused = chosen && grid_->hasFocus();
        return s;
    }

  private:
    QPointer<TCDateGrid> grid_;
    int day_;
};

// The grid: named by the month it shows, valued by the chosen day.
class DateGridAccessible final : public QAccessibleWidget {
  public:
    explicit DateGridAccessible(TCDateGrid* grid) : QAccessibleWidget(grid, QAccessible::List) {}

    // Unregisters each day this object created; an id of 0 was never registered.
    ~DateGridAccessible() override {
        for (QAccessible::Id id : days_) {
            if (id != 0) QAccessible::deleteAccessibleInterface(id);
        }
    }

    // An accessible name set on the widget takes precedence; otherwise the name is built from the
    // month, e.g. "Days of March 2010".
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return QStringLiteral("Days of ") +
                   QLocale::c().toString(MonthStart(Grid()), QStringLiteral("MMMM yyyy"));
        }
        if (t == QAccessible::Value) {
            const int day = ChosenDay(Grid());
            return day > 0 ? DayText(Grid(), day) : QString();
        }
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return DaysShown(Grid()); }

    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // Grows the id cache on demand, with new slots holding 0 for "not yet registered". Asking
        // for index 14 first therefore creates day 15 and keeps its id for later calls.
        if (days_.size() <= static_cast<std::size_t>(index)) days_.resize(index + 1, 0);
        QAccessible::Id& id = days_[static_cast<std::size_t>(index)];
        if (id == 0) {
            id = QAccessible::registerAccessibleInterface(
                new DayAccessible(const_cast<TCDateGrid*>(Grid()), index + 1));
        }
        return QAccessible::accessibleInterface(id);
    }

    // Only days already created can be found; any other interface gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < days_.size(); ++i) {
            if (days_[i] != 0 && QAccessible::accessibleInterface(days_[i]) == child) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Tests each day's cell against the point mapped into grid coordinates; a point in an empty
    // cell or outside the grid gives nullptr.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = Grid()->mapFromGlobal(QPoint(x, y));
        const MonthGrid& month = Grid()->Month();
        for (int day = 1; day <= childCount(); ++day) {
            if (Grid()->CellRect(month.ColumnOf(day), month.RowOf(day)).contains(local)) {
                return child(day - 1);
            }
        }
        return nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        const int day = ChosenDay(Grid());
        return (Grid()->hasFocus() && day > 0) ? child(day - 1) : nullptr;
    }

  private:
    // widget() is the grid passed to the constructor, so the static cast holds.
    const TCDateGrid* Grid() const { return static_cast<const TCDateGrid*>(widget()); }

    mutable std::vector<QAccessible::Id> days_;
};

QAccessibleInterface* DateGridFactory(const QString&, QObject* object) {
    if (auto* grid = qobject_cast<TCDateGrid*>(object)) return new DateGridAccessible(grid);
    return nullptr;
}

}  // namespace

void InstallDateGridAccessibility() {
    // The static initialiser runs once, so repeated calls install the factory once.
    static const bool installed = [] {
        QAccessible::installFactory(DateGridFactory);
        return true;
    }();
    (void)installed;
}

std::vector<std::unique_ptr<QAccessibleEvent>> DayMovedEvents(TCDateGrid* grid) {
    std::vector<std::unique_ptr<QAccessibleEvent>> events;
    const int day = ChosenDay(grid);
    // No events are raised when no day is chosen.
    if (day <= 0) return events;
    if (grid->hasFocus()) {
        auto focus = std::make_unique<QAccessibleEvent>(grid, QAccessible::Focus);
        // Child index day - 1 names the same child that child() returns for that day.
        focus->setChild(day - 1);
        events.push_back(std::move(focus));
    }
    events.push_back(std::make_unique<QAccessibleValueChangeEvent>(grid, DayText(grid, day)));
    return events;
}

void NotifyDayMoved(TCDateGrid* grid) {
    if (!QAccessible::isActive()) return;
    for (const auto& event : DayMovedEvents(grid)) QAccessible::updateAccessibility(event.get());
}

}  // namespace tw::controls
