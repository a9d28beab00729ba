// One request to the interface box or to the instrument behind it, and its reply: frame
// building, the request checksum, unstuffing and validation of the reply.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "link/Link.h"

namespace tw {

inline constexpr uint8_t kDle = 0x10;
inline constexpr uint8_t kStx = 0x02;
inline constexpr uint8_t kEtx = 0x03;
inline constexpr uint8_t kAck = 0x06;
inline constexpr int kMaxPayload = 51;

// Keep it off the stack where space matters: it holds three 10001-byte buffers.
struct TCQelMsgRecord {
    uint8_t Address = 0;
    uint8_t Command = 0;
    uint8_t Arg1 = 0;
    uint8_t Arg2 = 0;
    uint8_t Arg3 = 0;
    std::array<uint8_t, kMaxPayload> Payload{};
    uint8_t PayloadCount = 0;

    std::array<uint8_t, kBufferSize> SendBuf{};
    std::string SendHex;
    std::array<uint8_t, kBufferSize> ReplyBuf{};
    int32_t ReplyLen = 0;
    std::string ReplyHex;
    std::array<uint8_t, kBufferSize> DataBuf{};
    int32_t DataLen = 0;
    std::string DataHex;

    bool WriteOk = false;
    bool FrameOk = false;
    bool Valid = false;
};

// Writes byte 9 of a 14-byte instrument request: c := (c XOR byte) + 1 over bytes 4..8.
void SetRequestChecksum(uint8_t* frame);

// Builds the 14-byte instrument request frame into `frame`.
void BuildInstrumentRequest(uint8_t address, uint8_t command, uint8_t arg1, uint8_t arg2,
                            uint8_t arg3, uint8_t* frame);
// Builds the box request frame (payloadCount + 9 bytes) into `frame`; returns its length.
int BuildBoxRequest(uint8_t command, const uint8_t* payload, int payloadCount, uint8_t* frame);

// Removes DLE doubling from the raw bytes of a reply, keeping the frame from its DLE STX on.
// `reply` must hold kBufferSize bytes. Returns FrameOk (a start and an end were seen) and sets
// `replyLen` to the unstuffed length.
bool UnstuffReply(const uint8_t* raw, int32_t rawCount, uint8_t* reply, int32_t& replyLen);

// Runs an instrument request with the record's Address, Command and Arg1..Arg3.
void RunInstrumentRequest(BoxLink& link, TCQelMsgRecord& record);
// Runs a box request with the record's Command, Payload and PayloadCount; returns Valid.
bool RunBoxRequest(BoxLink& link, TCQelMsgRecord& record);

}  // namespace tw
