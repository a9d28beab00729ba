/*
 * Builds a tool window that shows only its caption above a fixed notice, centred in a vertical
 * layout, and then sizes itself from the designed outer size with FitFormToScreen.
 */
#include "shell/PlaceholderTool.h"

#include <QLabel>
#include <QVBoxLayout>

#include "shell/FitFormToScreen.h"

namespace tw::shell {

PlaceholderTool::PlaceholderTool(const QString& caption, QSize designedOuter, QWidget* parent)
    : ToolWindow(parent) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(caption + "\n\nThis tool window is not available in this build.",
                             this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    FitFormToScreen(this, {{designedOuter.width(), designedOuter.height()}, true, true});
}

}  // namespace tw::shell
