// UnstuffReply on arbitrary raw bytes, with the promises callers rely on: the unstuffed length
// never exceeds the raw count or the buffer, the frame is kept from its DLE STX, and FrameOk
// needs a DLE STX.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzDriver.h"
#include "link/MsgRecord.h"

using namespace tw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A raw count beyond the buffer is what an overlong read would hand over.
    const int32_t rawCount = static_cast<int32_t>(std::min<size_t>(size, 20000));
    std::vector<uint8_t> reply(kBufferSize, 0xEE);
    int32_t replyLen = -1;
    const bool frameOk = UnstuffReply(data, rawCount, reply.data(), replyLen);
    fuzz::Check(replyLen >= 0 && replyLen <= std::min<int32_t>(rawCount, kChunkSize));
    if (frameOk) {
        bool hasStart = false;
        for (int32_t i = 0; i + 1 < rawCount && !hasStart; ++i) {
            hasStart = data[i] == 0x10 && data[i + 1] == 0x02;
        }
        fuzz::Check(hasStart);
        fuzz::Check(replyLen >= 2 && reply[0] == 0x10);
    }
    // Bytes behind the unstuffed reply stay cleared.
    for (size_t i = static_cast<size_t>(replyLen); i < kBufferSize; ++i) fuzz::Check(reply[i] == 0);
    return 0;
}
