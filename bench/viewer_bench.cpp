// Decoding and dump speed of the DataLog viewer core on a synthetic image.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "viewer/core/EventLog.h"
#include "viewer/core/Export.h"
#include "viewer/core/HexDump.h"
#include "viewer/core/RecordDecoder.h"
#include "viewer/core/SessionModel.h"

namespace {

using tw::viewer::DataLog;

// A stream that counts and drops everything written to it.
class CountingBuf : public std::streambuf {
  public:
    // Each character written is counted, both the single ones that reach overflow and the runs
    // that reach xsputn; no put area is ever set.
    std::size_t count = 0;

  protected:
    // not_eof makes even a written EOF count as success, so the stream never fails.
    int_type overflow(int_type c) override {
        ++count;
        return traits_type::not_eof(c);
    }
    // Claiming all n characters taken keeps the ostream good while discarding them.
    std::streamsize xsputn(const char*, std::streamsize n) override {
        count += static_cast<std::size_t>(n);
        return n;
    }
};

// A bare image of `size` bytes: sessions of a few hours of minutes with name tags, base-station
// logons and the odd error, as a working instrument fills its memory.
std::vector<uint8_t> SyntheticImage(std::size_t size) {
    std::vector<uint8_t> img(64, 0);
    // Only the low 24 bits reach the image, as three bytes, most significant first.
    uint32_t start = 0x51E1AE;
    uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed, so every run builds the same bytes; it
    // yields the upper 16 bits of the state.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    while (img.size() < size) {
        img.insert(img.end(), {0x01, static_cast<uint8_t>(start >> 16),
                               static_cast<uint8_t>(start >> 8), static_cast<uint8_t>(start)});
        img.push_back(0x03);
        // Always the same 18-character name, with no terminator of its own; the next line adds a 0
        // byte.
        for (char c : std::string("MUSTERMANN KARL   ")) img.push_back(static_cast<uint8_t>(c));
        img.push_back(0);
        // Sessions last 30 to 329 minutes.
        const uint32_t minutes = 30 + next() % 300;
        uint8_t counter = 0;
        for (uint32_t m = 0; m < minutes; ++m) {
            img.insert(img.end(), {static_cast<uint8_t>(0x80 | counter),
                                   static_cast<uint8_t>(40 + next() % 80),
                                   static_cast<uint8_t>(next()), static_cast<uint8_t>(next())});
            // The counter runs 0, 1, …, 127, then 1 again, so 0 appears only in a session's first
            // minute.
            counter = counter == 127 ? 1 : counter + 1;
        }
        // About one session in ten gets this extra record.
        if (next() % 10 == 0) img.insert(img.end(), {0x11, 0x00, 0x00, 0x01});
        img.insert(img.end(), {0x02, 0x01, 0x02, 0x03});
        // Each session starts 60 minutes after the previous one ends.
        start += minutes + 60;
    }
    // Cuts the last session, possibly mid-record, to exactly `size` bytes.
    img.resize(size);
    return img;
}

const DataLog& Image() {
    // A 16 MiB image is parsed once, on first use, and shared by every benchmark, so parsing is
    // never timed.
    static const DataLog log = tw::viewer::ParseDataLog(SyntheticImage(16u << 20));
    return log;
}

void BM_DecodeDataMemory(benchmark::State& state) {
    const DataLog& log = Image();
    for (auto _ : state) {
        tw::viewer::DecodedMemory d = tw::viewer::DecodeDataMemory(log);
        benchmark::DoNotOptimize(d.sessions.data());
    }
    // Throughput is per input byte of the image.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(log.bytes.size()));
}
BENCHMARK(BM_DecodeDataMemory)->Unit(benchmark::kMillisecond);

void BM_SessionModel(benchmark::State& state) {
    const DataLog& log = Image();
    for (auto _ : state) {
        // Each pass builds from a fresh copy of the parsed log, so that copy is part of the timed
        // work.
        tw::viewer::SessionModel model{DataLog(log)};
        benchmark::DoNotOptimize(model.SessionCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(log.bytes.size()));
}
BENCHMARK(BM_SessionModel)->Unit(benchmark::kMillisecond);

// Bytes per second of output, the figure to hold against other dump tools.
template <typename Write>
void OutputBenchmark(benchmark::State& state, Write write) {
    // Unlike the decode benchmarks, the throughput here counts output bytes.
    const DataLog& log = Image();
    std::size_t written = 0;
    for (auto _ : state) {
        // A new buffer each pass, so its count starts at zero and is added once to the total.
        CountingBuf buf;
        std::ostream out(&buf);
        write(out, log);
        written += buf.count;
    }
    state.SetBytesProcessed(static_cast<int64_t>(written));
}

void BM_EventLog(benchmark::State& state) {
    OutputBenchmark(
        state, [](std::ostream& out, const DataLog& log) { tw::viewer::WriteEventLog(out, log); });
}
BENCHMARK(BM_EventLog)->Unit(benchmark::kMillisecond);

void BM_HexDump(benchmark::State& state) {
    OutputBenchmark(
        state, [](std::ostream& out, const DataLog& log) { tw::viewer::WriteHexDump(out, log); });
}
BENCHMARK(BM_HexDump)->Unit(benchmark::kMillisecond);

void BM_CsvExport(benchmark::State& state) {
    // The model is built once outside the loop, so only the CSV writing is timed.
    const tw::viewer::SessionModel model{DataLog(Image())};
    std::size_t written = 0;
    for (auto _ : state) {
        CountingBuf buf;
        std::ostream out(&buf);
        tw::viewer::WriteCsv(out, model);
        written += buf.count;
    }
    state.SetBytesProcessed(static_cast<int64_t>(written));
}
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
