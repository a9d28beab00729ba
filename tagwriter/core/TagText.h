// The text an ID tag holds and how the tag writer reads and builds it. A tag holds 30 one-byte
// characters (Windows-1252). Its first two characters give its kind: "N:" a firefighter's name,
// "P:" a team or truck, "B:" a base station. A base-station tag carries a 24-bit number as bytes:
// "B:", L, " ", H, M, L and spaces up to 30 characters (H, M, L its high, middle and low byte).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tw::tagwriter {

inline constexpr size_t kTagLength = 30;
inline constexpr size_t kNameLimit = 18;
inline constexpr size_t kTeamLimit = 10;
inline constexpr size_t kBaseIdDigits = 8;
inline constexpr uint32_t kBaseIdMax = 0xFFFFFF;

inline constexpr std::string_view kNamePrefix = "N:";
inline constexpr std::string_view kTeamPrefix = "P:";
inline constexpr std::string_view kBasePrefix = "B:";

// Messages of the tag writer.
inline constexpr const char* kErrorReadingTag = "Error reading TAG.";
inline constexpr const char* kErrorWritingTag = "Error writing TAG.";
inline constexpr const char* kNoDataToWrite = "No data to write.";
inline constexpr const char* kBaseIdNotEightDigits =
    "6791: The Base-ID must consist of eight numbers.";
inline constexpr const char* kBaseIdOutOfRange =
    "The Base-ID must be a number from 00000000 to 16777215.";

// The kinds of tag. Unknown: the text starts with none of the three prefixes.
enum class TagKind { Name, Team, BaseStation, Unknown };

// "Name", "Team / Truck", "Base station" (the radio buttons' captions) or "Unknown".
const char* TagKindText(TagKind kind);

// How many characters the field takes for a kind: 18 for a name (and a tag of unknown kind, which
// is shown as one), 10 for a team or truck, 8 digits for a base station.
size_t FieldLimit(TagKind kind);

// The tag text of a ReadTag reply: its first 30 bytes, zero bytes where it carried fewer.
std::string TagTextFromReply(const uint8_t* data, int32_t count);

// The kind by the first two characters.
TagKind KindOfTag(std::string_view tagText);

// The text without leading and trailing spaces and control characters (bytes up to 0x20).
std::string_view TrimTagText(std::string_view text);

// What a tag shows: its kind and the text of the field, in Windows-1252 bytes. The prefix of a
// name or team tag is removed; a base-station tag shows its number as eight digits; a tag of
// unknown kind shows its whole text. The text is trimmed.
struct TagContent {
    TagKind kind = TagKind::Unknown;
    std::string text;
    friend bool operator==(const TagContent&, const TagContent&) = default;
};
TagContent DecodeTag(std::string_view tagText);

// A tag in words, for the status bar (the text as the field shows it, UTF-8): name tag "JOHN",
// team / truck tag "ENGINE 7", base station tag 00012345, tag "XYZ" of no known kind, blank tag.
std::string DescribeTag(TagKind kind, std::string_view fieldText);

// The 30-character base-station tag for an ID of 0 to kBaseIdMax.
std::string EncodeBaseStation(uint32_t id);
// The ID of a base-station tag: characters 5 to 7 (counted from 1), high byte first. Missing
// characters count as zero bytes.
uint32_t BaseStationId(std::string_view tagText);
// The ID as eight decimal digits with leading zeros.
std::string FormatBaseId(uint32_t id);

// The bytes to write for the text typed for a kind (UTF-8), or why nothing can be written.
// Checks, in this order: empty text; for a base station exactly eight characters, then eight
// decimal digits no greater than kBaseIdMax; for a name or team a text the code page can hold,
// without control characters, within the kind's limit.
struct TagWriteText {
    std::string bytes;  // Windows-1252, the prefix included
    std::string error;  // the message to show; empty when `bytes` can be written
    bool ok() const { return error.empty(); }
};
TagWriteText BuildTagText(TagKind kind, std::string_view fieldText);

}  // namespace tw::tagwriter
