// The "Debug" page of the data memory viewer: the hex dump `da`, the event log `Memo1` (line
// views that ask for the lines they show), the session table `cl` and the two hidden lists
// `dList` and `eList`. Building and placing only;
// the viewer window fills them.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>

namespace tw::controls {
class LineView;
class TCListView;
}  // namespace tw::controls

namespace tw::viewer {

// Where the three visible controls go on a page of the given size. At the designed page size
// (kDebugPageDesign) they take their designed places; a larger page gives the extra height to
// the hex dump and the event log in equal shares (the session table moves down with them) and
// the extra width to the event log and the session table. A smaller page keeps the designed
// places and clips, as the design did.
struct DebugPageGeometry {
    QRect da;
    QRect Memo1;
    QRect cl;
};
inline constexpr QSize kDebugPageDesign{985, 696};
DebugPageGeometry LayoutDebugPage(QSize page);

// Bold 16-pixel "Courier New" (or the system's fixed-pitch face) of the hex dump.
QFont HexDumpFont();

// A page that places its controls through a callback whenever it is resized.
class DebugSheet : public QWidget {
    Q_OBJECT
  public:
    explicit DebugSheet(QWidget* parent = nullptr) : QWidget(parent) {}
    void SetOnResize(std::function<void(QSize)> onResize) { onResize_ = std::move(onResize); }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    std::function<void(QSize)> onResize_;
};

struct DebugPageControls {
    controls::LineView* da = nullptr;
    controls::LineView* Memo1 = nullptr;
    controls::TCListView* cl = nullptr;
    controls::TCListView* dList = nullptr;
    controls::TCListView* eList = nullptr;
};

// Fills `page` with the controls and keeps them placed by LayoutDebugPage.
DebugPageControls BuildDebugPage(DebugSheet* page);

}  // namespace tw::viewer
