#include "instrument/core/DataLogWriter.h"

#include <cstdio>
#include <cstring>

#include "platform/DateFormat.h"

namespace tw::instrument {

void WriteShortString(std::string_view text, uint8_t* out) {
    const size_t n = text.size() < kHeaderStringCapacity ? text.size() : kHeaderStringCapacity;
    std::memset(out, 0, kHeaderStringSize);
    out[0] = static_cast<uint8_t>(n);
    std::memcpy(out + 1, text.data(), n);
}

DataLogHeader BuildDataLogHeader(std::string_view dateText, std::string_view timeText,
                                 std::string_view serialText) {
    DataLogHeader h{};
    WriteShortString(kDataLogMarker, h.data());
    WriteShortString(dateText, h.data() + kHeaderStringSize);
    WriteShortString(timeText, h.data() + 2 * kHeaderStringSize);
    WriteShortString(serialText, h.data() + 3 * kHeaderStringSize);
    return h;
}

DataLogHeader BuildDataLogHeader(const LocalDateTime& downloadTime, std::string_view serialText) {
    const FormatSettings& fs = GlobalFormatSettings();
    return BuildDataLogHeader(FormatDateTime(fs.shortDateFormat, downloadTime, fs),
                              FormatDateTime("hh:nn", downloadTime, fs), serialText);
}

std::string DataLogFileName(std::string_view serialText, const LocalDateTime& t) {
    char stamp[80];
    std::snprintf(stamp, sizeof stamp, "_%04d%02d%02d_%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute);
    // The serial text becomes part of a file name in the DataLog folder: path separators and
    // the characters Windows refuses in names (and control characters) become "_", so no text
    // can name a file outside the folder or an invalid one.
    std::string name(serialText);
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr) c = '_';
    }
    return name + stamp + ".DataLog";
}

}  // namespace tw::instrument
