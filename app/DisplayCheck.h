// Whether the desktop program can expect a display before Qt looks for one. Without a display
// (an SSH session, a server) Qt's platform plugin fails to load and aborts the process with a
// message about plugins, which tells a technician nothing; the program says so itself instead.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tw::app {

// Reads an environment variable: its value, or nullptr when it is not set.
using EnvironmentReader = std::function<const char*(const char* name)>;

// The process environment (std::getenv).
EnvironmentReader ProcessEnvironment();

// True when the window can be shown: a Qt platform is chosen (QT_QPA_PLATFORM) or an X or
// Wayland display is named (DISPLAY, WAYLAND_DISPLAY). A variable that is set but empty counts
// as not set.
bool HasDisplay(const EnvironmentReader& env);

// The one line (without line end) that explains a missing desktop session, or nothing when
// there is one. Windows and macOS always have a desktop for a program that a user starts, so
// there this is always nothing.
std::optional<std::string> NoDisplayMessage(const EnvironmentReader& env);

}  // namespace tw::app
