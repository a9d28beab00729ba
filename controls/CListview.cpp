/*
 * Adds sorting, row moving, check-state signals and per-row progress bars to the custom list view.
 * A header click runs ColumnClick: it toggles the column's direction in sortStates_, works out the
 * column's kind from its texts and reorders the top-level items with CompareCells. Progress bars
 * live in bars_, keyed by item. The model's insert, remove and reset signals create and delete
 * them, and each paint lays them over their row's cell. Mouse and space-key handlers compare check
 * states and emit itemCheckStateChange.
 */
#include "controls/CListview.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "controls/ControlPaint.h"
#include "controls/Theme.h"

namespace tw::controls {

// One value for all list views. The sort lambda reads it directly, since it captures only the
// column and the kind.
bool TCListView::sortDescending_ = false;

TCColorProgressBar::TCColorProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

void TCColorProgressBar::SetColor(const QColor& color) {
    color_ = color;
    update();
}

void TCColorProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, palette().color(QPalette::Base));
    const int span = maximum() - minimum();
    if (span > 0 && value() > minimum()) {
        // qint64 keeps width times offset from overflowing. Example: width 102, range 0..100,
        // value 50 gives 100 * 50 / 100 = 50 pixels inside the 1-pixel frame.
        const int w =
            static_cast<int>(static_cast<qint64>(r.width() - 2) * (value() - minimum()) / span);
        p.fillRect(QRect(1, 1, w, r.height() - 2), color_);
    }
    PaintFrame(p, r, LibraryTheme().FrameColor());
}

QColor ProgressBarColor(int position, int maximum) {
    // Example with maximum 100: lround(50.0) = 50 and lround(75.02) = 75, so 0..49 is green,
    // 50..74 yellow, and 75 and above red.
    if (position < static_cast<int>(std::lround(maximum / 2.0))) return QColor(0, 128, 0);
    if (position < static_cast<int>(std::lround(maximum / 1.333))) return QColor(255, 255, 0);
    return QColor(255, 0, 0);
}

TCListView::TCListView(QWidget* parent) : TCCustomListView(parent) {
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, &TCListView::ColumnClick);
    // These keep bars_ in step with the items: a bar for each new top-level row, removal before a
    // row goes, and all bars dropped on a reset.
    connect(model(), &QAbstractItemModel::rowsInserted, this, &TCListView::OnRowsInserted);
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &TCListView::OnRowsAboutToBeRemoved);
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // A bar already destroyed reads as null through its QPointer, and deleting null does
        // nothing.
        for (auto& bar : bars_) delete bar.data();
        bars_.clear();
    });
}

TCListView::~TCListView() {
    // The item model outlives this part of the object (QTreeWidget destroys it later) and
    // signals its reset and row removal then: nothing here may answer those any more.
    disconnect(model(), nullptr, this, nullptr);
    for (auto& bar : bars_) delete bar.data();
    bars_.clear();
}

void TCListView::SortByColumn(int column, bool ascending) {
    // The column's state is prepared with the wanted direction first, because ColumnClick toggles
    // it and sorts by what Toggle returns.
    sortStates_.Prepare(column, columnCount(), ascending);
    ColumnClick(column);
}

void TCListView::ColumnClick(int column) {
    if (enableSort_ && column >= 0 && column < columnCount()) {
        const bool ascending = sortStates_.Toggle(column, columnCount());
        sortDescending_ = !ascending;
        QStringList texts;
        for (int i = 0; i < topLevelItemCount(); ++i) texts.append(topLevelItem(i)->text(column));
        // The kind is found from every top-level text of the column. The second argument is true
        // only for column 0, the item captions.
        lastSortKind_ = DetectSortKind(texts, column == 0);

        // The current and selected items are saved because takeChildren empties the tree. They are
        // restored once the sorted items are put back.
        QTreeWidgetItem* current = currentItem();
        const QList<QTreeWidgetItem*> selected = selectedItems();
        QList<QTreeWidgetItem*> items = invisibleRootItem()->takeChildren();
        const SortKind kind = lastSortKind_;
        // stable_sort keeps rows that compare equal in their former order, so ties keep the order
        // left by an earlier sort.
        std::stable_sort(items.begin(), items.end(),
                         [column, kind](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
                             return CompareCells(kind, a->text(column), b->text(column),
                                                 sortDescending_) < 0;
                         });
        invisibleRootItem()->addChildren(items);
        if (current) setCurrentItem(current);
        for (QTreeWidgetItem* item : selected) item->setSelected(true);
    }
    // Emitted even when sorting is off or the column is out of range.
    emit columnClicked(column);
}

QTreeWidgetItem* TCListView::AddRow(const QStringList& values) {
    auto* item = new QTreeWidgetItem();
    for (int i = 0; i < values.size(); ++i) item->setText(i, values[i]);
    // With check boxes on, every new row starts unchecked in column 0.
    if (Checkboxes()) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    addTopLevelItem(item);
    return item;
}

void TCListView::MoveItemUp(QTreeWidgetItem* item) { MoveItem(item, -1); }

void TCListView::MoveItemDown(QTreeWidgetItem* item) { MoveItem(item, +1); }

