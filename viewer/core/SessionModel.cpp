/*
 * Builds the texts that lists and tables show for a decoded Session, and fills a SessionModel from
 * file bytes. The model runs three separate decodes over the same DataLog: the settings area, the
 * record area and the first name tag scan. Both constructors and a successful Load end in Decode,
 * so the cached results follow the log parsed last.
 */
#include "viewer/core/SessionModel.h"

#include "viewer/core/Cp1252.h"
#include "viewer/core/DateText.h"
#include "viewer/core/EventLog.h"

namespace tw::viewer {

std::string SessionStartText(const Session& s) {
    return DayMonthYearTime(InstrumentTime(s.startMinutes));
}

std::string SessionSortKeyText(const Session& s) { return SortKey(InstrumentTime(s.startMinutes)); }

std::string SessionCaption(const Session& s) {
    return SessionStartText(s) + " - " + std::to_string(s.duration) + " min.";
}

std::string SessionCaptionShown(const Session& s) {
    return ProgramDateTime(s.startMinutes) + " - " + std::to_string(s.duration) + " min.";
}

std::string SessionStartEventLine(const Session& s, const DataLog& log, EventDates dates) {
    return EventLine({s.startOffset, s.startMinutes, RecordKind::SessionStart}, log, dates);
}

std::string DisplayName(const std::string& storedName) {
    // Cuts at the first zero byte. When there is none, find returns npos and substr keeps the
    // whole string.
    std::string name = storedName.substr(0, storedName.find('\0'));
    const std::size_t last = name.find_last_not_of(' ');
    // When only blanks or nothing are left, find_last_not_of gives npos and the name is emptied.
    // For example, "AB  " keeps 2 characters.
    name.erase(last == std::string::npos ? 0 : last + 1);
    return Cp1252ToUtf8(name);
}

SessionModel::SessionModel(std::vector<uint8_t> fileBytes)
    : log_(ParseDataLog(std::move(fileBytes))) {
    Decode();
}

SessionModel::SessionModel(DataLog log) : log_(std::move(log)) { Decode(); }

bool SessionModel::Load(const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes;
    // On a read failure, log_ and the decoded data keep what they held before.
    if (!ReadDataLogFile(path, bytes, error)) return false;
    log_ = ParseDataLog(std::move(bytes));
    Decode();
    return true;
}

void SessionModel::Decode() {
    settings_ = ReadSettingsArea(log_);
    decoded_ = DecodeDataMemory(log_);
    firstNameTag_ = FindFirstNameTag(log_);
}

}  // namespace tw::viewer
