#include "link/Link.h"

#include <algorithm>
#include <cstring>

namespace tw {

namespace {
// The read window set on the box: a read call returns after at most this time.
constexpr uint32_t kReadWindowMs = 200;
}  // namespace

std::string BytesToHex(const uint8_t* bytes, size_t count) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.resize(count * 3);
    for (size_t i = 0; i < count; ++i) {
        text[i * 3] = '$';
        text[i * 3 + 1] = kDigits[bytes[i] >> 4];
        text[i * 3 + 2] = kDigits[bytes[i] & 0x0F];
    }
    return text;
}

Ftdcb BoxLineSettings(uint32_t baudRate) {
    Ftdcb dcb;
    dcb.DCBlength = 28;
    dcb.BaudRate = baudRate;
    dcb.Flags = 0x3011;  // binary, DTR enabled, RTS toggle
    dcb.wReserved = 0;
    dcb.XonLim = 600;
    dcb.XoffLim = 150;
    dcb.ByteSize = 8;
    dcb.Parity = 0;
    dcb.StopBits = 1;  // one and a half stop bits
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.ErrorChar = 0;
    dcb.EofChar = 0;
    dcb.EvtChar = 0;
    dcb.wReserved1 = 0x41;
    return dcb;
}

FtCommTimeouts BoxTimeouts() {
    FtCommTimeouts t;
    t.ReadIntervalTimeout = 0;
    t.ReadTotalTimeoutMultiplier = 0;
    t.ReadTotalTimeoutConstant = kReadWindowMs;
    t.WriteTotalTimeoutMultiplier = 1;
    t.WriteTotalTimeoutConstant = 10;
    return t;
}

BoxLink::BoxLink(std::vector<std::unique_ptr<BoxDriver>> drivers, Clock& clock, EventPump pump,
                 LogSink log)
    : drivers_(std::move(drivers)),
      loaded_(drivers_.size(), false),
      clock_(clock),
      pump_(std::move(pump)),
      log_(std::move(log)),
      chunk_(kChunkSize) {}

BoxLink::~BoxLink() { FreeBoxDriver(); }

bool BoxLink::LoadBoxDriver() {
    bool any = false;
    for (size_t i = 0; i < drivers_.size(); ++i) {
        if (!loaded_[i]) loaded_[i] = drivers_[i]->Load();
        any = any || loaded_[i];
    }
    return any;
}

void BoxLink::FreeBoxDriver() {
    CloseInterfaceBox();
    for (size_t i = 0; i < drivers_.size(); ++i) {
        if (loaded_[i]) drivers_[i]->Free();
        loaded_[i] = false;
    }
}

bool BoxLink::OpenInterfaceBox(uint32_t inQueueSize, uint32_t outQueueSize, uint32_t baudRate,
                               const std::string& description) {
    CloseInterfaceBox();
    openFailure_.clear();
    for (size_t i = 0; i < drivers_.size(); ++i) {
        if (!loaded_[i]) continue;
        BoxDriver& driver = *drivers_[i];
        if (OpenWith(driver, inQueueSize, outQueueSize, baudRate, description)) {
            active_ = &driver;
            lost_ = false;
            openFailure_.clear();
            return true;
        }
        const std::string why = driver.LastOpenError();
        if (!why.empty()) openFailure_ = why;
        // A box whose set-up failed stays open until shutdown; the next backend cannot use it
        // anyway, so close it here rather than hold the device.
        if (driver.IsOpen()) driver.CloseHandle();
    }
    return false;
}

bool BoxLink::OpenWith(BoxDriver& driver, uint32_t inQueueSize, uint32_t outQueueSize,
                       uint32_t baudRate, const std::string& description) {
    bool found = false;
    for (uint32_t index = 0; index <= 10 && !found; ++index) {
        std::string text;
        if (driver.ListDescription(index, text) && text == description) found = true;
    }
    if (!found) return false;
    if (!driver.CreateByDescription(description)) return false;
    return SetBoxTimeouts(driver) && SetBoxBuffers(driver, inQueueSize, outQueueSize) &&
           SetBoxCommState(driver, baudRate);
}

bool BoxLink::SetBoxTimeouts(BoxDriver& driver) { return driver.SetCommTimeouts(BoxTimeouts()); }

bool BoxLink::SetBoxBuffers(BoxDriver& driver, uint32_t inQueueSize, uint32_t outQueueSize) {
    return driver.SetupComm(inQueueSize, outQueueSize);
}

bool BoxLink::SetBoxCommState(BoxDriver& driver, uint32_t baudRate) {
    Ftdcb dcb;
    driver.GetCommState(dcb);  // its result and output are overwritten below
    dcb = BoxLineSettings(baudRate);
    return driver.SetCommState(dcb);
}

