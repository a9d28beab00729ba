// The application object that Qt's fonts and painting need when a command of tarnwick-cli draws
// (chart, the incident report). Without a display (a server, a CI job) the offscreen platform
// serves, unless the user picked a platform. Qt's own warnings become messages of the command.
#pragma once

#include <QGuiApplication>
#include <iosfwd>
#include <memory>
#include <string>

namespace tw::cli {

class GuiContext {
  public:
    // `command` and `err` say Qt's warnings while the context lives.
    GuiContext(const std::string& command, std::ostream& err);
    ~GuiContext();
    GuiContext(const GuiContext&) = delete;
    GuiContext& operator=(const GuiContext&) = delete;

  private:
    int argc_ = 1;
    char name_[16] = "tarnwick-cli";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
    QtMessageHandler previousHandler_ = nullptr;
};

}  // namespace tw::cli
