// Box requests against arbitrary reply bytes: the first byte is the command letter. 'R' runs the
// tag read (reply decoding into the tag text and field), 'W' a tag write with read-back, 'V' the
// firmware version text; every letter also runs as a bare box request.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzDriver.h"
#include "link/MsgRecord.h"
#include "shell/core/VersionText.h"
#include "tagwriter/core/TagOperations.h"

using namespace tw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t letter = data[0];
    fuzz::FuzzLink fl(data + 1, size - 1);

    auto record = std::make_unique<TCQelMsgRecord>();
    record->Command = letter;
    record->PayloadCount = static_cast<uint8_t>(letter % 52);
    const bool valid = RunBoxRequest(*fl.link, *record);
    fuzz::Check(valid == record->Valid);
    fuzz::Check(record->ReplyLen >= 0 && record->ReplyLen <= static_cast<int32_t>(kChunkSize));
    fuzz::Check(record->DataLen >= 0 && record->DataLen <= record->ReplyLen);
    fuzz::Check(record->DataHex.size() == 3 * static_cast<size_t>(record->DataLen));
    fuzz::Check(record->SendHex.size() == 3 * static_cast<size_t>(record->PayloadCount + 9));

    if (letter == 'R') {
        const tagwriter::TagReadOutcome tag = tagwriter::ReadTag(*fl.link);
        fuzz::Check(tag.tagText.size() == tagwriter::kTagLength);
    } else if (letter == 'W') {
        tagwriter::WriteTagAndReadBack(*fl.link, tagwriter::TagKind::Name, "JANE DOE");
        tagwriter::WriteTagAndReadBack(*fl.link, tagwriter::TagKind::BaseStation, "00123456");
    } else if (letter == 'V') {
        shell::FirmwareVersionText(record->ReplyBuf[6], record->ReplyBuf[7], record->ReplyBuf[8]);
    }
    return 0;
}
