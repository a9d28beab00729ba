// The exit status of tarnwick-cli's commands.
#pragma once

namespace tw::cli {

inline constexpr int kExitOk = 0;
// The interface box, the instrument or a file failed, or the user cancelled at a question.
inline constexpr int kExitFailure = 1;
// Wrong usage, or a refusal the command line can settle: access level, --yes, --force.
inline constexpr int kExitUsage = 2;

}  // namespace tw::cli
