// Access passwords: only Argon2id hash strings are stored (libsodium's crypto_pwhash_str); the
// typed text is upper-cased first, so typing is case-insensitive. No password is built in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tw {

// The typed text as it is hashed and verified: ASCII letters upper-cased, other bytes kept.
std::string UpperCasePassword(std::string_view typed);

// The hash string of the upper-cased text, or nullopt when hashing failed (out of memory).
std::optional<std::string> HashPassword(std::string_view typed);

// True when the upper-cased text matches the hash string. An empty or malformed hash never
// matches.
bool VerifyPassword(std::string_view typed, const std::string& hash);

// The access level a typed password grants: 1 when it matches the level-1 hash (tried first),
// else 2 when it matches the level-2 hash, else 0.
int AccessLevelForPassword(std::string_view typed, const std::string& level1Hash,
                           const std::string& level2Hash);

// Overwrites a string's characters before it is released.
void WipeString(std::string& text);

}  // namespace tw
