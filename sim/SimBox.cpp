/*
 * Simulates the interface box on the injected clock. Write hands each request to SimProtocol and
 * queues the reply bytes, each with the microsecond at which it has fully arrived. Read then waits
 * on the clock, either for the read time-out window or until the buffer can be filled, and hands
 * over what has arrived by then. An unplug time and the pullOut_ and deadHandle_ flags decide
 * whether the box is listed, whether writes are taken and whether reads fail with DeviceGone.
 */
#include "sim/SimBox.h"

#include <algorithm>
#include <cstring>

namespace tw::sim {

namespace {
constexpr int64_t kUsPerMs = 1000;
}  // namespace

SimBox::SimBox(Clock& clock, const SimConfig& config)
    : clock_(clock), timing_(config.timing), protocol_(clock, config) {
    // Both are kept at least 1, since ByteTimesUs divides by the baud rate and multiplies by the
    // bits per byte.
    timing_.baudRate = std::max<uint32_t>(timing_.baudRate, 1);
    timing_.bitsPerByte = std::max(timing_.bitsPerByte, 1);
    // The read window until SetCommTimeouts replaces it.
    timeouts_.ReadTotalTimeoutConstant = 200;
    dcb_.DCBlength = sizeof(Ftdcb);
    dcb_.BaudRate = timing_.baudRate;
    dcb_.ByteSize = 8;
}

// The box is gone once the clock reaches the unplug time; -1 means no unplug is pending.
bool SimBox::Unplugged() { return unplugAtUs_ >= 0 && NowUs() >= unplugAtUs_; }

void SimBox::PullOut() {
    unplugAtUs_ = NowUs();
    pullOut_ = true;
    queue_.clear();
    // An open handle stays dead until CreateByDescription opens the box anew.
    if (open_) deadHandle_ = true;
}

void SimBox::PlugIn() {
    // A handle left open over a pull-out stays dead even after the box returns; a fault unplug
    // without a pull-out leaves the handle alive.
    if (open_ && pullOut_ && unplugAtUs_ >= 0) deadHandle_ = true;
    unplugAtUs_ = -1;
    pullOut_ = false;
    queue_.clear();
}

bool SimBox::ListDescription(uint32_t index, std::string& description) {
    // Only index 0 exists, and nothing is listed while the box is unplugged.
    if (index != 0 || Unplugged()) return false;
    description = kSimBoxDescription;
    return true;
}

bool SimBox::CreateByDescription(const std::string& description) {
    if (description != kSimBoxDescription || Unplugged()) return false;
    open_ = true;
    // Opening anew revives a handle killed by a pull-out.
    deadHandle_ = false;
    return true;
}

bool SimBox::SetCommTimeouts(const FtCommTimeouts& timeouts) {
    if (!open_) return false;
    timeouts_ = timeouts;
    return true;
}

bool SimBox::SetupComm(uint32_t inQueueSize, uint32_t outQueueSize) {
    if (!open_) return false;
    inQueue_ = inQueueSize;
    outQueue_ = outQueueSize;
    return true;
}

bool SimBox::GetCommState(Ftdcb& dcb) {
    if (!open_) return false;
    dcb = dcb_;
    return true;
}

bool SimBox::SetCommState(const Ftdcb& dcb) {
    if (!open_) return false;
    dcb_ = dcb;
    return true;
}

void SimBox::CloseHandle() {
    open_ = false;
    deadHandle_ = false;
    queue_.clear();
}

int64_t SimBox::ByteTimesUs(int64_t bytes) const {
    // Multiplies before dividing to keep precision: at 9600 baud and 10 bits one byte takes 1041
    // us and 3 bytes take 3125 us.
    return bytes * timing_.bitsPerByte * int64_t{1000000} / timing_.baudRate;
}

uint32_t SimBox::Write(const uint8_t* data, uint32_t count) {
    // A rejected write returns 0 and is not recorded; an accepted one always returns count, even
    // when the box stays silent.
    if (!open_ || Unplugged() || deadHandle_ || data == nullptr || count == 0) return 0;
    requests_.emplace_back(data, data + count);
    const int64_t now = NowUs();
    const WireReply reply = protocol_.Respond(data, count);
    if (reply.bytes.empty() && reply.stale.empty()) return count;

    // The reply follows the request on the line (and whatever the box is still sending).
    const int64_t requestEnd = now + ByteTimesUs(count);
    // The reply starts after the request's own line time plus the turnaround, but never before the
    // previous last byte arrives, which keeps the queued arrival times rising.
    const int64_t start = std::max(requestEnd + timing_.turnaroundMs * kUsPerMs, lineFreeUs_);
    const int64_t gapUs = std::max(0, reply.gapMs) * kUsPerMs;
    size_t sendCount = reply.bytes.size();
    if (reply.unplugAfter >= 0)
        sendCount = std::min(sendCount, static_cast<size_t>(reply.unplugAfter));
    int64_t last = start;
    for (size_t i = 0; i < sendCount; ++i) {
        // Byte i arrives i+1 byte times plus i gaps after start; with no gap at 9600 baud, byte 0
        // lands 1041 us after start.
        last = start + ByteTimesUs(static_cast<int64_t>(i) + 1) + static_cast<int64_t>(i) * gapUs;
        queue_.push_back({reply.bytes[i], last});
        sent_.push_back(reply.bytes[i]);
    }
    lineFreeUs_ = last;
    // A reply cut short by unplugAfter makes the box go when its last sent byte arrives, and its
    // stale bytes are never sent.
    if (reply.unplugAfter >= 0) {
        unplugAtUs_ = last;
        pullOut_ = reply.pulledOut;
        return count;
    }
    if (!reply.stale.empty()) {
        // Stale bytes follow the reply after the stale delay, back to back, without the reply's
        // gap.
        const int64_t staleStart = last + std::max(0, timing_.staleDelayMs) * kUsPerMs;
        for (size_t i = 0; i < reply.stale.size(); ++i) {
            last = staleStart + ByteTimesUs(static_cast<int64_t>(i) + 1);
            queue_.push_back({reply.stale[i], last});
            sent_.push_back(reply.stale[i]);
        }
        lineFreeUs_ = last;
    }
    return count;
}

// Counts the queued bytes that have fully arrived by us; upper_bound relies on the rising order
// that Write keeps.
size_t SimBox::ArrivedBy(int64_t us) const {
    // Arrival times rise along the queue.
    const auto it = std::upper_bound(queue_.begin(), queue_.end(), us,
                                     [](int64_t t, const InFlight& b) { return t < b.atUs; });
    return static_cast<size_t>(it - queue_.begin());
}

// Pops count bytes from the front; callers pass at most the queue size.
uint32_t SimBox::Deliver(uint8_t* buffer, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        buffer[i] = queue_.front().byte;
        queue_.pop_front();
    }
    return static_cast<uint32_t>(count);
}

