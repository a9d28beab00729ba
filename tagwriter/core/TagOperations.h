// Reading and writing the ID tag on the interface box: the box requests ReadTag ('R') and
// WriteTag ('W'), the log lines after each, and what the tag writer shows afterwards. A failed
// request gives its message and the operation goes on as after a success, so the caller can show
// the message and then what came back. Nothing here shows anything.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "link/Link.h"
#include "tagwriter/core/TagText.h"

namespace tw::tagwriter {

inline constexpr uint8_t kReadTagCommand = 'R';
inline constexpr uint8_t kWriteTagCommand = 'W';

struct TagReadOutcome {
    bool ok = false;
    std::string message;  // kErrorReadingTag when the request failed
    std::string tagText;  // the 30 bytes as read (zero bytes where the reply carried fewer)
    TagKind kind = TagKind::Unknown;
    std::string text;  // what the field shows, UTF-8

    // The radio button to check: a tag of unknown kind is shown as a name.
    TagKind SelectedKind() const { return kind == TagKind::Unknown ? TagKind::Name : kind; }
};

struct TagWriteOutcome {
    bool ok = false;
    std::string message;  // kErrorWritingTag when the request failed
};

// Runs ReadTag and logs the exchange.
TagReadOutcome ReadTag(BoxLink& link);

// Runs WriteTag with `tagBytes` (as BuildTagText gives them) and logs the exchange. More than
// kTagLength bytes are refused unsent.
TagWriteOutcome WriteTagBytes(BoxLink& link, std::string_view tagBytes);

// A whole write as the tag writer does it: check and build the text for the kind, write it,
// then read the tag back. Nothing is sent when the text is refused.
struct TagWriteResult {
    std::string refusal;  // why nothing was sent; empty when the write was attempted
    std::string written;  // the bytes sent
    TagWriteOutcome write;
    std::optional<TagReadOutcome> readBack;

    // The read-back succeeded and shows the kind and text that were written.
    bool TagHoldsWritten() const;
};
TagWriteResult WriteTagAndReadBack(BoxLink& link, TagKind kind, std::string_view fieldText);

}  // namespace tw::tagwriter
