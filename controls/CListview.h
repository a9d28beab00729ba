// The library's list view: the report list that sorts by a header click, finding out by
// itself whether the column holds dates, numbers or text; rows added from texts and moved up
// and down; check-state notification; an optional progress-bar column.
#pragma once

#include <QHash>
#include <QPointer>
#include <QProgressBar>

#include "controls/CCustomListview.h"
#include "controls/ListSort.h"

namespace tw::controls {

// A smooth progress bar drawn flat in its own colour.
class TCColorProgressBar : public QProgressBar {
    Q_OBJECT
  public:
    explicit TCColorProgressBar(QWidget* parent = nullptr);
    QColor Color() const { return color_; }
    void SetColor(const QColor& color);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor color_ = QColor(0, 128, 0);
};

// The bar's colour for a position: green below round(maximum / 2), yellow below
// round(maximum / 1.333), red from there.
QColor ProgressBarColor(int position, int maximum);

struct TCListviewProgressOptions {
    bool HasProgressbar = false;
    int ProgressColIndex = 0;  // the bar covers column ProgressColIndex + 1
    int MaxColIndex = 0;       // kept for the forms; no operation reads it
    int ValueColIndex = 0;     // the bar shows the number in sub-item ValueColIndex
};

class TCListView : public TCCustomListView {
    Q_OBJECT
  public:
    explicit TCListView(QWidget* parent = nullptr);
    ~TCListView() override;

    // A header click sorts by that column (default true).
    bool EnableSort() const { return enableSort_; }
    void SetEnableSort(bool value) { enableSort_ = value; }
    // Set it before rows are added.
    TCListviewProgressOptions& ProgressOption() { return progressOption_; }

    // "1" for a column whose next header click sorts descending, else "0".
    const QStringList& SortStates() const { return sortStates_.States(); }
    // The direction of the sort in progress (shared by all list views).
    static bool SortDescending() { return sortDescending_; }

    // Sorts by the column in the given direction.
    void SortByColumn(int column, bool ascending);
    // What a click on the column header does: sort (when enabled), then columnClicked().
    void ColumnClick(int column);
    // Appends an item: caption = values[0], sub-items the rest in order.
    QTreeWidgetItem* AddRow(const QStringList& values);
    // Move the item (the selected one when nullptr) one row up / down; the first row cannot go
    // up nor the last one down. The moved item is selected and scrolled into view.
    void MoveItemUp(QTreeWidgetItem* item = nullptr);
    void MoveItemDown(QTreeWidgetItem* item = nullptr);

    // The progress bar of an item (progress mode), or nullptr.
    TCColorProgressBar* ProgressBarOf(QTreeWidgetItem* item) const;

    // The kind the last sort found for its column.
    SortKind LastSortKind() const { return lastSortKind_; }

  signals:
    // A check box was clicked or toggled with the space bar.
    void itemCheckStateChange(QTreeWidgetItem* item, bool checked);
    // The column header was clicked (after the sort).
    void columnClicked(int column);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void MoveItem(QTreeWidgetItem* item, int delta);
    void OnRowsInserted(const QModelIndex& parent, int first, int last);
    void OnRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void LayoutProgressBars();

    bool enableSort_ = true;
    TCListviewProgressOptions progressOption_;
    ColumnSortStates sortStates_;
    SortKind lastSortKind_ = SortKind::Text;
    static bool sortDescending_;
    QHash<QTreeWidgetItem*, QPointer<TCColorProgressBar>> bars_;
    QTreeWidgetItem* pressedItem_ = nullptr;
    Qt::CheckState pressedState_ = Qt::Unchecked;
};

}  // namespace tw::controls
