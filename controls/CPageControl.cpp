/*
 * A tab widget that marks the focused current tab, paints its page frame flat, and can reorder its
 * pages by caption. Captions go out through Captions() to the page-order helpers
 * (PageOrderFilePath, WritePageOrder, ReadPageOrder, ApplyPageOrder) and come back as indices that
 * SetPageIndex applies by moving tabs on the tab bar. pageNames_ is filled once, by TakePageNames,
 * before the first load or edit, and later serves as the order the dialog's Reset restores.
 * OrderPages runs TCPageControlOrderForm modally, applies its rows when it is accepted, and then
 * saves the order in either case.
 */
#include "controls/CPageControl.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTransform>
#include <QVBoxLayout>
#include <cmath>

#include "controls/CButton.h"
#include "controls/CImageList.h"
#include "controls/CListview.h"
#include "controls/CToolBar.h"
#include "controls/ControlPaint.h"
#include "controls/PageOrder.h"
#include "controls/StandardImages.h"

namespace tw::controls {

namespace {

// The page-order helpers take standard strings; the list's order is kept, one entry per caption.
std::vector<std::string> ToStd(const QStringList& list) {
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(list.size()));
    for (const QString& s : list) out.push_back(s.toStdString());
    return out;
}

// The tab row: focused, the current tab is framed by the focus mark (the style's own focus
// frame is a thin line in the highlight colour that barely stands out from the tab).
class FocusMarkedTabBar final : public QTabBar {
  public:
    explicit FocusMarkedTabBar(QWidget* parent) : QTabBar(parent) {}

  protected:
    // The normal tab row is painted first and the mark goes 2 pixels inside the current tab. It is
    // drawn only while the bar has the focus and is enabled, and not when there is no tab (current
    // index -1).
    void paintEvent(QPaintEvent* event) override {
        QTabBar::paintEvent(event);
        if (!hasFocus() || !isEnabled() || currentIndex() < 0) return;
        QPainter p(this);
        const QRect tab = tabRect(currentIndex()).adjusted(2, 2, -2, -2);
        PaintFocusMark(p, tab, PaletteFill(palette(), QPalette::Window));
    }
};

}  // namespace

// The tab bar is replaced in the constructor, before any page exists.
TCPageControl::TCPageControl(QWidget* parent) : QTabWidget(parent) {
    setTabBar(new FocusMarkedTabBar(this));
}

// The folder is the one set with SetProgramFolder, else the application's directory;
// PageOrderFilePath builds the path from it and the save name.
QString TCPageControl::PageOrderFile() const {
    if (saveName_.isEmpty()) return {};
    const QString folder =
        programFolder_.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder_;
    return QString::fromStdString(PageOrderFilePath(folder.toStdString(), saveName_.toStdString()));
}

// The tabs are scanned in order and the comparison is case-sensitive, so with duplicate captions
// the page with the lower index is returned.
QWidget* TCPageControl::GetPageByName(const QString& name) const {
    for (int i = 0; i < count(); ++i) {
        if (tabText(i) == name) return widget(i);
    }
    return nullptr;
}

QStringList TCPageControl::Captions() const {
    QStringList captions;
    for (int i = 0; i < count(); ++i) captions.append(tabText(i));
    return captions;
}

// Runs only while pageNames_ is empty, so the first call fixes the list and later moves leave it
// alone. Hidden tabs are left out; if no tab is visible the list stays empty and the next call
// tries again.
void TCPageControl::TakePageNames() {
    if (!pageNames_.isEmpty()) return;
    for (int i = 0; i < count(); ++i) {
        if (isTabVisible(i)) pageNames_.append(tabText(i));
    }
}

// Moving the tab on the bar moves its page with it. An unknown page, an index outside 0..count()-1
// or the page's own index does nothing.
void TCPageControl::SetPageIndex(QWidget* page, int index) {
    const int from = indexOf(page);
    if (from < 0 || index < 0 || index >= count() || from == index) return;
    tabBar()->moveTab(from, index);
}

