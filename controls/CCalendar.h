// The month calendar of the date picker: a title band with month and year, day names, week
// numbers and a 7 x 6 grid of days.
#pragma once

#include <QDate>
#include <QWidget>
#include <array>
#include <functional>

#include "controls/DateStep.h"

namespace tw::controls {

class TCCalendar;

// The day cells. Only cells that hold a day of the shown month can be selected.
class TCDateGrid : public QWidget {
    Q_OBJECT
  public:
    explicit TCDateGrid(TCCalendar* calendar);

    static constexpr int kColumns = 7;
    static constexpr int kRows = 6;
    static constexpr int kColumnWidth = 21;
    static constexpr int kRowHeight = 15;
    static constexpr int kColumnPitch = 22;  // cell plus the 1-pixel gap between cells
    static constexpr int kRowPitch = 16;

    const MonthGrid& Month() const { return month_; }
    int Column() const { return column_; }
    int Row() const { return row_; }
    // Shows the month of `date` and puts the cursor on its day (firing OnChange).
    void ShowMonthOf(const QDate& date);
    // Moves the cursor to a cell; refused (false) for an empty cell.
    bool SelectCell(int column, int row);
    QRect CellRect(int column, int row) const;

    std::function<void()> OnChange;
    std::function<bool(int key)> OnKeyDown;  // true = handled before the grid's own navigation
    std::function<void()> OnDblClick;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    bool CellAt(QPoint pos, int& column, int& row) const;

    TCCalendar* calendar_;
    MonthGrid month_;
    int column_ = 0;
    int row_ = 0;
};

class TCCalendar : public QWidget {
    Q_OBJECT
  public:
    explicit TCCalendar(QWidget* parent = nullptr);

    static constexpr int kWidth = 180;
    static constexpr int kHeight = 156;

    QDate ShowDate() const { return showDate_; }
    QDate SelectedDate() const { return selectedDate_; }
    const std::array<QString, 6>& WeekNumbers() const { return weekNumbers_; }
    static const std::array<QString, 7>& DayNames();
    TCDateGrid* Grid() const { return grid_; }

    // Shows the month of `date` and selects that day.
    void GoToDate(const QDate& date);
    void NextMonth();
    void PrevMonth();
    void NextYear();
    void PrevYear();

    std::function<void(TCCalendar*)> OnChange;                    // SelectedDate changed
    std::function<void(TCCalendar*, const QDate&)> OnSelectDate;  // the user confirmed a day
    std::function<void(TCCalendar*, const QDate&)> OnShowDateChange;

    // Today from the process clock.
    static QDate Today();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    friend class TCDateGrid;
    void GridChanged();
    bool GridKeyDown(int key);
    void StepMonths(int months);

    TCDateGrid* grid_;
    QDate showDate_;
    QDate selectedDate_;
    std::array<QString, 6> weekNumbers_;
};

// The calendar colour: red 215, green 215, blue 200.
QColor CalendarColor();

}  // namespace tw::controls