uint32_t SimBox::Read(uint8_t* buffer, uint32_t capacity) {
    // Reset on every call, so LastReadStatus describes only the latest read.
    lastRead_ = ReadStatus::Ok;
    ++readCalls_;
    if (!open_ || buffer == nullptr || capacity == 0) return 0;
    const int64_t windowMs = timeouts_.ReadTotalTimeoutConstant;
    const int64_t now = NowUs();
    const bool goesInWindow =
        pullOut_ && unplugAtUs_ >= 0 && unplugAtUs_ <= now + windowMs * kUsPerMs;
    if (deadHandle_ || goesInWindow) {
        // A pulled-out box: the call fails when the box goes, with what had arrived by then,
        // and every later call fails at once.
        if (!deadHandle_ && unplugAtUs_ > now) clock_.SleepMs((unplugAtUs_ - now + 999) / 1000);
        deadHandle_ = true;
        lastRead_ = ReadStatus::DeviceGone;
        return Deliver(buffer, std::min<size_t>(capacity, ArrivedBy(NowUs())));
    }
    // A box unplugged without a pull-out still yields the bytes already queued; only an empty
    // queue ends in 0 with status Ok.
    if (unplugAtUs_ >= 0 && now >= unplugAtUs_ && queue_.empty()) {
        // The box is gone. The read still takes its window, as a failing call would keep the
        // caller's loop from spinning.
        clock_.SleepMs(windowMs);
        return 0;
    }
    // Enough bytes have already arrived, so the read returns without waiting.
    if (ArrivedBy(now) >= capacity) return Deliver(buffer, capacity);
    const int64_t deadline = now + windowMs * kUsPerMs;
    if (queue_.size() >= capacity && queue_[capacity - 1].atUs <= deadline) {
        // The buffer fills before the window ends.
        clock_.SleepMs((queue_[capacity - 1].atUs - now + 999) / 1000);
        // The sleep was rounded up to whole ms, since NowUs has only ms resolution, so the byte
        // that fills the buffer has arrived by now.
        return Deliver(buffer, std::min<size_t>(capacity, ArrivedBy(NowUs())));
    }
    // A window of 0 returns at once with what is there (after this sleep of nothing).
    clock_.SleepMs(windowMs);
    // After the full window the read returns whatever has arrived, which may be nothing.
    return Deliver(buffer, std::min<size_t>(capacity, ArrivedBy(NowUs())));
}

std::unique_ptr<SimBox> MakeSimBox(Clock& clock, const SimConfig& config) {
    return std::make_unique<SimBox>(clock, config);
}

}  // namespace tw::sim