void BoxLink::CloseInterfaceBox() {
    if (active_ != nullptr) {
        active_->CloseHandle();
        active_ = nullptr;
    }
}

bool BoxLink::IsOpen() const { return active_ != nullptr && active_->IsOpen(); }

void BoxLink::Log(const std::string& line) const {
    if (log_) log_(line);
}

void BoxLink::PumpEvents() const {
    if (pump_) pump_();
}

void BoxLink::RunBoxCallsInBackground(bool on) {
    if (on && !background_) background_ = std::make_unique<BackgroundCalls>();
    if (!on) background_.reset();
}

void BoxLink::BoxCall(const std::function<void()>& call) {
    if (background_) {
        // A copy: the pump may set another pump while it runs.
        const EventPump pump = pump_;
        background_->Run(call, pump);
    } else {
        call();
    }
}

uint32_t BoxLink::Write(const uint8_t* data, uint32_t count) {
    if (active_ == nullptr) return 0;
    BoxDriver* driver = active_;
    uint32_t written = 0;
    BoxCall([&] { written = driver->Write(data, count); });
    return written;
}

namespace {

bool Contains(const uint8_t* data, uint32_t count, const uint8_t* pattern, uint32_t length) {
    if (count < length) return false;
    return std::search(data, data + count, pattern, pattern + length) != data + count;
}

// The frame end test: a DLE ETX pair somewhere, and no doubled DLE before an ETX anywhere.
bool FrameEndSeen(const uint8_t* data, uint32_t count) {
    static const uint8_t kEnd[] = {0x10, 0x03};
    static const uint8_t kEscapedEnd[] = {0x10, 0x10, 0x03};
    return Contains(data, count, kEnd, 2) && !Contains(data, count, kEscapedEnd, 3);
}

}  // namespace

uint32_t BoxLink::ReadChunk() {
    if (active_ == nullptr) return 0;
    BoxDriver* driver = active_;
    uint32_t r = 0;
    ReadStatus status = ReadStatus::Ok;
    BoxCall([&] {
        r = driver->Read(chunk_.data(), kChunkSize);
        status = driver->LastReadStatus();
    });
    if (status == ReadStatus::DeviceGone) {
        Log("Interface box gone (" + driver->Name() + ")");
        if (active_ == driver) CloseInterfaceBox();
        lost_ = true;
    }
    return std::min(r, kChunkSize);
}

void BoxLink::FinishReadWindow(int64_t startMs) {
    const int64_t spent = clock_.NowMs() - startMs;
    if (spent < kReadWindowMs) clock_.SleepMs(kReadWindowMs - spent);
}

uint32_t BoxLink::ReadReply(uint8_t* buffer) {
    int64_t lastRx = clock_.NowMs();
    uint32_t count = 0;
    for (;;) {
        PumpEvents();
        const int64_t callStart = clock_.NowMs();
        const uint32_t r = ReadChunk();
        if (r > 0) lastRx = clock_.NowMs();
        // The reply buffer holds kChunkSize bytes; what arrives beyond that is dropped, and the
        // read ends, since such a reply cannot be a frame of this protocol.
        const uint32_t room = kChunkSize - count;
        const uint32_t take = std::min(r, room);
        if (take > 0) std::memcpy(buffer + count, chunk_.data(), take);
        count += take;
        if (take > 0 && OnReplyBytes) OnReplyBytes(count);
        // The box has gone (now or earlier): nothing more will come.
        if (lost_) break;
        if (CancelRequested && CancelRequested()) break;
        // No box, or a call that returned at once with nothing: wait out the window so the
        // time-out passes without spinning.
        if (r == 0) FinishReadWindow(callStart);
        if (clock_.NowMs() - lastRx > ReadTimeoutMs) break;
        if (FrameEndSeen(buffer, count)) break;
        if (r > room) break;
    }
    Log("USB IN --> " + BytesToHex(buffer, count));
    if (OnReplyEnded) OnReplyEnded();
    return count;
}

uint32_t BoxLink::ReadOnce(std::string* hex) {
    const int64_t callStart = clock_.NowMs();
    const uint32_t r = ReadChunk();
    if (r == 0) FinishReadWindow(callStart);
    if (hex != nullptr) *hex = BytesToHex(chunk_.data(), r);
    return r;
}

std::string BoxLink::DrainInput(int32_t milliseconds) {
    const int64_t start = clock_.NowMs();
    std::string collected;
    for (;;) {
        std::string hex;
        const uint32_t n = ReadOnce(&hex);
        collected += hex;
        if (lost_) break;  // nothing more can come
        const int64_t now = clock_.NowMs();
        if (now <= start + milliseconds) continue;
        if (n > 0 && now <= start + 5000) continue;
        break;
    }
    return collected;
}

}  // namespace tw
