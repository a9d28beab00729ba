// Writes a synthetic DataLog file for the whole-process benchmarks: the 84-byte header and a data
// memory image of the given size filled with sessions of minute records, name tags, base-station
// times and the odd error, as a working instrument fills its memory.
//
//   make_datalog FILE SIZE     SIZE in bytes of the image (suffix K or M for KiB, MiB)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "instrument/core/DataLogWriter.h"

namespace {

std::vector<uint8_t> SyntheticImage(std::size_t size) {
    std::vector<uint8_t> img(64, 0);  // the settings area
    uint32_t start = 0x51E1AE;        // minutes since 2000
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    static const char kNames[][19] = {"MUSTERMANN KARL   ", "DOE JANE          ",
                                      "LARSEN OLE        ", "NOVAK PETRA       "};
    while (img.size() < size) {
        img.insert(img.end(), {0x01, static_cast<uint8_t>(start >> 16),
                               static_cast<uint8_t>(start >> 8), static_cast<uint8_t>(start)});
        img.push_back(0x03);
        for (int i = 0; i < 18; ++i) img.push_back(static_cast<uint8_t>(kNames[next() % 4][i]));
        img.push_back(0);
        const uint32_t minutes = 30 + next() % 300;
        uint8_t counter = 0;
        for (uint32_t m = 0; m < minutes; ++m) {
            img.insert(
                img.end(),
                {static_cast<uint8_t>(0x80 | counter), static_cast<uint8_t>(40 + next() % 80),
                 static_cast<uint8_t>(next() & 0x9F), static_cast<uint8_t>(next())});
            counter = counter == 127 ? 1 : counter + 1;
        }
        if (next() % 10 == 0) img.insert(img.end(), {0x11, 0x00, 0x00, 0x01});
        img.insert(img.end(), {0x02, 0x01, 0x02, 0x03});
        start += minutes + 60;
    }
    img.resize(size);
    return img;
}

bool ParseSize(const char* text, std::size_t& size) {
    char* end = nullptr;
    const unsigned long long n = std::strtoull(text, &end, 10);
    if (end == text) return false;
    std::size_t unit = 1;
    if (*end == 'K' || *end == 'k') {
        unit = 1024;
        ++end;
    } else if (*end == 'M' || *end == 'm') {
        unit = 1024 * 1024;
        ++end;
    }
    if (*end != '\0' || n == 0) return false;
    size = static_cast<std::size_t>(n) * unit;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t size = 0;
    if (argc != 3 || !ParseSize(argv[2], size)) {
        std::fprintf(stderr, "Usage: make_datalog FILE SIZE   (SIZE in bytes, or with K or M)\n");
        return 2;
    }
    const auto header = tw::instrument::BuildDataLogHeader("2024-03-05", "14:07", "100000");
    const std::vector<uint8_t> image = SyntheticImage(size);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()),
              static_cast<std::streamsize>(header.size()));
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_datalog: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
