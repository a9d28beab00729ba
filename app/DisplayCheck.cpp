/*
 * Decides from environment variables, read through an EnvironmentReader, whether a window can be
 * shown; ProcessEnvironment supplies the std::getenv reader that main passes in.
 */
#include "app/DisplayCheck.h"

#include <cstdlib>

namespace tw::app {

namespace {

bool IsSet(const EnvironmentReader& env, const char* name) {
    const char* value = env(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

EnvironmentReader ProcessEnvironment() {
    return [](const char* name) -> const char* { return std::getenv(name); };
}

bool HasDisplay(const EnvironmentReader& env) {
    return IsSet(env, "QT_QPA_PLATFORM") || IsSet(env, "DISPLAY") || IsSet(env, "WAYLAND_DISPLAY");
}

std::optional<std::string> NoDisplayMessage(const EnvironmentReader& env) {
#if defined(_WIN32) || defined(__APPLE__)
    (void)env;
    return std::nullopt;
#else
    if (HasDisplay(env)) return std::nullopt;
    return std::string(
        "tarnwick: no desktop session found (neither DISPLAY nor WAYLAND_DISPLAY is set); run it "
        "in a desktop session, or choose a Qt platform with QT_QPA_PLATFORM");
#endif
}

}  // namespace tw::app
