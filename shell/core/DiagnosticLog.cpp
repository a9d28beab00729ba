/*
 * Bounds, stamps and keeps log lines, and assembles the text of the diagnostic file. LogRing::Add
 * cuts each line with BoundLogLine and then prefixes the stamp, so the stamp never counts toward
 * the byte bound. Until the ring is full it appends; after that it overwrites the slot at oldest_
 * and advances oldest_. Lines unrolls the ring from oldest_, and DiagnosticLogText writes those
 * lines after the header and settings. It redacts configured hashes in a copy of each line, so the
 * report itself is left unchanged.
 */
#include "shell/core/DiagnosticLog.h"

#include "platform/DateFormat.h"

namespace tw::shell {

namespace {

// Fixed formats, so that a file reads the same whatever the user's date settings are.
std::string Format(std::string_view pattern, const LocalDateTime& t) {
    return FormatDateTime(pattern, t, FormatSettings{});
}

// UTF-8 continuation bytes have the bit pattern 10xxxxxx, and masking with 0xC0 leaves 0x80 for
// them alone; lead bytes and ASCII bytes give other values.
bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Replaces every occurrence of `secret` in `text`.
void Redact(std::string& text, const std::string& secret, std::string_view replacement) {
    if (secret.empty()) return;
    // The next search starts after the inserted replacement, so text the replacement itself
    // produced is never searched again. A secret that occurs inside the replacement therefore
    // cannot make the loop run forever.
    for (std::size_t at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + replacement.size())) {
        text.replace(at, secret.size(), replacement);
    }
}

const char* Configured(const std::string& hash) {
    return hash.empty() ? "not configured" : "configured";
}

}  // namespace

std::string BoundLogLine(std::string_view line, std::size_t maxBytes) {
    if (line.size() <= maxBytes) return std::string(line);
    const std::string marker = " [... cut, " + std::to_string(line.size()) + " bytes in all]";
    // With this bound no byte of the line survives, only the start of the marker.
    if (marker.size() >= maxBytes) return marker.substr(0, maxBytes);
    // Example: a 5000-byte line with maxBytes 4096 gets the 29-byte marker " [... cut, 5000 bytes
    // in all]", so keep starts at 4067 before the step back below.
    std::size_t keep = maxBytes - marker.size();
    // A character whose bytes straddle the cut goes entirely, so the text stays valid UTF-8.
    while (keep > 0 && IsUtf8Continuation(line[keep])) --keep;
    return std::string(line.substr(0, keep)) + marker;
}

LogRing::LogRing(std::size_t capacity, std::size_t maxLineBytes)
    : capacity_(capacity), maxLineBytes_(maxLineBytes) {
    lines_.reserve(capacity_);
}

void LogRing::Add(std::string_view stamp, std::string_view line) {
    // A zero-capacity ring stores nothing and counts every line as dropped; returning here also
    // avoids the modulo by zero further down.
    if (capacity_ == 0) {
        ++dropped_;
        return;
    }
    std::string kept = BoundLogLine(line, maxLineBytes_);
    // The stamp and two spaces go in after bounding, so a kept line can be that much longer than
    // maxLineBytes_.
    kept.insert(0, std::string(stamp) + "  ");
    if (lines_.size() < capacity_) {
        lines_.push_back(std::move(kept));
        return;
    }
    // Example with capacity 3: after a, b, c, d the vector holds d, b, c with oldest_ 1, and Lines
    // returns b, c, d.
    lines_[oldest_] = std::move(kept);
    oldest_ = (oldest_ + 1) % capacity_;
    ++dropped_;
}

std::vector<std::string> LogRing::Lines() const {
    std::vector<std::string> ordered;
    ordered.reserve(lines_.size());
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // Before the ring fills, oldest_ is still 0 and this reads the lines in insertion order.
        // An empty ring skips the loop, so the modulo never divides by zero.
        ordered.push_back(lines_[(oldest_ + i) % lines_.size()]);
    }
    return ordered;
}

std::string LogStamp(const LocalDateTime& t) { return Format("hh:nn:ss.zzz", t); }

std::string DiagnosticLogText(const DiagnosticReport& r) {
    const ProgramSettings& s = r.settings;
    std::string text;
    text += r.programName + " diagnostic log\n";
    text += "Program: " + r.programName + " " + r.programVersion + "\n";
    text += "Written: " + Format("yyyy-mm-dd hh:nn:ss", r.now) + "\n";
    text += "Operating system: " + r.operatingSystem + "\n";
    text += "Box state: " + r.boxState + "\n";
    text += "Box description: " + r.boxDescription + "\n";
    text += "\n";
    text += "Settings file: " + r.settingsPath + "\n";
    text += "[Settings]\n";
    text += std::string("Debug: ") + (s.debug ? "on" : "off") + "\n";
    text += "Version: " + std::to_string(s.version) + "\n";
    // Integer division truncates, so 2500 ms is written as "2 s".
    text += "ReadTimeout: " + std::to_string(s.readTimeoutMs / 1000) + " s\n";
    text += "ReadPageCount: " + std::to_string(s.readPageCount) + "\n";
    text += "[Access]\n";
    text += std::string("PasswordLevel1: ") + Configured(s.passwordLevel1Hash) + "\n";
    text += std::string("PasswordLevel2: ") + Configured(s.passwordLevel2Hash) + "\n";
    text += "\n";

    // The count is that of the report's lines, which need not be the ring's current size.
    text += "Log: " + std::to_string(r.logLines.size()) + " lines";
    if (r.droppedLines > 0) {
        text += " (" + std::to_string(r.droppedLines) + " earlier lines were not kept)";
    }
    text += "\n";
    // The line is taken by value, so the redaction changes only this copy and not the report.
    for (std::string line : r.logLines) {
        // Nothing logs a hash today; this keeps it so should a line ever carry one.
        Redact(line, s.passwordLevel1Hash, "[password hash]");
        Redact(line, s.passwordLevel2Hash, "[password hash]");
        text += line;
        text += "\n";
    }
    return text;
}

// The name has a resolution of one second, so two saves in the same second give the same name.
std::string DiagnosticLogFileName(const LocalDateTime& now) {
    return "tarnwick-diagnostic-" + Format("yyyymmdd-hhnnss", now) + ".txt";
}

}  // namespace tw::shell
