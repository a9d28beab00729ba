/*
 * Copies fixed byte positions of a reply's data buffer into the identity and radio module structs,
 * with no length or content check; the caller supplies a buffer long enough for the reply.
 */
#include "instrument/core/Replies.h"

namespace tw::instrument {

IdentityReply DecodeIdentity(const uint8_t* data) {
    IdentityReply r;
    r.address = data[0];
    // Byte 1 is skipped; the clock starts at byte 2.
    r.hour = data[2];
    r.minute = data[3];
    r.day = data[4];
    r.month = data[5];
    r.year = data[6];
    r.serial[0] = data[7];
    r.serial[1] = data[8];
    r.serial[2] = data[9];
    r.ff1 = data[10];
    r.ff2 = data[11];
    r.type = data[12];
    return r;
}

RadioModuleReply DecodeRadioModule(const uint8_t* data) {
    RadioModuleReply r;
    r.serialNumber = (uint32_t{data[2]} << 16) | (uint32_t{data[3]} << 8) | data[4];
    r.firmwareHigh = data[5];
    r.firmwareLow = data[6];
    r.preferredBaseId = data[7];
    return r;
}

}  // namespace tw::instrument