// All pages are written, hidden ones too, under the section derived from the save name.
bool TCPageControl::SavePageOrder() {
    if (saveName_.isEmpty()) return false;
    return WritePageOrder(PageOrderFile().toStdString(), PageOrderSection(saveName_.toStdString()),
                          ToStd(Captions()));
}

// order[i] names the old index of the page that goes to position i. Example: pages A,B,C with
// order {2,0,1}: C moves to 0 (C,A,B), then A and B are already at 1 and 2.
void TCPageControl::LoadPageOrder() {
    if (saveName_.isEmpty()) return;
    TakePageNames();
    const std::vector<std::string> names =
        ReadPageOrder(PageOrderFile().toStdString(), PageOrderSection(saveName_.toStdString()));
    // Work on the pages themselves: moving one changes the positions of the others.
    QList<QWidget*> pages;
    // Page pointers are taken before any move, because each moveTab shifts the indices of the
    // pages after it.
    for (int i = 0; i < count(); ++i) pages.append(widget(i));
    const std::vector<int> order = ApplyPageOrder(ToStd(Captions()), names);
    for (size_t i = 0; i < order.size(); ++i) {
        SetPageIndex(pages[order[i]], static_cast<int>(i));
    }
    // The first page is shown whatever order was applied.
    if (count() > 0) setCurrentIndex(0);
}

// The dialog lists the visible tabs in their current order, with pageNames_ as the order its Reset
// restores.
void TCPageControl::OrderPages() {
    TakePageNames();
    QStringList rows;
    for (int i = 0; i < count(); ++i) {
        if (isTabVisible(i)) rows.append(tabText(i));
    }
    TCPageControlOrderForm form(rows, pageNames_, this);
    // The form lives on this stack frame, so the pointer is valid only until OrderPages returns.
    emit orderDialogShown(&form);
    if (form.exec() == QDialog::Accepted) {
        const QStringList ordered = form.Rows();
        for (int i = 0; i < ordered.size(); ++i) {
            if (QWidget* page = GetPageByName(ordered[i])) SetPageIndex(page, i);
        }
    }
    // Also runs when the dialog is closed without saving, and then writes the unchanged order.
    SavePageOrder();
}

void TCPageControl::paintEvent(QPaintEvent* event) {
    QTabWidget::paintEvent(event);
    // Standard tabs on top: the page frame's 3-D edge is painted over in button face, so the
    // page looks flat.
    if (tabPosition() != QTabWidget::North || documentMode() || count() == 0) return;
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    const QRect page = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &option, this);
    if (!page.isValid()) return;
    QPainter p(this);
    const QColor face = ButtonFaceColor();
    // Four pixels above the pane's top are covered too, unless that would go above the widget.
    const int top = page.top() - 4 >= 0 ? page.top() - 4 : page.top();
    // In device pixels: the left column, the two bottom rows and the two right columns (these
    // from a row above the top, as the square cap of a 2-pixel line would). On a scaled device
    // the style draws its edge with a pen of one device pixel, which may fall into the device
    // pixel before those rows and columns: that one is covered as well.
    const QRect d = DeviceRect(
        p, QRectF(QPoint(page.left(), top), QPoint(page.right() + 1, page.bottom() + 1)));
    // On a vertically scaled device the bottom rows and the right columns start one device pixel
    // earlier.
    const int extra = std::abs(p.deviceTransform().m22()) != 1.0 ? 1 : 0;
    const int bottom = DeviceRect(p, QRectF(0, page.bottom() - 1, 1, 2)).top() - extra;
    const int right = DeviceRect(p, QRectF(page.right() - 1, 0, 2, 1)).left() - extra;
    const int aboveTop = DeviceRect(p, QRectF(0, top - 1, 1, 1)).top();
    // The left column is one device line wide over the whole height; the two calls after it cover
    // from the bottom rows down and from the right columns across to d's bottom-right corner.
    FillDeviceRect(p, QRect(d.left(), d.top(), DeviceLineWidth(p), d.height()), face);
    FillDeviceRect(p, QRect(QPoint(d.left(), bottom), d.bottomRight()), face);
    FillDeviceRect(p, QRect(QPoint(right, aboveTop), d.bottomRight()), face);
}

