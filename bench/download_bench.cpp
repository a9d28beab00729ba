// The data memory download against the line it runs on: a whole download from the simulated box
// on a FakeClock (the box's 9600-baud timing model, so the time is exact and repeatable), held
// against the least time the link itself allows for the same requests:
//
//   per request  DrainInput(500) as the link runs it: whole read windows until more than 500 ms
//                have passed (3 windows of 200 ms = 600 ms on a quiet line),
//              + the reply read: the request and reply bytes at 10 bits a byte and 9600 baud,
//                rounded up to whole 200 ms read windows, since a read call returns only when
//                its window ends (the reply is complete at the end of the window it ends in).
//
// The simulated time is reported as the benchmark's (manual) time; the counters carry the model,
// its parts and the ratio measured ÷ model.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "instrument/core/Download.h"
#include "instrument/core/InstrumentState.h"
#include "link/Link.h"
#include "sim/SimBox.h"

namespace {

namespace fs = std::filesystem;

// The read window of the box (BoxTimeouts) and the drain before each instrument request.
constexpr int64_t kDrainMs = 500;

int64_t WindowMs() { return tw::BoxTimeouts().ReadTotalTimeoutConstant; }

// DrainInput(ms) on a quiet line: read calls of one window each go on while the time since the
// start is at most `ms`.
int64_t DrainTimeMs(int64_t ms) { return (ms / WindowMs() + 1) * WindowMs(); }

double LineMs(int64_t bytes, const tw::sim::TimingConfig& t) {
    return static_cast<double>(bytes) * t.bitsPerByte * 1000.0 / t.baudRate;
}

// Rounded up to whole read windows.
double WholeWindowsMs(double ms) {
    const auto w = static_cast<double>(WindowMs());
    return std::ceil(ms / w - 1e-9) * w;
}

struct DownloadRun {
    int64_t simulatedMs = 0;
    double modelMs = 0;
    double lineMs = 0;    // request and reply bytes at the line rate, nothing else
    double drainMs = 0;   // the drains before the requests
    double windowMs = 0;  // the rounding of each reply read up to whole windows
    int requests = 0;
    int64_t wireBytes = 0;
    bool ok = false;
};

// The simulated box, seen through a driver that notes how many bytes each request and its reply
// put on the line (the box queues a whole reply when the request is written).
class CountingDriver final : public tw::BoxDriver {
  public:
    explicit CountingDriver(std::unique_ptr<tw::sim::SimBox> box) : box_(std::move(box)) {}
    struct Exchange {
        int64_t requestBytes;
        int64_t replyBytes;
    };
    const std::vector<Exchange>& Exchanges() const { return exchanges_; }

    std::string Name() const override { return box_->Name(); }
    bool Load() override { return box_->Load(); }
    void Free() override { box_->Free(); }
    bool ListDescription(uint32_t index, std::string& description) override {
        return box_->ListDescription(index, description);
    }
    bool CreateByDescription(const std::string& description) override {
        return box_->CreateByDescription(description);
    }
    bool SetCommTimeouts(const tw::FtCommTimeouts& t) override { return box_->SetCommTimeouts(t); }
    bool SetupComm(uint32_t in, uint32_t out) override { return box_->SetupComm(in, out); }
    bool GetCommState(tw::Ftdcb& dcb) override { return box_->GetCommState(dcb); }
    bool SetCommState(const tw::Ftdcb& dcb) override { return box_->SetCommState(dcb); }
    uint32_t Write(const uint8_t* data, uint32_t count) override {
        const size_t before = box_->BytesSent().size();
        const uint32_t written = box_->Write(data, count);
        exchanges_.push_back(
            {int64_t{written}, static_cast<int64_t>(box_->BytesSent().size() - before)});
        return written;
    }
    uint32_t Read(uint8_t* buffer, uint32_t capacity) override {
        return box_->Read(buffer, capacity);
    }
    void CloseHandle() override { box_->CloseHandle(); }
    bool IsOpen() const override { return box_->IsOpen(); }

  private:
    std::unique_ptr<tw::sim::SimBox> box_;
    std::vector<Exchange> exchanges_;
};

DownloadRun RunDownload(int pagesPerRequest, const fs::path& dir) {
    tw::FakeClock clock;
    const tw::sim::SimConfig config;
    auto driver =
        std::make_unique<CountingDriver>(std::make_unique<tw::sim::SimBox>(clock, config));
    const CountingDriver& counted = *driver;
    std::vector<std::unique_ptr<tw::BoxDriver>> drivers;
    drivers.push_back(std::move(driver));
    tw::BoxLink link(std::move(drivers), clock);
    DownloadRun run;
    if (!link.LoadBoxDriver() ||
        !link.OpenInterfaceBox(2048, 2048, config.timing.baudRate, tw::kBoxDescription)) {
        return run;
    }
    const tw::instrument::InstrumentContext ctx{link, dir.string(), dir.string(), pagesPerRequest};
    // Held on the heap: GCC 12 at -O3 warns falsely about the short strings of a stack copy.
    auto state = std::make_unique<tw::instrument::InstrumentState>();
    state->fields.iID = "01";
    state->fields.serialId = "100000";

    const int64_t start = clock.NowMs();
    const tw::instrument::DownloadOutcome d =
        tw::instrument::DownloadDataMemory(ctx, *state, (dir / "bench.DataLog").string(),
                                           /*replaceTarget=*/true);
    run.simulatedMs = clock.NowMs() - start;
    run.ok = d.outcome.ok && d.fileWritten;

    // The model, request by request.
    double readsMs = 0;
    for (const auto& e : counted.Exchanges()) {
        const double ms = LineMs(e.requestBytes + e.replyBytes, config.timing);
        run.wireBytes += e.requestBytes + e.replyBytes;
        run.lineMs += ms;
        readsMs += WholeWindowsMs(ms);
        run.drainMs += static_cast<double>(DrainTimeMs(kDrainMs));
        ++run.requests;
    }
    run.windowMs = readsMs - run.lineMs;
    run.modelMs = run.drainMs + readsMs;
    return run;
}

void BM_Download(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    const fs::path dir = fs::temp_directory_path() / ("tw_download_bench_" + std::to_string(pages));
    fs::create_directories(dir);
    DownloadRun run;
    for (auto _ : state) {
        run = RunDownload(pages, dir);
        state.SetIterationTime(static_cast<double>(run.simulatedMs) / 1000.0);
    }
    fs::remove_all(dir);
    if (!run.ok) {
        state.SkipWithError("download failed");
        return;
    }
    state.counters["simulated_s"] = static_cast<double>(run.simulatedMs) / 1000.0;
    state.counters["model_s"] = run.modelMs / 1000.0;
    state.counters["line_s"] = run.lineMs / 1000.0;
    state.counters["drain_s"] = run.drainMs / 1000.0;
    state.counters["window_s"] = run.windowMs / 1000.0;
    state.counters["requests"] = run.requests;
    state.counters["wire_bytes"] = static_cast<double>(run.wireBytes);
    state.counters["ratio"] = static_cast<double>(run.simulatedMs) / run.modelMs;
}
BENCHMARK(BM_Download)
    ->ArgName("ReadPageCount")
    ->Arg(0)
    ->Arg(7)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
