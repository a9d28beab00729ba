// The diagnostic log: the last lines of the link's log, kept in memory whether or not the log
// panel shows them, and the text of the file Help > Save diagnostic log writes from them
// together with the program's version, the box state and the settings in effect. The file is
// meant to be sent to support, so it never holds a password hash.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Settings.h"

namespace tw::shell {

// How many lines the main window keeps, and how long one kept line may be (in bytes).
inline constexpr std::size_t kKeptLogLines = 500;
inline constexpr std::size_t kKeptLogLineBytes = 4096;

// The line itself when it has at most maxBytes bytes; else its start (cut at a UTF-8 character
// boundary) followed by a marker that gives the original length, the whole at most maxBytes
// long. A maxBytes too small for the marker gives the bare marker cut to maxBytes.
std::string BoundLogLine(std::string_view line, std::size_t maxBytes);

// The time stamp of a kept line: "hh:nn:ss.zzz", whatever the user's time format is.
std::string LogStamp(const LocalDateTime& t);

// A ring of the last `capacity` lines, each bounded by BoundLogLine.
class LogRing {
  public:
    explicit LogRing(std::size_t capacity = kKeptLogLines,
                     std::size_t maxLineBytes = kKeptLogLineBytes);

    // Keeps "<stamp>  <line>"; the oldest line goes when the ring is full.
    void Add(std::string_view stamp, std::string_view line);
    // The kept lines, oldest first.
    std::vector<std::string> Lines() const;
    std::size_t Size() const { return lines_.size(); }
    // Lines that were added but pushed out again by newer ones.
    std::size_t Dropped() const { return dropped_; }

  private:
    std::size_t capacity_;
    std::size_t maxLineBytes_;
    std::vector<std::string> lines_;
    std::size_t oldest_ = 0;  // index of the oldest line once the ring is full
    std::size_t dropped_ = 0;
};

// What the diagnostic file reports. Texts that need the window system (the operating system's
// name, the status bar's box text) come in as plain text.
struct DiagnosticReport {
    std::string programName;     // "Tarnwick Interface"
    std::string programVersion;  // "1.2.0.17"
    LocalDateTime now;
    std::string operatingSystem;
    std::string boxState;        // as the status bar shows it: backend and device, or why none
    std::string boxDescription;  // the USB description the box is searched by
    ProgramSettings settings;
    std::string settingsPath;
    std::vector<std::string> logLines;  // oldest first
    std::size_t droppedLines = 0;       // older lines that were not kept
};

// The file's text (UTF-8, "\n" line ends). Of the passwords only whether a hash is configured
// is written; a configured hash that turns up in a log line is replaced there too.
std::string DiagnosticLogText(const DiagnosticReport& report);

// "tarnwick-diagnostic-yyyymmdd-hhnnss.txt" for the given time.
std::string DiagnosticLogFileName(const LocalDateTime& now);

}  // namespace tw::shell
