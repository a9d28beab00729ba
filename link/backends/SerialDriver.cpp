#include "link/backends/SerialDriver.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace tw {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr const char* kTtyPrefix = "ttyUSB";
// The read window before SetCommTimeouts is called, as the link sets it.
constexpr uint32_t kDefaultReadWindowMs = 200;
// A write that may wait without end by its time-outs still gives up after this long.
constexpr int64_t kWriteLimitMs = 5000;

// DCB flag bits beyond those the link names.
constexpr uint32_t kDcbOutxCtsFlow = 0x0004;
constexpr uint32_t kDcbOutX = 0x0100;
constexpr uint32_t kDcbInX = 0x0200;
constexpr uint32_t kDtrControlShift = 4;
constexpr uint32_t kRtsControlShift = 12;
constexpr uint32_t kRtsControlToggle = 3;

struct BaudEntry {
    uint32_t rate;
    speed_t speed;
};

constexpr BaudEntry kBaudRates[] = {
    {110, B110},         {300, B300},         {600, B600},       {1200, B1200},
    {2400, B2400},       {4800, B4800},       {9600, B9600},     {19200, B19200},
    {38400, B38400},     {57600, B57600},     {115200, B115200}, {230400, B230400},
    {460800, B460800},   {500000, B500000},   {921600, B921600}, {1000000, B1000000},
    {2000000, B2000000}, {3000000, B3000000},
};

bool SpeedOf(uint32_t rate, speed_t& speed) {
    for (const BaudEntry& entry : kBaudRates) {
        if (entry.rate == rate) {
            speed = entry.speed;
            return true;
        }
    }
    return false;
}

uint32_t RateOf(speed_t speed) {
    for (const BaudEntry& entry : kBaudRates) {
        if (entry.speed == speed) return entry.rate;
    }
    return 0;
}

std::string SystemError(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
}

// "ttyUSB12" -> 12; false for a name whose tail is not a plain number.
bool TtyNumber(const std::string& name, unsigned long& number) {
    const std::string tail = name.substr(std::strlen(kTtyPrefix));
    if (tail.empty() || tail.size() > 9) return false;
    for (char c : tail) {
        if (c < '0' || c > '9') return false;
    }
    number = std::stoul(tail);
    return true;
}

bool TtyOrder(const std::string& a, const std::string& b) {
    unsigned long na = 0;
    unsigned long nb = 0;
    const bool hasA = TtyNumber(a, na);
    const bool hasB = TtyNumber(b, nb);
    if (hasA && hasB && na != nb) return na < nb;
    if (hasA != hasB) return hasA;  // numbered names first
    return a < b;
}

// Milliseconds left until `deadline`, rounded up so that a wait never ends early.
int RemainingMs(SteadyClock::time_point deadline) {
    const auto left = deadline - SteadyClock::now();
    if (left <= SteadyClock::duration::zero()) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::min<int64_t>(ms, INT32_MAX));
}

}  // namespace

bool DcbToTermios(const Ftdcb& dcb, termios& tio) {
    speed_t speed = B0;
    if (!SpeedOf(dcb.BaudRate, speed)) return false;
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    if (dcb.ByteSize < 5 || dcb.ByteSize > 8) return false;
    // DCB parity: 0 none, 1 odd, 2 even, 3 mark, 4 space.
    static constexpr tcflag_t kParities[] = {0, PARENB | PARODD, PARENB, PARENB | PARODD | CMSPAR,
                                             PARENB | CMSPAR};
    if (dcb.Parity > 4) return false;
    if (dcb.StopBits > 2) return false;

    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= kSizes[dcb.ByteSize - 5] | kParities[dcb.Parity] | CLOCAL | CREAD;
    // One and a half stop bits (1) have no termios form; two are the nearest a receiver accepts.
    if (dcb.StopBits != 0) tio.c_cflag |= CSTOPB;
    if (dcb.Flags & kDcbOutxCtsFlow) tio.c_cflag |= CRTSCTS;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    if (dcb.Flags & kDcbOutX) tio.c_iflag |= IXON;
    if (dcb.Flags & kDcbInX) tio.c_iflag |= IXOFF;
    if (dcb.XonChar != dcb.XoffChar) {
        tio.c_cc[VSTART] = static_cast<cc_t>(dcb.XonChar);
        tio.c_cc[VSTOP] = static_cast<cc_t>(dcb.XoffChar);
    }
    return true;
}

