/*
 * Runs the box's read-tag and write-tag requests, each in a heap-allocated message record, and
 * logs every exchange whether it succeeded or not. A read decodes whatever reply bytes came back
 * into a kind and UTF-8 text. WriteTagAndReadBack chains the text check, the write and a read-back
 * into one result.
 */
#include "tagwriter/core/TagOperations.h"

#include <algorithm>
#include <memory>

#include "instrument/core/Commands.h"
#include "link/MsgRecord.h"
#include "tagwriter/core/TagCharset.h"

namespace tw::tagwriter {

TagReadOutcome ReadTag(BoxLink& link) {
    // The record holds three 10001-byte buffers: keep it off the stack.
    auto record = std::make_unique<TCQelMsgRecord>();
    record->Command = kReadTagCommand;
    record->PayloadCount = 0;
    TagReadOutcome outcome;
    outcome.ok = RunBoxRequest(link, *record);
    if (!outcome.ok) outcome.message = kErrorReadingTag;
    // Logging and decoding run even after a failure, so the caller shows the message and then
    // whatever the reply carried.
    instrument::LogMessage(link, *record);

    outcome.tagText = TagTextFromReply(record->DataBuf.data(), record->DataLen);
    const TagContent content = DecodeTag(outcome.tagText);
    outcome.kind = content.kind;
    outcome.text = TagBytesToUtf8(content.text);
    return outcome;
}

TagWriteOutcome WriteTagBytes(BoxLink& link, std::string_view tagBytes) {
    TagWriteOutcome outcome;
    // The length check comes before the record is built, so an over-long text is never sent, even
    // in part.
    if (tagBytes.size() > kTagLength) {
        // Never write a text cut short or beyond what a tag holds.
        outcome.message = "A tag holds at most 30 characters.";
        return outcome;
    }
    auto record = std::make_unique<TCQelMsgRecord>();
    record->Command = kWriteTagCommand;
    std::copy(tagBytes.begin(), tagBytes.end(), record->Payload.begin());
    record->PayloadCount = static_cast<uint8_t>(tagBytes.size());
    outcome.ok = RunBoxRequest(link, *record);
    if (!outcome.ok) outcome.message = kErrorWritingTag;
    instrument::LogMessage(link, *record);
    return outcome;
}

bool TagWriteResult::TagHoldsWritten() const {
    if (!readBack || !readBack->ok) return false;
    // Compares the decoded kind and text of both sides rather than raw bytes.
    return DecodeTag(readBack->tagText) == DecodeTag(written);
}

TagWriteResult WriteTagAndReadBack(BoxLink& link, TagKind kind, std::string_view fieldText) {
    TagWriteResult result;
    const TagWriteText text = BuildTagText(kind, fieldText);
    if (!text.ok()) {
        result.refusal = text.error;
        return result;
    }
    result.written = text.bytes;
    result.write = WriteTagBytes(link, text.bytes);
    // The read-back runs even when the write failed, to show what the tag holds now.
    result.readBack = ReadTag(link);
    return result;
}

}  // namespace tw::tagwriter
