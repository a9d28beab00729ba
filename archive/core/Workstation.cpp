/*
 * Reads the computer's host name and the process's user name through the Windows API or POSIX
 * calls, and answers "unknown" when these give nothing usable.
 */
#include "archive/core/Workstation.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace tw::archive {

std::string WorkstationName() {
#ifdef _WIN32
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    // Goes in as the buffer's size and comes back as the number of characters copied, without the
    // terminating null.
    DWORD size = sizeof name;
    if (GetComputerNameA(name, &size) && size > 0) return std::string(name, size);
#else
    char name[256] = {};
    // Passing one byte less than the buffer keeps its last byte zero, so the text is ended even
    // when a long name is cut off.
    if (gethostname(name, sizeof name - 1) == 0 && name[0] != '\0') return name;
#endif
    return "unknown";
}

std::string OperatingSystemUser() {
#ifdef _WIN32
    char name[257] = {};
    DWORD size = sizeof name;
    // Here the size that comes back counts the terminating null, hence size - 1.
    if (GetUserNameA(name, &size) && size > 1) return std::string(name, size - 1);
#else
    // The account the process runs as, not what the environment claims.
    if (const passwd* pw = getpwuid(geteuid()); pw != nullptr && pw->pw_name != nullptr) {
        return pw->pw_name;
    }
    // The environment is read only when the account has no passwd entry.
    if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0') return user;
#endif
    return "unknown";
}

}  // namespace tw::archive