void TermiosToDcb(const termios& tio, Ftdcb& dcb) {
    dcb = Ftdcb{};
    dcb.DCBlength = sizeof(Ftdcb);
    dcb.BaudRate = RateOf(::cfgetospeed(&tio));
    dcb.Flags = kDcbBinary | (1u << kDtrControlShift);
    if (tio.c_cflag & CRTSCTS) dcb.Flags |= kDcbOutxCtsFlow;
    if (tio.c_iflag & IXON) dcb.Flags |= kDcbOutX;
    if (tio.c_iflag & IXOFF) dcb.Flags |= kDcbInX;
    switch (tio.c_cflag & CSIZE) {
        case CS5:
            dcb.ByteSize = 5;
            break;
        case CS6:
            dcb.ByteSize = 6;
            break;
        case CS7:
            dcb.ByteSize = 7;
            break;
        default:
            dcb.ByteSize = 8;
            break;
    }
    if (tio.c_cflag & PARENB) {
        const bool odd = (tio.c_cflag & PARODD) != 0;
        if (tio.c_cflag & CMSPAR) {
            dcb.Parity = odd ? 3 : 4;  // mark, space
        } else {
            dcb.Parity = odd ? 1 : 2;  // odd, even
        }
    }
    dcb.StopBits = (tio.c_cflag & CSTOPB) ? 2 : 0;
    dcb.XonChar = static_cast<char>(tio.c_cc[VSTART]);
    dcb.XoffChar = static_cast<char>(tio.c_cc[VSTOP]);
}

SerialDriver::SerialDriver(std::string sysfsRoot, DevicePathFn devicePath)
    : sysfsRoot_(std::move(sysfsRoot)), devicePath_(std::move(devicePath)) {
    if (!devicePath_) {
        devicePath_ = [](const std::string& ttyName) { return "/dev/" + ttyName; };
    }
    timeouts_.ReadTotalTimeoutConstant = kDefaultReadWindowMs;
}

SerialDriver::~SerialDriver() { CloseHandle(); }

std::vector<std::string> SerialDriver::TtyNames() const {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(sysfsRoot_ + "/class/tty", error);
    if (error) return names;
    for (const auto& entry : it) {
        std::string name = entry.path().filename().string();
        if (name.rfind(kTtyPrefix, 0) == 0) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), TtyOrder);
    return names;
}

bool SerialDriver::ProductOf(const std::string& ttyName, std::string& product) const {
    // "device" links to the serial port below the USB interface; its grandparent is the USB
    // device, which holds the product string. The kernel resolves the path, so ".." is taken
    // after following the link, as sysfs needs.
    std::ifstream file(sysfsRoot_ + "/class/tty/" + ttyName + "/device/../../product",
                       std::ios::binary);
    if (!file) return false;
    constexpr size_t kMaxProduct = 4096;
    product.assign(kMaxProduct, '\0');
    file.read(product.data(), static_cast<std::streamsize>(kMaxProduct));
    product.resize(static_cast<size_t>(file.gcount()));
    while (!product.empty() && (product.back() == '\n' || product.back() == '\r')) {
        product.pop_back();
    }
    return true;
}

bool SerialDriver::ListDescription(uint32_t index, std::string& description) {
    description.clear();
    const std::vector<std::string> names = TtyNames();
    if (index >= names.size()) return false;
    return ProductOf(names[index], description);
}

bool SerialDriver::CreateByDescription(const std::string& description) {
    CloseHandle();
    lastOpenError_.clear();
    for (const std::string& name : TtyNames()) {
        std::string product;
        if (ProductOf(name, product) && product == description) {
            return OpenDevice(devicePath_(name));
        }
    }
    lastOpenError_ =
        "no " + std::string(kTtyPrefix) + " device has the product \"" + description + "\"";
    return false;
}

bool SerialDriver::OpenDevice(const std::string& path) {
    // Non-blocking, so that the open does not wait for a carrier and reads can be paced by poll.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        lastOpenError_ = SystemError(path, errno);
        return false;
    }
    auto fail = [&](int error) {
        ::close(fd);
        lastOpenError_ = SystemError(path, error);
        return false;
    };

    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return fail(errno);
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CRTSCTS);
    // Two stop bits: the box's line settings ask for one and a half, which termios lacks, and a
    // receiver accepts the longer stop.
    tio.c_cflag |= CS8 | CSTOPB | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) return fail(errno);
    ::tcflush(fd, TCIFLUSH);  // nothing from before the open belongs to this session
    // Keep other programs off the box while it is ours (best effort).
    ::ioctl(fd, TIOCEXCL);

    fd_ = fd;
    devicePathOpen_ = path;
    timeouts_ = FtCommTimeouts{};
    timeouts_.ReadTotalTimeoutConstant = kDefaultReadWindowMs;
    rtsControl_ = kRtsControlToggle;
    if (!SetModemLines(TIOCMBIS, TIOCM_DTR)) {
        const int error = errno;
        fd_ = -1;
        return fail(error);
    }
    return true;
}