void TCListView::MoveItem(QTreeWidgetItem* item, int delta) {
    // Without an item given, the current item is used if it is selected, otherwise the first
    // selected one.
    if (!item) item = currentItem() && currentItem()->isSelected() ? currentItem() : nullptr;
    if (!item && !selectedItems().isEmpty()) item = selectedItems().first();
    if (!item) return;
    const int row = indexOfTopLevelItem(item);
    const int target = row + delta;
    // row is -1 for an item that is not top-level. Example with 3 rows: moving row 0 up gives
    // target -1, and row 2 down gives 3; both return unchanged.
    if (row < 0 || target < 0 || target >= topLevelItemCount()) return;
    // Updates are off while the item is taken out and put back, so the view shows only the end
    // result.
    setUpdatesEnabled(false);
    takeTopLevelItem(row);
    insertTopLevelItem(target, item);
    setUpdatesEnabled(true);
    clearSelection();
    setCurrentItem(item);
    item->setSelected(true);
    scrollToItem(item);
}

TCColorProgressBar* TCListView::ProgressBarOf(QTreeWidgetItem* item) const {
    return bars_.value(item).data();
}

void TCListView::OnRowsInserted(const QModelIndex& parent, int first, int last) {
    // Bars are made only in progress mode and only for top-level rows; an item that already has a
    // bar is skipped.
    if (!progressOption_.HasProgressbar || parent.isValid()) return;
    for (int row = first; row <= last; ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        if (!item || bars_.contains(item)) continue;
        // Bars are children of the viewport and stay hidden until LayoutProgressBars places them.
        auto* bar = new TCColorProgressBar(viewport());
        bar->hide();
        bars_.insert(item, bar);
    }
}

void TCListView::OnRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) {
    if (parent.isValid()) return;
    for (int row = first; row <= last; ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        // take removes the entry even if its bar is already gone.
        if (auto bar = bars_.take(item)) delete bar.data();
    }
}

void TCListView::LayoutProgressBars() {
    if (bars_.isEmpty()) return;
    // The option indexes count sub-items, so 1 is added: ProgressColIndex 0 puts the bar on column
    // 1.
    const int column = progressOption_.ProgressColIndex + 1;
    const int valueColumn = progressOption_.ValueColIndex + 1;
    for (auto it = bars_.begin(); it != bars_.end(); ++it) {
        TCColorProgressBar* bar = it.value();
        if (!bar) continue;
        QTreeWidgetItem* item = it.key();
        const QRect row = visualItemRect(item);
        const int x = header()->sectionViewportPosition(column);
        // A bar shows only while its row lies within the viewport and its column exists; otherwise
        // it is hidden.
        const bool visible = row.isValid() && row.bottom() >= 0 &&
                             row.top() < viewport()->height() && column < columnCount();
        if (!visible) {
            if (bar->isVisible()) bar->hide();
            continue;
        }
        bool ok = false;
        const double value = item->text(valueColumn).toDouble(&ok);
        // A cell that is not a number gives 0. "42.6" rounds to 43, and "150" clamps to the
        // maximum of 100.
        const int position = ok ? static_cast<int>(std::lround(value)) : 0;
        bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
        bar->SetColor(ProgressBarColor(bar->value(), bar->maximum()));
        const QRect geometry(x, row.top(), header()->sectionSize(column), row.height());
        // Geometry and visibility are set only when they change, because this runs on every paint
        // of the list.
        if (bar->geometry() != geometry) bar->setGeometry(geometry);
        if (!bar->isVisible()) bar->show();
    }
}

void TCListView::paintEvent(QPaintEvent* event) {
    TCCustomListView::paintEvent(event);
    // Bars are laid out after the list has painted, so they follow scrolling and column resizes.
    LayoutProgressBars();
}

void TCListView::mousePressEvent(QMouseEvent* event) {
    // Records the item and its check state, so the release can tell whether this click changed it.
    pressedItem_ = itemAt(event->position().toPoint());
    pressedState_ = pressedItem_ ? pressedItem_->checkState(0) : Qt::Unchecked;
    TCCustomListView::mousePressEvent(event);
}

void TCListView::mouseReleaseEvent(QMouseEvent* event) {
    TCCustomListView::mouseReleaseEvent(event);
    // The item's check box toggles on a click onto it; nothing else changes the state here.
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    // Emits only when press and release hit the same item and its state now differs. A click
    // elsewhere on the row leaves the state alone and emits nothing.
    if (item && item == pressedItem_ && Checkboxes() && item->checkState(0) != pressedState_) {
        emit itemCheckStateChange(item, item->checkState(0) == Qt::Checked);
    }
    pressedItem_ = nullptr;
}

void TCListView::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeated releases are skipped, so a held space key signals once, with the state of the
    // selected current item.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && Checkboxes()) {
        QTreeWidgetItem* item = currentItem();
        if (item && item->isSelected()) {
            emit itemCheckStateChange(item, item->checkState(0) == Qt::Checked);
        }
    }
    TCCustomListView::keyReleaseEvent(event);
}

}  // namespace tw::controls
