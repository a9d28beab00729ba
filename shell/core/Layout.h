// Layout arithmetic of the main window and the tool windows, free of any widget.
#pragma once

#include <optional>

namespace tw::shell {

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Where ArrangePanels puts the dock panel and the button panel. "div" truncates toward zero, so
// positions become negative when the window is smaller than a panel.
struct PanelArrangement {
    bool dockVisible = false;
    Point dockPos;        // only meaningful when dockVisible
    bool buttonsVisible = true;
    Point buttonsPos;
};

// `toolOuter`: the docked tool window's outer size, when one is docked.
PanelArrangement ArrangePanels(Size client, int debugPanelHeight, std::optional<Size> toolOuter,
                               Size buttonPanel);

// The client size a window designed at 96 dots per inch gets on a screen of `dpi`: the designed
// outer size less the frame (4 pixels a side for a sizeable or dialog border) and the 19-pixel
// caption, scaled by (x * dpi + 48) div 96.
struct WindowDesign {
    Size outer;
    bool hasBorder = true;   // sizeable or dialog border
    bool hasCaption = true;  // border icons or caption text
};
Size DesignedClientSize(const WindowDesign& design);
int ScaleToDpi(int value, int dpi);
Size ScaledClientSize(const WindowDesign& design, int dpi);

}  // namespace tw::shell