// pageNames_ is kept so that Reset can refill the list with it. Close rejects, save accepts (which
// is what OrderPages checks), and Reset refills without closing.
TCPageControlOrderForm::TCPageControlOrderForm(const QStringList& rows,
                                               const QStringList& pageNames, QWidget* parent)
    : QDialog(parent), pageNames_(pageNames) {
    setWindowTitle(QStringLiteral("Register Reihenfolge"));
    setObjectName(QStringLiteral("TCPageControlOrderForm"));
    const TCImageList images;

    toolBar_ = new TCToolBar(this);
    closeAction_ = toolBar_->addAction(images.Icon(TCImageList::kCloseImage), tr("Close"));
    saveAction_ = toolBar_->addAction(images.Icon(2), tr("Save"));
    saveAction_->setShortcut(QKeySequence(Qt::Key_F10));
    saveAction_->setToolTip(tr("Save (F10)"));
    resetAction_ = toolBar_->addAction(images.Icon(15), QStringLiteral("Reset"));
    connect(closeAction_, &QAction::triggered, this, &QDialog::reject);
    connect(saveAction_, &QAction::triggered, this, &QDialog::accept);
    connect(resetAction_, &QAction::triggered, this, [this] { Fill(pageNames_); });
    // Adding the save action to the dialog itself ties its F10 shortcut to the dialog as well.
    addAction(saveAction_);

    orderList_ = new TCListView(this);
    orderList_->setObjectName(QStringLiteral("OrderList"));
    orderList_->setColumnCount(1);
    orderList_->setHeaderHidden(true);
    orderList_->setColumnWidth(0, 280);
    // With sorting off, the list keeps the order the user builds with the up and down buttons. The
    // minimum width is the column plus 6.
    orderList_->SetEnableSort(false);
    orderList_->setMinimumWidth(280 + 6);

    // Up and down: the triangles of the standard images turned.
    const auto turned = [](qreal degrees) {
        return [degrees](qreal ratio) {
            QImage image = StandardImage(28, ratio).transformed(QTransform().rotate(degrees));
            image.setDevicePixelRatio(ratio);
            return image;
        };
    };
    upButton_ = new TCButton(this);
    upButton_->SetGlyphSource(turned(-90));
    upButton_->setToolTip(tr("Move up"));
    downButton_ = new TCButton(this);
    downButton_->SetGlyphSource(turned(90));
    downButton_->setToolTip(tr("Move down"));
    for (TCButton* b : {upButton_, downButton_}) b->setFixedSize(25, 25);
    connect(upButton_, &TCButton::clicked, this, [this] { orderList_->MoveItemUp(); });
    connect(downButton_, &TCButton::clicked, this, [this] { orderList_->MoveItemDown(); });

    auto* buttons = new QVBoxLayout();
    buttons->addWidget(upButton_);
    buttons->addWidget(downButton_);
    buttons->addStretch();
    auto* body = new QHBoxLayout();
    body->addWidget(orderList_, 1);
    body->addLayout(buttons);
    // The outer layout has no left or top margin, so the toolbar runs to the edge. The inner
    // layout adds 8 pixels on the left for the list; right and bottom get 8 from the outer layout.
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 8, 8);
    main->addWidget(toolBar_);
    auto* inner = new QVBoxLayout();
    inner->setContentsMargins(8, 0, 0, 0);
    inner->addLayout(body);
    main->addLayout(inner);

    Fill(rows);
    resize(340, 320);
}

// Selects the first row so that the move buttons act at once; an empty list leaves nothing
// selected.
void TCPageControlOrderForm::Fill(const QStringList& rows) {
    orderList_->clear();
    for (const QString& row : rows) orderList_->AddRow({row});
    if (orderList_->topLevelItemCount() > 0) {
        orderList_->setCurrentItem(orderList_->topLevelItem(0));
    }
}

// Reads column 0 from top to bottom, which is the user's order after moves.
QStringList TCPageControlOrderForm::Rows() const {
    QStringList rows;
    for (int i = 0; i < orderList_->topLevelItemCount(); ++i) {
        rows.append(orderList_->topLevelItem(i)->text(0));
    }
    return rows;
}

}  // namespace tw::controls
