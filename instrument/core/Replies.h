// Layouts of the Read Identity and Read Radio Module replies.
#pragma once

#include <cstdint>

namespace tw::instrument {

// Reply data of Read Identity (13 bytes). Clock values are BCD.
struct IdentityReply {
    uint8_t address = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t day = 0;
    uint8_t month = 0;
    uint8_t year = 0;  // year - 2000
    uint8_t serial[3] = {0, 0, 0};
    uint8_t ff1 = 0;
    uint8_t ff2 = 0;
    uint8_t type = 0;

    uint32_t SerialNumber() const {
        return (uint32_t{serial[0]} << 16) | (uint32_t{serial[1]} << 8) | serial[2];
    }
    // Instruments with FF 1 = 0x03 and FF 2 >= 0x10 carry a radio module.
    bool HasRadioModule() const { return ff1 == 0x03 && ff2 >= 0x10; }
};
inline constexpr int kIdentityReplyLength = 13;

// Reply data of Read Radio Module (8 bytes).
struct RadioModuleReply {
    uint32_t serialNumber = 0;  // bytes 2..4, high byte first
    uint8_t firmwareHigh = 0;   // byte 5
    uint8_t firmwareLow = 0;    // byte 6
    uint8_t preferredBaseId = 0;
};
inline constexpr int kRadioModuleReplyLength = 8;

// `data` must hold at least the reply length (the record's DataBuf always does; bytes the
// instrument did not send are zero there).
IdentityReply DecodeIdentity(const uint8_t* data);
RadioModuleReply DecodeRadioModule(const uint8_t* data);

}  // namespace tw::instrument
