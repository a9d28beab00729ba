// The open interface box: binding of a box driver, finding and opening the box by its USB
// description, and the frame exchange (reply reading with its silence time-out, input draining,
// hex texts). One BoxLink stands for the one box of the program.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/BackgroundCalls.h"
#include "link/BoxDriver.h"
#include "link/Clock.h"

namespace tw {

// The USB description of the interface box.
inline constexpr const char* kBoxDescription = "QEL(R) Tx Reader / ID Tag Writer";
// Capacity of one read call and of the reply buffers (the buffers hold one byte more).
inline constexpr uint32_t kChunkSize = 10000;
inline constexpr uint32_t kBufferSize = 10001;

// "$" and two upper-case hex digits per byte.
std::string BytesToHex(const uint8_t* bytes, size_t count);

class BoxLink {
  public:
    // `drivers` are tried in order: the first that loads and opens the box is used.
    BoxLink(std::vector<std::unique_ptr<BoxDriver>> drivers, Clock& clock, EventPump pump = {},
            LogSink log = {});
    ~BoxLink();
    BoxLink(const BoxLink&) = delete;
    BoxLink& operator=(const BoxLink&) = delete;

    // Binds the drivers; true when at least one could be bound.
    bool LoadBoxDriver();
    // Releases every bound driver (closing the box first if it is open).
    void FreeBoxDriver();
    // Looks for the box at device indices 0..10 of each bound driver, opens it, and sets its
    // time-outs, buffers and line settings. True only when all of that succeeded.
    bool OpenInterfaceBox(uint32_t inQueueSize, uint32_t outQueueSize, uint32_t baudRate,
                          const std::string& description);
    void CloseInterfaceBox();
    bool IsOpen() const;
    // True when a read found the open box gone (pulled out): the link closed it then, and reads
    // end at once until OpenInterfaceBox opens a box again.
    bool IsLost() const { return lost_; }

    // Reads a reply into `buffer` (kBufferSize bytes) until a frame end has been seen, the line
    // has been silent for ReadTimeoutMs or the box has gone; logs "USB IN --> " and the bytes.
    // Returns the count. A read call that brings nothing before its window is over (no box, a
    // failing call) waits out the rest of the window on the link's clock, so the loop never spins.
    uint32_t ReadReply(uint8_t* buffer);
    // One read call (one read window, also when the call returns at once with nothing); the hex
    // text of what came is returned through `hex`.
    uint32_t ReadOnce(std::string* hex = nullptr);
    // Reads and collects for at least `milliseconds` (longer while data keep coming, at most
    // 5000 ms from the start); returns the hex text of what was read.
    std::string DrainInput(int32_t milliseconds);
    // Writes a whole frame in one call; returns the count written (0 when no box is open).
    uint32_t Write(const uint8_t* data, uint32_t count);

    void Log(const std::string& line) const;
    void SetLogSink(LogSink sink) { log_ = std::move(sink); }
    void SetEventPump(EventPump pump) { pump_ = std::move(pump); }
    const EventPump& Pump() const { return pump_; }
    void PumpEvents() const;
    // Makes the read and write calls of the box on a worker thread while this thread waits and
    // runs the event pump (the desktop program: the window stays live during a 200 ms read
    // window). Off (the default): the calls are made on the calling thread. The calls made, their
    // order and the time-outs are the same either way.
    void RunBoxCallsInBackground(bool on);

    // Called after each read call of a reply that brought bytes, with the reply's count so far
    // (progress of long replies).
    std::function<void(uint32_t bytesInReply)> OnReplyBytes;
    // Asked after each read call of a reply: true ends the read there (the reply is then
    // incomplete and the request fails), so a long exchange can be cancelled.
    std::function<bool()> CancelRequested;
    // Called when a reply read has ended, complete or not (progress of actions of a few
    // requests).
    std::function<void()> OnReplyEnded;

    Clock& clock() { return clock_; }
    // Read time-out of the link in milliseconds (the setting "ReadTimeout" × 1000).
    int32_t ReadTimeoutMs = 10000;

    // The driver that opened the box, or null.
    BoxDriver* ActiveDriver() const { return active_; }
    // Why the box could not be opened (backend name, device and the system's reason), when a
    // backend could tell; empty otherwise.
    std::string OpenFailureDetail() const { return openFailure_; }

  private:
    bool OpenWith(BoxDriver& driver, uint32_t inQueueSize, uint32_t outQueueSize, uint32_t baudRate,
                  const std::string& description);
    bool SetBoxTimeouts(BoxDriver& driver);
    bool SetBoxBuffers(BoxDriver& driver, uint32_t inQueueSize, uint32_t outQueueSize);
    bool SetBoxCommState(BoxDriver& driver, uint32_t baudRate);
    // One read call of the open box into chunk_ (nothing without a box); a box that reports
    // itself gone is closed and marked lost.
    uint32_t ReadChunk();
    // Waits what is left of a read window that began at `startMs`.
    void FinishReadWindow(int64_t startMs);
    // Makes one call of the box driver, on the worker when calls run in the background.
    void BoxCall(const std::function<void()>& call);

    std::vector<std::unique_ptr<BoxDriver>> drivers_;
    std::vector<bool> loaded_;
    BoxDriver* active_ = nullptr;
    Clock& clock_;
    EventPump pump_;
    LogSink log_;
    std::string openFailure_;
    std::vector<uint8_t> chunk_;
    bool lost_ = false;
    std::unique_ptr<BackgroundCalls> background_;
};

// The line settings written to the box: every field of the DCB, flag word 0x3011, one and a half
// stop bits.
Ftdcb BoxLineSettings(uint32_t baudRate);
// The time-outs set on the box: a read returns after at most 200 ms.
FtCommTimeouts BoxTimeouts();

}  // namespace tw
