// Instrument requests against arbitrary reply bytes: the first byte is the command code (every
// value, not only those the program sends), the rest goes to FuzzLink. Codes 1, 2 and 8 also run
// the instrument operations that consume such replies (read with settings page, both download
// modes, write with read-back), every request of them answered with the same bytes.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzDriver.h"
#include "instrument/core/Commands.h"
#include "instrument/core/Download.h"
#include "instrument/core/ReadInstrument.h"
#include "instrument/core/Replies.h"
#include "instrument/core/WriteInstrument.h"
#include "link/MsgRecord.h"

using namespace tw;
using namespace tw::instrument;

namespace {

void CheckRecord(const TCQelMsgRecord& r) {
    fuzz::Check(r.ReplyLen >= 0 && r.ReplyLen <= static_cast<int32_t>(kChunkSize));
    fuzz::Check(r.ReplyHex.size() == 3 * static_cast<size_t>(r.ReplyLen));
    fuzz::Check(r.DataLen >= 0 && r.DataLen <= static_cast<int32_t>(kBufferSize));
    fuzz::Check(r.SendHex.size() == 14 * 3);
    fuzz::Check(!r.Valid || (r.WriteOk && r.FrameOk));
}

// Folders that do not exist: the file writes fail at once, which keeps the runs fast; the files
// themselves are the fault tests' business.
InstrumentContext Context(BoxLink& link, int32_t pages) {
    return InstrumentContext{link, "/nonexistent-tw-fuzz/Work", "/nonexistent-tw-fuzz/DataLog",
                             pages};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t code = data[0];
    fuzz::FuzzLink fl(data + 1, size - 1);

    auto record = std::make_unique<TCQelMsgRecord>();
    record->Address = 0x01;
    record->Command = code;
    RunInstrumentRequest(*fl.link, *record);
    CheckRecord(*record);
    LogMessage(*fl.link, *record);
    DecodeIdentity(record->DataBuf.data());
    DecodeRadioModule(record->DataBuf.data());

    InstrumentState state;
    if (code == 1) {
        const ReadOutcome read = ReadInstrument(Context(*fl.link, 0), state, true);
        fuzz::Check(!read.settingsPageRead || state.dataStream.size() >= kSettingsPageMinLength);
    } else if (code == 2) {
        state.fields.iID = "01";
        state.fields.serialId = "100000";
        const DownloadOutcome one = DownloadDataMemory(Context(*fl.link, 0), state);
        fuzz::Check(!one.fileWritten);
        const DownloadOutcome chunked = DownloadDataMemory(Context(*fl.link, 85), state);
        fuzz::Check(!chunked.fileWritten);
    } else if (code == 8) {
        state.fields.iID = "01";
        state.fields.iDate = "2024-03-05";
        state.fields.iTime = "14:07";
        state.settingsRead = InstrumentSettings{};
        WriteInstrument(Context(*fl.link, 0), state, false);
    }
    return 0;
}
