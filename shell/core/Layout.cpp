/*
 * Computes where the main window centres its panels and what client size a window designed at 96
 * dpi gets at another dpi.
 */
#include "shell/core/Layout.h"

namespace tw::shell {

PanelArrangement ArrangePanels(Size client, int debugPanelHeight, std::optional<Size> toolOuter,
                               Size buttonPanel) {
    PanelArrangement a;
    if (toolOuter) {
        // The dock is 10 pixels wider and taller than the tool window it holds, and the debug
        // panel's height is left out of the height it is centred in.
        const int w = toolOuter->width + 10;
        const int h = toolOuter->height + 10;
        a.dockVisible = true;
        a.dockPos = {(client.width - w) / 2, (client.height - h - debugPanelHeight) / 2};
    }
    // The button panel's position is computed even when the dock hides it.
    a.buttonsVisible = !a.dockVisible;
    a.buttonsPos = {(client.width - buttonPanel.width) / 2,
                    (client.height - buttonPanel.height - debugPanelHeight) / 2};
    return a;
}

Size DesignedClientSize(const WindowDesign& design) {
    Size s = design.outer;
    if (design.hasBorder) {
        s.width -= 8;
        s.height -= 8;
    }
    if (design.hasCaption) s.height -= 19;
    return s;
}

// Adding 48, half of 96, rounds to the nearest pixel: 7 at 120 dpi gives (840 + 48) / 96 = 9,
// where the exact value is 8.75.
int ScaleToDpi(int value, int dpi) { return (value * dpi + 48) / 96; }

Size ScaledClientSize(const WindowDesign& design, int dpi) {
    const Size c = DesignedClientSize(design);
    return {ScaleToDpi(c.width, dpi), ScaleToDpi(c.height, dpi)};
}

}  // namespace tw::shell
