/*
 * Converts between the 30 bytes an ID tag holds and the text the tag writer shows or writes. For
 * reading, TagTextFromReply pads a reader reply to 30 bytes, KindOfTag picks the kind from the
 * first two bytes, and DecodeTag removes the prefix and trims, or turns the base-station bytes
 * into eight digits through BaseStationId and FormatBaseId. For writing, BuildTagText checks the
 * typed UTF-8 text. It encodes names and teams to Windows-1252 through CheckedTextBytes and
 * base-station IDs through EncodeBaseStation, and returns either the bytes or a message to show.
 * All functions are free and keep no state between calls.
 */
#include "tagwriter/core/TagText.h"

#include <algorithm>
#include <cstdio>

#include "tagwriter/core/TagCharset.h"

namespace tw::tagwriter {
namespace {

// Positions (from 0) of the base-station bytes.
constexpr size_t kBaseLowFirst = 2;
// The low byte is written twice, at index 2 and at index 6. BaseStationId reads only indexes 4 to
// 6, so the copy at index 2 is never read back.
constexpr size_t kBaseHigh = 4;
constexpr size_t kBaseMiddle = 5;
constexpr size_t kBaseLow = 6;

// The cast to uint8_t matters: Windows-1252 letters such as 0xE9 are negative as a signed char and
// would otherwise count as trimmed.
bool IsTrimmed(char c) { return static_cast<uint8_t>(c) <= 0x20; }

bool AllDigits(std::string_view s) {
    // An empty view gives true, so callers must check the length separately, as BuildTagText does.
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The message for a name or team text that cannot be written, or empty.
std::string CheckedTextBytes(TagKind kind, std::string_view fieldText, std::string& bytes) {
    // `bytes` is assigned only when the returned message is empty. The limit is checked against
    // the encoded bytes, one per character: "ÄRZT" is 5 UTF-8 bytes but 4 tag bytes.
    const Cp1252Encoding enc = Utf8ToTagBytes(fieldText);
    switch (enc.status) {
        case Cp1252Encoding::Status::Ok:
            break;
        case Cp1252Encoding::Status::InvalidUtf8:
            return "The tag text is not valid UTF-8.";
        case Cp1252Encoding::Status::NotInCodePage:
            return "A tag cannot hold the character \"" + enc.offending +
                   "\": tags hold Western European (Windows-1252) characters only.";
        case Cp1252Encoding::Status::ControlCharacter: {
            char code[16];
            // The code is printed as at least four upper-case hex digits, so an escape character
            // 0x1B gives "U+001B". Sixteen bytes hold any 32-bit value.
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(enc.offendingCode));
            return std::string("A tag text cannot hold control characters (") + code + ").";
        }
    }
    // With kind Name the limit is 18 bytes; every other kind that reaches here (Team) gets 10.
    const size_t limit = kind == TagKind::Name ? kNameLimit : kTeamLimit;
    if (enc.bytes.size() > limit) {
        const std::string what = kind == TagKind::Name ? "A name" : "A team or truck text";
        return what + " can have at most " + std::to_string(limit) + " characters; this one has " +
               std::to_string(enc.bytes.size()) + ".";
    }
    bytes = enc.bytes;
    return {};
}

}  // namespace

// Unknown, and any value outside the enum, falls out of the switch to the final return.
const char* TagKindText(TagKind kind) {
    switch (kind) {
        case TagKind::Name:
            return "Name";
        case TagKind::Team:
            return "Team / Truck";
        case TagKind::BaseStation:
            return "Base station";
        case TagKind::Unknown:
            break;
    }
    return "Unknown";
}

// Name and team texts are quoted; a base-station number is not. An Unknown kind with empty text
// reads "blank tag".
std::string DescribeTag(TagKind kind, std::string_view fieldText) {
    const std::string quoted = "\"" + std::string(fieldText) + "\"";
    switch (kind) {
        case TagKind::Name:
            return "name tag " + quoted;
        case TagKind::Team:
            return "team / truck tag " + quoted;
        case TagKind::BaseStation:
            return "base station tag " + std::string(fieldText);
        case TagKind::Unknown:
            break;
    }
    if (fieldText.empty()) return "blank tag";
    return "tag " + quoted + " of no known kind";
}

// Name and Unknown both fall through to the name limit of 18, because a tag of unknown kind is
// shown as a name.
size_t FieldLimit(TagKind kind) {
    switch (kind) {
        case TagKind::Team:
            return kTeamLimit;
        case TagKind::BaseStation:
            return kBaseIdDigits;
        case TagKind::Name:
        case TagKind::Unknown:
            break;
    }
    return kNameLimit;
}

// A zero or negative count gives 30 zero bytes. A count of 12 copies 12 bytes and leaves 18 zero
// bytes. Counts above 30 are cut to 30.
std::string TagTextFromReply(const uint8_t* data, int32_t count) {
    std::string text(kTagLength, '\0');
    const size_t n = count > 0 ? std::min(static_cast<size_t>(count), kTagLength) : 0;
    std::copy(data, data + n, text.begin());
    return text;
}

TagKind KindOfTag(std::string_view tagText) {
    // substr clips to the text's length, so a text shorter than two characters matches no prefix
    // and is Unknown.
    const std::string_view prefix = tagText.substr(0, 2);
    if (prefix == kTeamPrefix) return TagKind::Team;
    if (prefix == kNamePrefix) return TagKind::Name;
    if (prefix == kBasePrefix) return TagKind::BaseStation;
    return TagKind::Unknown;
}

// The result is a view into `text`, so the caller's string must outlive it. The zero padding from
// TagTextFromReply is removed, because '\0' is at most 0x20.
std::string_view TrimTagText(std::string_view text) {
    while (!text.empty() && IsTrimmed(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsTrimmed(text.back())) text.remove_suffix(1);
    return text;
}

// For a base-station tag only the three ID bytes are used. Bytes 0x00, 0x30, 0x39 at indexes 4 to
// 6 give 0x3039 = 12345, shown as "00012345".
TagContent DecodeTag(std::string_view tagText) {
    TagContent content;
    content.kind = KindOfTag(tagText);
    switch (content.kind) {
        case TagKind::Name:
        case TagKind::Team:
            content.text = std::string(TrimTagText(tagText.substr(2)));
            break;
        case TagKind::BaseStation:
            content.text = FormatBaseId(BaseStationId(tagText));
            break;
        case TagKind::Unknown:
            content.text = std::string(TrimTagText(tagText));
            break;
    }
    return content;
}

// The text starts as 30 spaces, so index 3 and everything after index 6 stay spaces. The masks
// drop any bits above 24. For example, 12345 = 0x003039 puts 0x39 at indexes 2 and 6, 0x00 at 4
// and 0x30 at 5.
std::string EncodeBaseStation(uint32_t id) {
    std::string text(kTagLength, ' ');
    text.replace(0, kBasePrefix.size(), kBasePrefix);
    const char high = static_cast<char>((id >> 16) & 0xFF);
    const char middle = static_cast<char>((id >> 8) & 0xFF);
    const char low = static_cast<char>(id & 0xFF);
    text[kBaseLowFirst] = low;
    text[kBaseHigh] = high;
    text[kBaseMiddle] = middle;
    text[kBaseLow] = low;
    return text;
}

// A byte past the end counts as 0. The cast to uint8_t keeps a byte such as 0xFF from
// sign-extending into the upper bits, so the result is never above 0xFFFFFF.
uint32_t BaseStationId(std::string_view tagText) {
    const auto byteAt = [&](size_t i) -> uint32_t {
        return i < tagText.size() ? static_cast<uint8_t>(tagText[i]) : 0;
    };
    return byteAt(kBaseHigh) << 16 | byteAt(kBaseMiddle) << 8 | byteAt(kBaseLow);
}

// Zero-pads to eight digits, which is enough for every 24-bit value (at most 16777215). A larger
// id would print more digits.
std::string FormatBaseId(uint32_t id) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08u", static_cast<unsigned>(id));
    return digits;
}

// Empty text is refused before the kind is looked at, so even an Unknown kind with no text gets
// "No data to write."
TagWriteText BuildTagText(TagKind kind, std::string_view fieldText) {
    TagWriteText result;
    if (fieldText.empty()) {
        result.error = kNoDataToWrite;
        return result;
    }
    switch (kind) {
        case TagKind::Name:
        case TagKind::Team: {
            std::string bytes;
            result.error = CheckedTextBytes(kind, fieldText, bytes);
            if (result.ok()) {
                // The bytes are the prefix plus at most 18 encoded bytes. Unlike a base-station
                // tag, they are not padded to 30.
                result.bytes = std::string(kind == TagKind::Name ? kNamePrefix : kTeamPrefix);
                result.bytes += bytes;
            }
            break;
        }
        case TagKind::BaseStation: {
            // Utf8Length counts characters, not bytes. Eight characters of which some take several
            // bytes pass this check, and then fail the byte-size test below with the out-of-range
            // message. "1234567" gets the eight-digits message; "16777216" gets the range message.
            if (Utf8Length(fieldText) != kBaseIdDigits) {
                result.error = kBaseIdNotEightDigits;
                break;
            }
            // Eight characters that are no number (the field's mask lets "-" through), or a
            // number that three bytes cannot carry, would put wrong bytes on the tag.
            if (fieldText.size() != kBaseIdDigits || !AllDigits(fieldText) ||
                std::stoul(std::string(fieldText)) > kBaseIdMax) {
                result.error = kBaseIdOutOfRange;
                break;
            }
            // Parsing again is sound: the text is eight decimal digits no greater than kBaseIdMax,
            // so stoul cannot throw and the cast to uint32_t loses nothing.
            result.bytes =
                EncodeBaseStation(static_cast<uint32_t>(std::stoul(std::string(fieldText))));
            break;
        }
        case TagKind::Unknown:
            // Here `bytes` stays empty; only the message is set.
            result.error = "Choose the kind of tag to write: Name, Team / Truck or Base station.";
            break;
    }
    return result;
}

}  // namespace tw::tagwriter
