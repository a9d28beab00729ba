/*
 * Checks that BackgroundCalls runs each call on a worker thread while the calling thread keeps
 * running the pump it was given. It also checks that an exception thrown by the call comes back to
 * the caller, and that a call started from inside the pump waits until the running call has
 * finished. The last test runs one BoxLink exchange twice over scripted drivers on a fake clock,
 * once in place and once in the background, and compares what each run recorded.
 * PumpWatchingDriver ties every background read to a pump step.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "LinkFixture.h"
#include "link/BackgroundCalls.h"

namespace tw {
namespace {

using namespace std::chrono_literals;

// Waits (in real time, at most five seconds) until `ready` holds.
template <typename Ready>
bool WaitUntil(Ready ready) {
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(BackgroundCalls, TheCallerRunsItsPumpWhileTheCallBlocksElsewhere) {
    BackgroundCalls calls(1);
    std::atomic<int> pumps{0};
    std::thread::id callThread;
    bool sawPumps = false;
    calls.Run(
        [&] {
            callThread = std::this_thread::get_id();
            // The call can only see three pumps if the caller keeps pumping while this call
            // blocks; WaitUntil gives false after five seconds, and the test then fails below.
            sawPumps = WaitUntil([&] { return pumps.load() >= 3; });
        },
        [&] { ++pumps; });
    EXPECT_TRUE(sawPumps) << "the pump did not run while the call was blocked";
    // The call ran on the worker, not on the test thread that called Run.
    EXPECT_NE(callThread, std::this_thread::get_id());
}

TEST(BackgroundCalls, AnExceptionOfTheCallReachesTheCaller) {
    BackgroundCalls calls;
    // The call throws on the worker and Run throws it again on the caller; `{}` passes no pump.
    EXPECT_THROW(calls.Run([] { throw std::runtime_error("read failed"); }, {}),
                 std::runtime_error);
    // The worker is still there for the next call.
    int value = 0;
    calls.Run([&] { value = 7; }, {});
    EXPECT_EQ(value, 7);
}

TEST(BackgroundCalls, ACallFromInsideThePumpWaitsForTheOneRunning) {
    BackgroundCalls calls(1);
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    std::atomic<bool> nestedAsked{false};
    std::vector<std::string> order;
    // Counts the calls running at once and raises mostAtOnce to the highest count seen.
    auto enter = [&] {
        const int now = ++running;
        int seen = mostAtOnce.load();
        // On failure compare_exchange_weak loads the current maximum into seen, so the loop ends
        // once mostAtOnce is at least now.
        while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
        }
    };
    bool nestedRan = false;
    calls.Run(
        [&] {
            enter();
            // Stay busy until the pump has queued the second call behind this one.
            WaitUntil([&] { return nestedAsked.load(); });
            // The pause gives a nested call that was not held back time to overlap this one, which
            // would push running to 2.
            std::this_thread::sleep_for(20ms);
            order.push_back("outer");
            --running;
        },
        [&] {
            // Only the first pump step starts the nested Run; that Run blocks the pump until it
            // returns, and later steps return at once.
            if (nestedAsked.exchange(true)) return;
            calls.Run(
                [&] {
                    enter();
                    order.push_back("nested");
                    nestedRan = true;
                    --running;
                },
                {});
        });
    EXPECT_TRUE(nestedRan);
    // A maximum of 1 means the nested call started only after the outer one had left.
    EXPECT_EQ(mostAtOnce.load(), 1) << "two box calls ran at the same time";
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "nested"}));
}

// A scripted box whose read calls wait until the waiting thread has run its pump: a read made on
// the window's own thread would never return early.
class PumpWatchingDriver final : public test::ScriptedDriver {
  public:
    PumpWatchingDriver(FakeClock& clock, std::atomic<int>& pumps)
        : ScriptedDriver(clock), pumps_(pumps) {}
    uint32_t Read(uint8_t* buffer, uint32_t capacity) override {
        const int before = pumps_.load();
        // If the pump does not advance within five seconds, the read counts as one made without
        // the pump running.
        if (!WaitUntil([&] { return pumps_.load() > before; })) ++readsWithoutPump;
        readThreads.push_back(std::this_thread::get_id());
        return ScriptedDriver::Read(buffer, capacity);
    }
    int readsWithoutPump = 0;
    std::vector<std::thread::id> readThreads;

  private:
    std::atomic<int>& pumps_;
};

// The exchange of one instrument request (drain, request, reply in two chunks) made with the box
// calls in place and in the background: the same calls, bytes, log and clock, and in the
// background every read call ran on the worker while the pump ran.
TEST(BoxLinkInBackground, TheSameExchangeWithTheWindowLiveDuringEveryRead) {
    // Everything one exchange leaves behind; the two runs must match field for field.
    struct Run {
        std::vector<std::string> log;
        std::vector<std::vector<uint8_t>> written;
        int reads = 0;
        int64_t elapsedMs = 0;
        uint32_t replyBytes = 0;
        std::string drained;
    };
    std::atomic<int> pumps{0};
    auto run = [&pumps](bool background) {
        Run r;
        FakeClock clock;
        auto owned = background ? std::make_unique<PumpWatchingDriver>(clock, pumps)
                                : std::make_unique<test::ScriptedDriver>(clock);
        test::ScriptedDriver* driver = owned.get();
        // Each read takes the next chunk in order, so the two empty chunks make reads that return
        // nothing.
        driver->chunks = {{0x01}, {}, {}, {0x10, 0x02, 0x41}, {0x42, 0x10, 0x03}};
        std::vector<std::unique_ptr<BoxDriver>> drivers;
        drivers.push_back(std::move(owned));
        // Both runs share this pump counter; PumpWatchingDriver only compares it with its own
        // value before each read.
        BoxLink link(std::move(drivers), clock, [&pumps] { ++pumps; },
                     [&r](const std::string& line) { r.log.push_back(line); });
        link.RunBoxCallsInBackground(background);
        EXPECT_TRUE(link.LoadBoxDriver());
        EXPECT_TRUE(link.OpenInterfaceBox(2048, 2048, 9600, kBoxDescription));
        r.drained = link.DrainInput(500);
        const uint8_t request[] = {0x10, 0x02, 0x07, 0x10, 0x03};
        EXPECT_EQ(link.Write(request, sizeof request), sizeof request);
        std::vector<uint8_t> buf(kBufferSize);
        r.replyBytes = link.ReadReply(buf.data());
        r.written = driver->written;
        r.reads = driver->reads;
        r.elapsedMs = clock.NowMs();
        if (background) {
            // The cast holds because background runs build the driver as a PumpWatchingDriver.
            const auto& watched = static_cast<const PumpWatchingDriver&>(*driver);
            EXPECT_EQ(watched.readsWithoutPump, 0) << "a read ran without the pump running";
            EXPECT_EQ(watched.readThreads.size(), 5u);
            for (const auto& id : watched.readThreads) EXPECT_NE(id, std::this_thread::get_id());
        }
        return r;
    };
    // The in-place run is checked against fixed values, and the background run must then equal it,
    // including the fake clock's elapsed milliseconds.
    const Run inPlace = run(false);
    const Run background = run(true);
    EXPECT_EQ(inPlace.drained, "$01");
    EXPECT_EQ(inPlace.replyBytes, 6u);
    EXPECT_EQ(background.drained, inPlace.drained);
    EXPECT_EQ(background.replyBytes, inPlace.replyBytes);
    EXPECT_EQ(background.written, inPlace.written);
    EXPECT_EQ(background.reads, inPlace.reads);
    EXPECT_EQ(background.elapsedMs, inPlace.elapsedMs);
    EXPECT_EQ(background.log, inPlace.log);
}

}  // namespace
}  // namespace tw
