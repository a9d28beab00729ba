/*
 * Hashes and verifies access passwords with libsodium. Every call works on an upper-cased copy of
 * the typed text and wipes that copy afterwards. SodiumReady initialises the library once for all
 * threads; if that failed, hashing and verifying always fail.
 */
#include "shell/core/Password.h"

#include <sodium.h>

#include <mutex>

namespace tw {
namespace {

bool SodiumReady() {
    static std::once_flag once;
    static bool ready = false;
    // call_once runs sodium_init once even when several threads call at the same time, and a
    // failed start is remembered and never retried.
    std::call_once(once, [] { ready = sodium_init() >= 0; });
    return ready;
}

// Only the bytes a to z change, so letters outside ASCII and the bytes of multi-byte UTF-8
// characters keep their case.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string UpperCasePassword(std::string_view typed) {
    std::string upper(typed);
    for (char& c : upper) c = UpperAscii(c);
    return upper;
}

void WipeString(std::string& text) {
    // clear alone would leave the characters in the buffer, so they are zeroed first.
    if (!text.empty()) sodium_memzero(text.data(), text.size());
    text.clear();
}

std::optional<std::string> HashPassword(std::string_view typed) {
    if (!SodiumReady()) return std::nullopt;
    std::string upper = UpperCasePassword(typed);
    char hash[crypto_pwhash_STRBYTES];
    const int rc =
        crypto_pwhash_str(hash, upper.data(), upper.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE);
    // The copy is wiped before rc is checked, so it is wiped on the failure path too.
    WipeString(upper);
    if (rc != 0) return std::nullopt;
    return std::string(hash);
}

bool VerifyPassword(std::string_view typed, const std::string& hash) {
    // crypto_pwhash_str writes its string, NUL included, within crypto_pwhash_STRBYTES, so a
    // longer string cannot be one of its hashes and is rejected without calling the verifier.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES || !SodiumReady()) return false;
    std::string upper = UpperCasePassword(typed);
    const bool ok = crypto_pwhash_str_verify(hash.c_str(), upper.data(), upper.size()) == 0;
    WipeString(upper);
    return ok;
}

int AccessLevelForPassword(std::string_view typed, const std::string& level1Hash,
                           const std::string& level2Hash) {
    // If both levels share a password, the level-1 check wins and 1 is returned.
    if (VerifyPassword(typed, level1Hash)) return 1;
    if (VerifyPassword(typed, level2Hash)) return 2;
    return 0;
}

}  // namespace tw
