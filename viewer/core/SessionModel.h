// Everything the data memory viewer shows of one DataLog file, decoded once: the header
// labels, the session list, the session table, the event log and the hex dump. The viewer
// window and the command-line tool both read the file through this model.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "viewer/core/DataLog.h"
#include "viewer/core/EventLog.h"
#include "viewer/core/MinuteData.h"
#include "viewer/core/RecordDecoder.h"

namespace tw::viewer {

// Texts of a session as the session list and the session table show them.
std::string SessionCaption(const Session& s);      // "dd.mm.yyyy hh:mm - N min."
// The caption as the viewer window lists it: the start in the program's date format
// (ProgramDateTime), " - N min.".
std::string SessionCaptionShown(const Session& s);
std::string SessionSortKeyText(const Session& s);  // "yyyymmddhhmm" of the start
std::string SessionStartText(const Session& s);    // "dd.mm.yyyy hh:mm" of the start
// The event line of the session's start record (the session table's third column).
std::string SessionStartEventLine(const Session& s, const DataLog& log,
                                  EventDates dates = EventDates::Fixed);
// The name as a reader sees it: up to its first zero byte, trailing blanks removed, UTF-8.
std::string DisplayName(const std::string& storedName);

class SessionModel {
  public:
    SessionModel() = default;
    // Decodes the file contents (a DataLog file or a bare image).
    explicit SessionModel(std::vector<uint8_t> fileBytes);
    explicit SessionModel(DataLog log);
    // Reads and decodes a file; on failure (an unreadable or empty file) returns false with the
    // reason in `error`.
    bool Load(const std::string& path, std::string& error);

    const DataLog& Log() const { return log_; }
    const DecodedMemory& Decoded() const { return decoded_; }
    const SettingsArea& Settings() const { return settings_; }

    // Session list, in chronological order.
    const std::vector<Session>& Sessions() const { return decoded_.sessions; }
    std::size_t SessionCount() const { return decoded_.sessions.size(); }
    const Session& SessionAt(std::size_t i) const { return decoded_.sessions[i]; }

    // The name of the first name tag in the record area (as stored), empty without one; the
    // viewer shows it when there is no session.
    const std::string& FirstNameTag() const { return firstNameTag_; }

  private:
    void Decode();

    DataLog log_;
    DecodedMemory decoded_;
    SettingsArea settings_;
    std::string firstNameTag_;
};

}  // namespace tw::viewer
