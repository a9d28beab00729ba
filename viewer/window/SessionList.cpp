/*
 * Sets up the session list's name and alarm-mark columns, fills them per row and filters rows by
 * name. SetUpSessionListColumns is called on the list before rows are filled. SetSessionRowSummary
 * writes the name, a warning icon and a flag under kAlarmRole for each row, and
 * SessionRowHasAlarmMark reads both back. FilterSessionList only hides rows and never removes
 * them.
 */
#include "viewer/window/SessionList.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidgetItem>

#include "controls/CListview.h"
#include "viewer/window/SessionSummaryPanel.h"

namespace tw::viewer {

namespace {

// The mark column's width in pixels; the column is set to Fixed, so it keeps this width whatever
// the icon or the window.
constexpr int kMarkColumnWidth = 22;
// Item data of the mark column: true for a session with alarms.
constexpr int kAlarmRole = Qt::UserRole + 1;

}  // namespace

void SetUpSessionListColumns(controls::TCListView* list) {
    list->setColumnCount(kSessionListColumns);
    list->setHeaderLabels({QStringLiteral("Session"), QStringLiteral("Name"), QString()});
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(kSessionCaptionColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(kSessionNameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(kSessionMarkColumn, QHeaderView::Fixed);
    header->resizeSection(kSessionMarkColumn, kMarkColumnWidth);
}

void SetSessionRowSummary(QTreeWidgetItem* item, const SessionSummary& s) {
    const QString name = QString::fromStdString(s.name);
    item->setText(kSessionNameColumn, name);
    item->setToolTip(kSessionNameColumn, name);
    const QStringList alarms = AlarmTitles(s);
    // The flag is written before the branch, so both outcomes overwrite whatever an earlier
    // summary of the same row left there.
    item->setData(kSessionMarkColumn, kAlarmRole, !alarms.isEmpty());
    if (alarms.isEmpty()) {
        // A row refilled after it had alarms would otherwise keep its old warning icon and alarm
        // tool tip.
        item->setIcon(kSessionMarkColumn, QIcon());
        item->setToolTip(kSessionMarkColumn, QString());
        return;
    }
    item->setIcon(kSessionMarkColumn,
                  QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning));
    item->setToolTip(kSessionMarkColumn,
                     QStringLiteral("Alarms: %1").arg(alarms.join(QStringLiteral(", "))));
}

bool SessionRowHasAlarmMark(const QTreeWidgetItem* item) {
    // A row counts as marked only when the flag and the icon agree; a row whose flag was set but
    // whose icon is null reads as unmarked.
    return item->data(kSessionMarkColumn, kAlarmRole).toBool() &&
           !item->icon(kSessionMarkColumn).isNull();
}

void FilterSessionList(controls::TCListView* list, const QString& text) {
    const QString wanted = text.trimmed();
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        // The text is trimmed first, so a filter of only spaces shows every row, just like an
        // empty one.
        const bool shown = wanted.isEmpty() ||
                           item->text(kSessionNameColumn).contains(wanted, Qt::CaseInsensitive);
        // Deselecting before hiding means the selection change fires while the row is still
        // visible, so the chart is cleared instead of keeping a session the list no longer shows.
        if (!shown && item->isSelected()) item->setSelected(false);
        item->setHidden(!shown);
    }
}

}  // namespace tw::viewer
