// The archive's fixed time texts, which sort as they read, and the instrument's minute count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

namespace tw::archive {

std::string MinuteText(const LocalDateTime& t);  // "yyyy-mm-dd hh:mm"
std::string SecondText(const LocalDateTime& t);  // "yyyy-mm-dd hh:mm:ss"
// A SecondText back; nullopt for any other text.
std::optional<LocalDateTime> ParseSecondText(std::string_view text);

// Minutes since 2000-01-01 00:00, the instrument's count, of `t` (seconds dropped).
int64_t InstrumentMinutes(const LocalDateTime& t);

// A date typed as "yyyy-mm-dd" (an existing date); nullopt otherwise.
std::optional<LocalDateTime> ParseIsoDate(std::string_view text);

}  // namespace tw::archive
