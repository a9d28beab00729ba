// What an instrument action ended with, and which message the caller has to show. The core never
// shows anything itself: the window shows the text in its message dialog, the command line prints
// it on stderr.
#pragma once

#include <string>

namespace tw::instrument {

enum class MessageKind {
    None,         // nothing to show
    Error,        // error box with an OK button
    Information,  // information box with an OK button
};

struct Outcome {
    bool ok = true;
    MessageKind kind = MessageKind::None;
    std::string message;  // exact text to show; empty when kind is None

    static Outcome Success() { return {}; }
    static Outcome Failure(MessageKind kind, std::string text) {
        return {false, kind, std::move(text)};
    }
    // A failure the window reports through the debug log only.
    static Outcome SilentFailure() { return {false, MessageKind::None, {}}; }
    bool HasMessage() const { return kind != MessageKind::None; }
};

// The fixed texts the instrument window shows.
inline constexpr const char* kCommunicationError = "Communication Error.";
// Two lines separated by a single carriage return.
inline const std::string kNoInstrumentIdText =
    std::string("No Instr. ID.") + "\r" + "Please execute \"Read Settings\"";
inline const std::string kNoSettingsReadText =
    std::string("No settings read.") + "\r" + "Please execute \"Read Settings\"";

inline Outcome CommunicationFailure() {
    return Outcome::Failure(MessageKind::Error, kCommunicationError);
}

}  // namespace tw::instrument