bool SerialDriver::SetModemLines(unsigned long request, int lines) {
    if (fd_ < 0) return false;
    int value = lines;
    if (::ioctl(fd_, request, &value) == 0) return true;
    return errno == ENOTTY || errno == EINVAL;
}

bool SerialDriver::SetCommTimeouts(const FtCommTimeouts& timeouts) {
    if (fd_ < 0) return false;
    timeouts_ = timeouts;
    return true;
}

bool SerialDriver::SetupComm(uint32_t /*inQueueSize*/, uint32_t /*outQueueSize*/) {
    return fd_ >= 0;
}

bool SerialDriver::GetCommState(Ftdcb& dcb) {
    if (fd_ < 0) return false;
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) return false;
    TermiosToDcb(tio, dcb);
    dcb.Flags |= rtsControl_ << kRtsControlShift;
    return true;
}

bool SerialDriver::SetCommState(const Ftdcb& dcb) {
    if (fd_ < 0) return false;
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) return false;
    if (!DcbToTermios(dcb, tio)) return false;
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0) return false;

    const uint32_t dtrControl = (dcb.Flags & kDcbDtrControlMask) >> kDtrControlShift;
    rtsControl_ = (dcb.Flags & kDcbRtsControlMask) >> kRtsControlShift;
    bool ok = SetModemLines(dtrControl == 0 ? TIOCMBIC : TIOCMBIS, TIOCM_DTR);
    // RTS toggle raises RTS only while sending; otherwise RTS follows the setting.
    const bool rtsOn = rtsControl_ != 0 && rtsControl_ != kRtsControlToggle;
    ok = SetModemLines(rtsOn ? TIOCMBIS : TIOCMBIC, TIOCM_RTS) && ok;
    return ok;
}

uint32_t SerialDriver::Write(const uint8_t* data, uint32_t count) {
    if (fd_ < 0 || count == 0) return 0;
    const bool toggleRts = rtsControl_ == kRtsControlToggle;
    if (toggleRts) SetModemLines(TIOCMBIS, TIOCM_RTS);

    int64_t limitMs = static_cast<int64_t>(timeouts_.WriteTotalTimeoutMultiplier) * count +
                      timeouts_.WriteTotalTimeoutConstant;
    if (limitMs <= 0 || limitMs > kWriteLimitMs) limitMs = kWriteLimitMs;
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(limitMs);

    uint32_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, data + done, count - done);
        if (n > 0) {
            done += static_cast<uint32_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
        // The output queue is full: wait until it takes more, within the write time-out.
        pollfd p{fd_, POLLOUT, 0};
        const int ready = ::poll(&p, 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) break;
    }

    // Wait until the bytes have left the line before RTS drops again.
    while (::tcdrain(fd_) != 0 && errno == EINTR) {
    }
    if (toggleRts) SetModemLines(TIOCMBIC, TIOCM_RTS);
    return done;
}

uint32_t SerialDriver::Read(uint8_t* buffer, uint32_t capacity) {
    lastRead_ = ReadStatus::Ok;
    if (fd_ < 0 || capacity == 0) return 0;
    const int64_t windowMs = static_cast<int64_t>(timeouts_.ReadTotalTimeoutMultiplier) * capacity +
                             timeouts_.ReadTotalTimeoutConstant;
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(windowMs);

    uint32_t count = 0;
    bool lineGone = false;
    while (count < capacity) {
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, RemainingMs(deadline));
        if (ready < 0) {
            if (errno == EINTR) continue;
            lineGone = true;
            break;
        }
        if (ready == 0) break;  // the window is over
        if (p.revents & POLLIN) {
            const ssize_t n = ::read(fd_, buffer + count, capacity - count);
            if (n > 0) {
                count += static_cast<uint32_t>(n);
                continue;
            }
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        }
        // Hang-up or error: the device went away (unplugged) or cannot be read.
        lineGone = true;
        break;
    }
    // A line that has gone away reads like a silent one, so callers keep their pace instead of
    // spinning on immediate returns.
    if (lineGone && count == 0) std::this_thread::sleep_until(deadline);
    if (lineGone) lastRead_ = ReadStatus::DeviceGone;
    return count;
}

void SerialDriver::CloseHandle() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

}  // namespace tw
