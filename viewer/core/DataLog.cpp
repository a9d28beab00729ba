/*
 * Reads a DataLog file into memory, splits off its optional header and pulls fixed fields out of
 * the settings area of the image. ReadDataLogFile wraps ReadWholeFile, which grows a buffer up to
 * kMaxDataLogFileSize and reports open, read and size failures as text. ParseDataLog then takes
 * the bytes by move, and only when HasDataLogHeader finds the marker does it set the header size
 * and the three header strings. ReadSettingsArea and the text helpers work on the parsed DataLog,
 * giving nullopt or "----" for values the file is too short or too bare to hold.
 */
#include "viewer/core/DataLog.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "viewer/core/Cp1252.h"

namespace tw::viewer {

namespace {

// The four leading bytes that HasDataLogHeader compares, all four, against the start of the file.
constexpr uint8_t kMarker[4] = {0x03, 0x2D, 0x31, 0x2D};
// Header string fields sit 21 bytes apart, one length byte plus the capacity of 20; the serial at
// 63 ends at 63 + 21 = 84, the header size.
constexpr std::size_t kDateField = 21;
constexpr std::size_t kTimeField = 42;
constexpr std::size_t kSerialField = 63;

// A length-prefixed string of capacity 20 at `offset`. A length byte above the capacity is
// clamped to it, and a file that ends inside the field gives the characters present.
std::string HeaderString(const std::vector<uint8_t>& bytes, std::size_t offset) {
    // Example: at offset 21 with a length byte of 25 in a 30-byte file, the length is clamped to
    // 20, then to the 30 - 22 = 8 bytes present.
    if (offset >= bytes.size()) return {};
    std::size_t length = bytes[offset];
    if (length > kHeaderStringCapacity) length = kHeaderStringCapacity;
    const std::size_t first = offset + 1;
    const std::size_t available = bytes.size() > first ? bytes.size() - first : 0;
    if (length > available) length = available;
    return std::string(reinterpret_cast<const char*>(bytes.data() + first), length);
}

std::string SystemMessage(int err) { return std::generic_category().message(err); }

std::FILE* OpenForReading(const std::string& path) {
#ifdef _WIN32
    const std::filesystem::path p(
        std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
    return _wfopen(p.c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

}  // namespace

bool HasDataLogHeader(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), kMarker, 4) == 0;
}

DataLog ParseDataLog(std::vector<uint8_t> bytes) {
    DataLog log;
    log.bytes = std::move(bytes);
    if (HasDataLogHeader(log.bytes)) {
        log.headerSize = kDataLogHeaderSize;
        log.downloadDate = HeaderString(log.bytes, kDateField);
        log.downloadTime = HeaderString(log.bytes, kTimeField);
        log.serial = HeaderString(log.bytes, kSerialField);
    }
    return log;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    bytes.clear();
    errno = 0;
    std::FILE* f = OpenForReading(path);
    if (f == nullptr) {
        // fopen is not required to set errno, so a failed open with errno still 0 is reported as
        // "no such file".
        error = "cannot open " + path + ": " + SystemMessage(errno ? errno : ENOENT);
        return false;
    }
    // The size is only a hint (pipes and special files have none); reading goes to the end.
    // One byte more than the hint lets the first read come up short, so a file of the
    // expected size is read without growing the buffer. A file beyond kMaxDataLogFileSize (a
    // sparse file, an endless device) is refused rather than exhausting the memory.
    std::error_code ec;
    // On failure, for a pipe or a path that cannot be sized, ec is set and the 65536-byte starting
    // buffer is used instead.
    const auto hint =
        std::filesystem::file_size(std::filesystem::path(std::u8string(
                                       reinterpret_cast<const char8_t*>(path.data()), path.size())),
                                   ec);
    const auto tooLarge = [&] {
        std::fclose(f);
        bytes.clear();
        bytes.shrink_to_fit();
        error = "cannot read " + path + ": the file is larger than a DataLog file can be";
        return false;
    };
    if (!ec && hint > kMaxDataLogFileSize) return tooLarge();
    std::size_t size = 65536;
    // Example: a 5000-byte file gets a 5001-byte buffer; the first fread returns 5000, the next
    // returns 0 and ends the loop without resizing.
    if (!ec) size = static_cast<std::size_t>(hint) + 1;
    std::size_t used = 0;
    try {
        bytes.resize(size);
        for (;;) {
            if (used == bytes.size()) {
                if (used > kMaxDataLogFileSize) return tooLarge();
                // Doubling is capped at one byte past the limit, so a file larger than the limit
                // fills the buffer to exactly that size and is caught after the loop or on the
                // next pass.
                bytes.resize(std::min(bytes.size() * 2, kMaxDataLogFileSize + 1));
            }
            const std::size_t n = std::fread(bytes.data() + used, 1, bytes.size() - used, f);
            used += n;
            // A zero-byte read means end of file or an error; ferror below tells them apart.
            if (n == 0) break;
        }
    } catch (const std::bad_alloc&) {
        std::fclose(f);
        bytes.clear();
        bytes.shrink_to_fit();
        error = "cannot read " + path + ": " + SystemMessage(ENOMEM);
        return false;
    }
    if (used > kMaxDataLogFileSize) return tooLarge();
    const bool failed = std::ferror(f) != 0;
    // errno is taken before fclose, which may change it.
    const int err = errno;
    std::fclose(f);
    bytes.resize(used);
    // Resizing down keeps the capacity; the memory is released only when it is well above what was
    // read, for example a large doubled buffer holding a short stream.
    if (bytes.capacity() > 2 * used + 65536) bytes.shrink_to_fit();
    if (failed) {
        bytes.clear();
        error = "cannot read " + path + ": " + SystemMessage(err ? err : EIO);
        return false;
    }
    return true;
}

bool ReadDataLogFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    if (!ReadWholeFile(path, bytes, error)) return false;
    if (bytes.empty()) {
        error = "cannot read " + path + ": the file is empty";
        return false;
    }
    return true;
}

SettingsArea ReadSettingsArea(const DataLog& log) {
    const uint8_t* img = log.Image();
    const std::size_t n = log.ImageSize();
    auto byteAt = [&](std::size_t off) -> std::optional<uint8_t> {
        if (off < n) return img[off];
        return std::nullopt;
    };
    SettingsArea s;
    s.temperatureAlarm = byteAt(4);
    s.cylinderType = byteAt(5);
    // Big-endian 24-bit value at image offsets 6 to 8, so the image needs at least 9 bytes.
    // Example: 00 01 2C gives 300 minutes.
    if (n >= 9) s.cumulativeTime = uint32_t{img[6]} << 16 | uint32_t{img[7]} << 8 | img[8];
    s.tagMemoryDuration = byteAt(12);
    s.regulatorLocation = byteAt(13);
    s.timeRemainingBasis = byteAt(15);
    // Big-endian 16-bit value at image offsets 19 and 20, so at least 21 bytes are needed.
    if (n >= 21) s.cumulativePressurizations = static_cast<uint16_t>(img[19] << 8 | img[20]);
    return s;
}

std::string SerialText(const DataLog& log) {
    // serial is set only by ParseDataLog when the header marker was found, so a bare image shows
    // "----".
    return log.serial ? Cp1252ToUtf8(*log.serial) : "----";
}

std::string UploadTimeText(const DataLog& log) {
    if (!log.HasHeader()) return "----";
    return Cp1252ToUtf8(log.downloadDate.value_or("")) + " " +
           Cp1252ToUtf8(log.downloadTime.value_or(""));
}

std::string CumulativeTimeText(const SettingsArea& s) {
    return s.cumulativeTime ? std::to_string(*s.cumulativeTime) + " minutes" : "----";
}

std::string CumulativePressurizationsText(const SettingsArea& s) {
    return s.cumulativePressurizations ? std::to_string(*s.cumulativePressurizations) : "----";
}

}  // namespace tw::viewer
