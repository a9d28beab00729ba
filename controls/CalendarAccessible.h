// What a screen reader learns of the date picker's day grid: a list of the shown month's days,
// one child per day, the chosen one selected and (while the grid has the focus) focused. Moving
// the chosen day raises a focus event on the new day and a value change of the grid, so the
// reader says the day the keys moved to.
#pragma once

#include <QAccessible>
#include <memory>
#include <vector>

class QWidget;

namespace tw::controls {

class TCDateGrid;

// Installs the grid's accessibility factory (once; the grid's constructor calls it).
void InstallDateGridAccessibility();

// The events that tell assistive technology the grid's chosen day changed: the new day's focus
// (while the grid has the focus) and the grid's new value, the day's name.
std::vector<std::unique_ptr<QAccessibleEvent>> DayMovedEvents(TCDateGrid* grid);

// Raises those events (Qt passes them on only while assistive technology listens).
void NotifyDayMoved(TCDateGrid* grid);

}  // namespace tw::controls
