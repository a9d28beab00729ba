// When a DataLog file was downloaded, by the workstation's clock: from the file's name
// (SERIAL_yyyymmdd_hhnn, as the download names it) or from the date and time texts of its header.
// The archive records it with each download; the incident review compares it with the
// instrument's own clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/DateTime.h"

namespace tw::viewer {

struct DataLog;

// From the file's name: the last "_yyyymmdd_hhnn" that the end of the name, a '_' or a '.'
// follows (so a numbered "_2" and any extension are allowed).
std::optional<LocalDateTime> DownloadTimeFromName(const std::string& fileName);
// From the header's date (year first, or day first; month first when the separator is '/' and
// that gives a date; a two-digit year is refused) and time ("hh:nn") texts.
std::optional<LocalDateTime> DownloadTimeFromHeader(const std::string& date,
                                                    const std::string& time);
// The download time of a DataLog file named `fileName` in minutes since 2000-01-01 00:00: from
// its name, else from its header; nullopt when neither tells.
std::optional<int64_t> DownloadMinutes(const std::string& fileName, const DataLog& log);

// Minutes since 2000-01-01 00:00 of `t` (the inverse of InstrumentTime).
int64_t MinutesSince2000(const LocalDateTime& t);

}  // namespace tw::viewer
