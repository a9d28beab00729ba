#include "cli/GuiContext.h"

#include <QCoreApplication>
#include <ostream>

#include "cli/Messages.h"

namespace tw::cli {
namespace {

// Where Qt's warnings go while a context lives (one command runs at a time).
std::string gCommand;
std::ostream* gErr = nullptr;

void SayQtMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // Qt's debug and info lines are for Qt's developers, not for the user of a command.
    if (type == QtDebugMsg || type == QtInfoMsg || gErr == nullptr) return;
    MessageLines(*gErr, gCommand, text.toStdString());
}

}  // namespace

GuiContext::GuiContext(const std::string& command, std::ostream& err) {
    gCommand = command;
    gErr = &err;
    previousHandler_ = qInstallMessageHandler(SayQtMessage);
    if (QCoreApplication::instance() != nullptr) return;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
#endif
    app_ = std::make_unique<QGuiApplication>(argc_, argv_);
}

GuiContext::~GuiContext() {
    app_.reset();
    qInstallMessageHandler(previousHandler_);
    gErr = nullptr;
}

}  // namespace tw::cli
