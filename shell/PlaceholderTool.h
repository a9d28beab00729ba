// A stand-in for a tool window that is not built yet: docks like the real one and says so.
#pragma once

#include "shell/ToolWindow.h"

namespace tw::shell {

class PlaceholderTool : public ToolWindow {
    Q_OBJECT
public:
    PlaceholderTool(const QString& caption, QSize designedOuter, QWidget* parent = nullptr);
    int AccessLevel() const { return accessLevel_; }
    void SetAccessLevel(int level) override { accessLevel_ = level; }

private:
    int accessLevel_ = 0;
};

}  // namespace tw::shell
