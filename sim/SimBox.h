// The simulated interface box as a box driver: the link opens, writes and reads it like a real
// box. Replies leave at the line rate on the injected clock (9600 baud, 10 bit times a byte),
// after the request has gone out and a short turnaround; a read is one collection window of the
// read time-out set on the box. On a FakeClock this costs no real time; on a SystemClock it
// really waits, as a box would.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "link/BoxDriver.h"
#include "link/Clock.h"
#include "sim/SimConfig.h"
#include "sim/SimProtocol.h"

namespace tw::sim {

// The USB description of the simulated box, the same as a real one.
inline constexpr const char* kSimBoxDescription = "QEL(R) Tx Reader / ID Tag Writer";

class SimBox : public BoxDriver {
  public:
    explicit SimBox(Clock& clock, const SimConfig& config = {});

    std::string Name() const override { return "Sim"; }
    bool Load() override { return true; }
    void Free() override {}
    bool ListDescription(uint32_t index, std::string& description) override;
    bool CreateByDescription(const std::string& description) override;
    bool SetCommTimeouts(const FtCommTimeouts& timeouts) override;
    bool SetupComm(uint32_t inQueueSize, uint32_t outQueueSize) override;
    bool GetCommState(Ftdcb& dcb) override;
    bool SetCommState(const Ftdcb& dcb) override;
    uint32_t Write(const uint8_t* data, uint32_t count) override;
    uint32_t Read(uint8_t* buffer, uint32_t capacity) override;
    ReadStatus LastReadStatus() const override { return lastRead_; }
    void CloseHandle() override;
    bool IsOpen() const override { return open_; }

    // For tests and diagnostics.
    SimProtocol& Protocol() { return protocol_; }
    SimInstrument& Instrument() { return protocol_.Instrument(); }
    // Adds a fault knob while the box runs.
    void AddFault(const SimFault& fault) { protocol_.Faults().Add(fault); }
    // Every write, exactly as written.
    const std::vector<Bytes>& Requests() const { return requests_; }
    // Every byte the box has put on the line, in order (garbage and stale bytes included).
    const Bytes& BytesSent() const { return sent_; }
    const FtCommTimeouts& Timeouts() const { return timeouts_; }
    const Ftdcb& CommState() const { return dcb_; }
    uint32_t InQueueSize() const { return inQueue_; }
    uint32_t OutQueueSize() const { return outQueue_; }
    // True once an unplug fault has taken the box away (or the box was pulled out).
    bool Unplugged();
    // Pulls the box out now, as the PullOut fault does: bytes on their way are lost, it is no
    // longer listed, and a read of the open handle fails at once.
    void PullOut();
    // Plugs a box that went away back in: it is listed and opens again. A handle opened before
    // it went stays dead (its reads fail) until the box is opened anew.
    void PlugIn();
    // Read calls so far.
    int ReadCalls() const { return readCalls_; }
    // Bytes on their way that no read has collected yet.
    size_t PendingBytes() const { return queue_.size(); }
    // Clock time (ms) at which the last byte queued so far arrives.
    int64_t LineFreeMs() const { return (lineFreeUs_ + 999) / 1000; }

  private:
    struct InFlight {
        uint8_t byte;
        int64_t atUs;  // when the byte has fully arrived at the host
    };
    int64_t NowUs() { return clock_.NowMs() * 1000; }
    int64_t ByteTimesUs(int64_t bytes) const;
    size_t ArrivedBy(int64_t us) const;
    uint32_t Deliver(uint8_t* buffer, size_t count);

    Clock& clock_;
    TimingConfig timing_;
    SimProtocol protocol_;
    bool open_ = false;
    FtCommTimeouts timeouts_;
    Ftdcb dcb_;
    uint32_t inQueue_ = 0;
    uint32_t outQueue_ = 0;
    std::deque<InFlight> queue_;
    int64_t lineFreeUs_ = 0;
    int64_t unplugAtUs_ = -1;
    bool pullOut_ = false;     // the box goes as a pulled-out one (reads fail at once)
    bool deadHandle_ = false;  // the open handle belongs to a box that was pulled out
    ReadStatus lastRead_ = ReadStatus::Ok;
    int readCalls_ = 0;
    std::vector<Bytes> requests_;
    Bytes sent_;
};

std::unique_ptr<SimBox> MakeSimBox(Clock& clock, const SimConfig& config = {});

}  // namespace tw::sim
