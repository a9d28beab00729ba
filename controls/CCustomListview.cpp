/*
 * A flat list view built on QTreeWidget: rows only, with no tree decoration, whole-row single
 * selection and no editing. A 3-pixel frame is painted over the plain box after each paint. The
 * background follows the same states as the edits: activeColor_ when focused or hovered,
 * inactiveColor_ otherwise, and the palette's button face when disabled. UpdateColors pushes that
 * fill into the viewport palette and the matching text colours into the view's own palette. The
 * colour setters, ApplyTheme and every focus, hover and enabled change go through it. The checkbox
 * and lookup helpers work on top-level items only.
 */
#include "controls/CCustomListview.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>

#include "controls/ControlPaint.h"
#include "controls/Theme.h"
#include "controls/WindowFill.h"

namespace tw::controls {

TCCustomListView::TCCustomListView(QWidget* parent) : QTreeWidget(parent) {
    // The frame is ours: 3 pixels on every side, painted over the plain box.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    // The 3-pixel line width makes the frame reserve 3 pixels on each side, so the viewport lies
    // inside the area that PaintFlatFrame covers.
    setLineWidth(3);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    // The viewport fills with the Base and Window colours that UpdateColors sets.
    viewport()->setAutoFillBackground(true);
    ApplyTheme();
}

void TCCustomListView::ApplyTheme() {
    // Overwrites any colours given earlier through the setters.
    borderColor_ = LibraryTheme().FrameColor();
    inactiveColor_ = LibraryTheme().InactiveColor();
    activeColor_ = LibraryTheme().ActiveColor();
    UpdateColors();
}

void TCCustomListView::SetBorderColor(const QColor& c) {
    borderColor_ = c;
    UpdateColors();
}

void TCCustomListView::SetInactiveColor(const QColor& c) {
    inactiveColor_ = c;
    UpdateColors();
}

void TCCustomListView::SetActiveColor(const QColor& c) {
    activeColor_ = c;
    UpdateColors();
}

// Only items present now are changed; items added later are not touched here. Turning checkboxes
// on gives Unchecked only to items without a check state, so existing marks survive.
void TCCustomListView::SetCheckboxes(bool value) {
    checkboxes_ = value;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        if (value) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            if (!item->data(0, Qt::CheckStateRole).isValid()) item->setCheckState(0, Qt::Unchecked);
        } else {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            // Clearing the role removes the box altogether, not just the mark.
            item->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
}

void TCCustomListView::ResetChecked() {
    for (int i = 0; i < topLevelItemCount(); ++i) topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

void TCCustomListView::SetChecked() {
    for (int i = 0; i < topLevelItemCount(); ++i) topLevelItem(i)->setCheckState(0, Qt::Checked);
}

// A null item gives an empty string.
QString TCCustomListView::CellText(const QTreeWidgetItem* item, int column) {
    return item ? item->text(column) : QString();
}

// Gives one entry per top-level item in row order, pairing each cell's text with its item.
QList<ColumnEntry> TCCustomListView::GetColumnAsList(int column) const {
    QList<ColumnEntry> list;
    list.reserve(topLevelItemCount());
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        list.append({CellText(item, column), item});
    }
    return list;
}

// Returns the first row whose cell text is exactly equal to the value, or nullptr when no row
// matches.
QTreeWidgetItem* TCCustomListView::GetItemFromValue(int column, const QString& value) const {
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        if (CellText(item, column) == value) return item;
    }
    return nullptr;
}

QColor TCCustomListView::CurrentBackground() const { return Background().fill; }

TextFill TCCustomListView::Background() const {
    // A disabled view ignores focus and hover and takes the default palette's button face.
    if (!isEnabled()) return PaletteFill(QPalette(), QPalette::Button);
    return FixedFill((hasFocus() || mouseInside_) ? activeColor_ : inactiveColor_);
}

void TCCustomListView::UpdateColors() {
    const TextFill fill = Background();
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, fill.fill);
    pal.setColor(QPalette::Window, fill.fill);
    viewport()->setPalette(pal);
    // The rows are drawn in the view's own text colour: the one of the fill.
    QPalette own = palette();
    own.setColor(QPalette::Active, QPalette::Text, fill.text);
    own.setColor(QPalette::Inactive, QPalette::Text, fill.text);
    own.setColor(QPalette::Disabled, QPalette::Text, DimmedText(fill));
    // A selected row's text reads on the highlight as well.
    const QPalette inherited = parentWidget() != nullptr ? parentWidget()->palette() : QPalette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        own.setColor(group, QPalette::HighlightedText, ReadableHighlightedText(inherited, group));
    }
    setPalette(own);
    update();
    viewport()->update();
}

bool TCCustomListView::event(QEvent* event) {
    // The base paint runs first so the frame lands on top of the plain QFrame box. The base result
    // is returned unchanged.
    const bool result = QTreeWidget::event(event);
    if (event->type() == QEvent::Paint) {
        QPainter p(this);
        // A disabled view always draws the inner ring in the inactive colour.
        const bool active = isEnabled() && (hasFocus() || mouseInside_);
        PaintFlatFrame(p, rect(), borderColor_, active ? activeColor_ : inactiveColor_);
        if (isEnabled() && hasFocus()) {
            PaintFocusMark(p, rect().adjusted(1, 1, -1, -1), Background());
        }
    }
    return result;
}

void TCCustomListView::enterEvent(QEnterEvent* event) {
    // Hover counts only while an application window is active; leaving always clears it.
    if (QApplication::activeWindow()) {
        mouseInside_ = true;
        UpdateColors();
    }
    QTreeWidget::enterEvent(event);
}

void TCCustomListView::leaveEvent(QEvent* event) {
    mouseInside_ = false;
    UpdateColors();
    QTreeWidget::leaveEvent(event);
}

void TCCustomListView::focusInEvent(QFocusEvent* event) {
    QTreeWidget::focusInEvent(event);
    UpdateColors();
}

void TCCustomListView::focusOutEvent(QFocusEvent* event) {
    QTreeWidget::focusOutEvent(event);
    UpdateColors();
}

void TCCustomListView::changeEvent(QEvent* event) {
    QTreeWidget::changeEvent(event);
    // The base class handles the change first, then the fill follows the new enabled state.
    if (event->type() == QEvent::EnabledChange) UpdateColors();
}

}  // namespace tw::controls
