/*
 * Converts between numbers and the hexadecimal texts and BCD bytes that the instrument protocol
 * uses, and wraps each request: it fills a message record, runs it over the box link and logs it.
 * SendCommand calls LogMessage after every request, valid or not, so each request leaves its OUT,
 * IN and PL lines in the log.
 */
#include "instrument/core/Commands.h"

#include <cstdio>

namespace tw::instrument {

std::optional<int32_t> HexToInt(std::string_view text) {
    // A text of more than eight digits would not fit in 32 bits, so it is refused instead of being
    // wrapped.
    if (text.empty() || text.size() > 8) return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return std::nullopt;
        }
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    // Eight-digit values above 7FFFFFFF come out negative: "FFFFFFFF" gives -1.
    return static_cast<int32_t>(value);
}

std::string Hex2(uint32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02X", value);
    return buf;
}

uint8_t ToBcd(int value) {
    // Negative values become 0, and values above 99 keep only their last two digits: 125 gives 25,
    // which is encoded as 2 * 16 + 5 = 0x25.
    const int v = value < 0 ? 0 : value % 100;
    return static_cast<uint8_t>((v / 10) * 16 + v % 10);
}

std::optional<int> FromBcd(uint8_t bcd) {
    const int high = bcd >> 4;
    const int low = bcd & 0x0F;
    if (high > 9 || low > 9) return std::nullopt;
    return high * 10 + low;
}

bool SendCommand(BoxLink& link, TCQelMsgRecord& record, uint8_t address, Cmd command, uint8_t arg1,
                 uint8_t arg2, uint8_t arg3, bool showError) {
    record.Address = address;
    record.Command = static_cast<uint8_t>(command);
    record.Arg1 = arg1;
    record.Arg2 = arg2;
    record.Arg3 = arg3;
    RunInstrumentRequest(link, record);
    LogMessage(link, record);
    // Events are pumped only on a failure that the caller wants shown; the download passes false.
    if (!record.Valid && showError) link.PumpEvents();
    return record.Valid;
}

void LogMessage(BoxLink& link, const TCQelMsgRecord& record) {
    const auto flag = [](bool b) { return std::string(b ? "TRUE" : "FALSE"); };
    link.Log("OUT " + flag(record.WriteOk) + " : " + record.SendHex);
    link.Log("IN  " + flag(record.FrameOk) + " : " + record.ReplyHex);
    link.Log("PL  " + flag(record.FrameOk) + " : " + record.DataHex);
    link.Log("");
}

std::string PageLogLine(int firstPage, int pageCount, int firstCounter, int pagesListed) {
    std::string line = "StartPage:" + std::to_string(firstPage) +
                       "  Pagecount:" + std::to_string(pageCount) + "  AnzRead:";
    for (int i = 0; i < pagesListed; ++i) line += "," + std::to_string(firstCounter + i);
    return line;
}

}  // namespace tw::instrument
