// The session list of the "Diagram" page beyond its caption column: the name tag of each
// session, a mark for sessions with alarms (SessionSummaryPanel.h says which lines are alarms),
// and the filter by name.
#pragma once

#include <QString>

#include "viewer/core/SessionSummary.h"

class QTreeWidgetItem;

namespace tw::controls {
class TCListView;
}

namespace tw::viewer {

// Columns of the session list: the caption, the name tag and the alarm mark.
inline constexpr int kSessionCaptionColumn = 0;
inline constexpr int kSessionNameColumn = 1;
inline constexpr int kSessionMarkColumn = 2;
inline constexpr int kSessionListColumns = 3;

// Sets up the list's columns (no headers; the caption keeps its width, the name takes the rest).
void SetUpSessionListColumns(controls::TCListView* list);

// Fills a row's name and mark from the session's summary; the mark's tool tip names the alarms.
void SetSessionRowSummary(QTreeWidgetItem* item, const SessionSummary& s);
// Whether the row carries the alarm mark.
bool SessionRowHasAlarmMark(const QTreeWidgetItem* item);

// Shows only the rows whose name contains `text` (letter case ignored; an empty text shows
// every row). A selected row that the filter hides is deselected, so the chart never shows a
// session the list does not.
void FilterSessionList(controls::TCListView* list, const QString& text);

}  // namespace tw::viewer
