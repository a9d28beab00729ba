// The kernel serial backend against a pseudo terminal standing in for /dev/ttyUSB*, with a fake
// sysfs tree laid out like the real one (the tty's "device" link leads into the USB interface,
// whose grandparent holds the product string).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "link/Link.h"
#include "link/backends/D2xxDriver.h"
#include "link/backends/SerialDriver.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

// Every tty the test has not mapped resolves here, so opening it fails with ENOENT.
constexpr const char* kMissingDevice = "/nonexistent/dev/ttyUSB9";

// Uses the steady clock, so wall-clock changes cannot skew the timing checks; the result is
// truncated to whole milliseconds.
int64_t MsSince(SteadyClock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start)
        .count();
}

// A temporary sysfs tree. Each tty gets its own USB device folder; the tree also holds a decoy
// "product" where a purely textual ".." resolution of the link would land.
class FakeSysfs {
  public:
    FakeSysfs() {
        std::string pattern = (fs::temp_directory_path() / "tw-sysfs-XXXXXX").string();
        // mkdtemp fills in the X's in place, giving each fixture its own tree.
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        fs::create_directories(root_ / "class/tty");
        WriteFile(root_ / "class/tty/product", "decoy\n");
    }
    ~FakeSysfs() {
        // The error_code overload keeps cleanup from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    FakeSysfs(const FakeSysfs&) = delete;
    FakeSysfs& operator=(const FakeSysfs&) = delete;

    // A USB serial tty; an empty `product` leaves the product file out (a device without one).
    void AddUsbTty(const std::string& tty, const std::string& product) {
        // Each call numbers a new USB device. The first ttyUSB0 lands at
        // devices/pci0000:00/usb1/1-1/1-1:1.0/ttyUSB0, with its product file in usb1/1-1, two
        // levels above the tty folder.
        const fs::path usb = root_ / "devices/pci0000:00/usb1" / ("1-" + std::to_string(++ports_));
        const fs::path port = usb / (usb.filename().string() + ":1.0") / tty;
        fs::create_directories(port);
        if (!product.empty()) WriteFile(usb / "product", product + "\n");
        const fs::path classDir = root_ / "class/tty" / tty;
        fs::create_directories(classDir);
        // The link is relative (from class/tty/ttyUSB0 it reads ../../../devices/…) and resolves
        // against the directory holding it, so following it needs the real filesystem, as in
        // sysfs.
        fs::create_directory_symlink(fs::relative(port, classDir), classDir / "device");
    }
    // A tty that is not a USB serial adapter.
    void AddPlainTty(const std::string& tty) { fs::create_directories(root_ / "class/tty" / tty); }

    std::string Root() const { return root_.string(); }

  private:
    static void WriteFile(const fs::path& path, const std::string& text) {
        // Binary mode writes the text unchanged; the temporary stream flushes and closes at the
        // end of the statement.
        std::ofstream(path, std::ios::binary) << text;
    }
    fs::path root_;
    int ports_ = 0;
};

// A pseudo terminal: the driver opens the slave side, the test plays the box on the master.
class Pty {
  public:
    Pty() {
        // O_NOCTTY keeps the pseudo terminal from becoming the test process's controlling
        // terminal. grantpt and unlockpt must both succeed before the slave can be opened.
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            throw std::runtime_error("no pseudo terminal");
        }
        // ptsname returns a static buffer, so the name is copied into a string at once.
        slave_ = ptsname(master_);
    }
    ~Pty() { CloseMaster(); }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    const std::string& SlavePath() const { return slave_; }
    int Master() const { return master_; }
    // Closing the master hangs up the slave side, which the tests use as an unplugged adapter;
    // setting -1 makes a second close do nothing.
    void CloseMaster() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

    void Send(const std::vector<uint8_t>& bytes) const {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // What the driver wrote, collected until `count` bytes came or a second passed.
    std::vector<uint8_t> Receive(size_t count) const {
        std::vector<uint8_t> got;
        const auto start = SteadyClock::now();
        // Polling in 50 ms slices lets the loop re-check the one-second deadline even when nothing
        // arrives.
        while (got.size() < count && MsSince(start) < 1000) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            uint8_t buffer[256];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }
    termios LineSettings() const {
        termios tio{};
        // On the master side the terminal settings are those of the slave.
        EXPECT_EQ(::tcgetattr(master_, &tio), 0);
        return tio;
    }

  private:
    int master_ = -1;
    std::string slave_;
};

class SerialDriverTest : public ::testing::Test {
  protected:
    // sysfs_, pty_ and paths_ are declared before driver_, so they exist when it is built. The
    // lambda reads paths_ at each lookup, so mappings added later still take effect.
    SerialDriverTest()
        : driver_(sysfs_.Root(), [this](const std::string& tty) { return Path(tty); }) {}

    // ttyUSB1 is the box on the pseudo terminal; other ttys map to whatever the test sets.
    std::string Path(const std::string& tty) const {
        const auto it = paths_.find(tty);
        return it != paths_.end() ? it->second : kMissingDevice;
    }
    // Every box added maps to the same pseudo terminal.
    void AddBox(const std::string& tty = "ttyUSB1", const std::string& product = kBoxDescription) {
        sysfs_.AddUsbTty(tty, product);
        paths_[tty] = pty_.SlavePath();
    }
    void OpenBox() {
        AddBox();
        ASSERT_TRUE(driver_.CreateByDescription(kBoxDescription)) << driver_.LastOpenError();
    }

    FakeSysfs sysfs_;
    Pty pty_;
    std::map<std::string, std::string> paths_;
    SerialDriver driver_;
};

// Numeric order puts ttyUSB10 after ttyUSB2, though it sorts before it as text. Plain ttys are
// skipped, so indices 0–2 are Zero, Two, Ten and index 3 is past the end.
TEST_F(SerialDriverTest, ListsUsbTtysInNumericOrderWithTheirProducts) {
    sysfs_.AddPlainTty("ttyS0");
    sysfs_.AddPlainTty("ttyACM0");
    sysfs_.AddUsbTty("ttyUSB10", "Ten");
    sysfs_.AddUsbTty("ttyUSB2", "Two");
    sysfs_.AddUsbTty("ttyUSB0", "Zero");

    const std::vector<std::pair<uint32_t, std::string>> expected = {
        {0, "Zero"}, {1, "Two"}, {2, "Ten"}};
    for (const auto& [index, product] : expected) {
        std::string text;
        EXPECT_TRUE(driver_.ListDescription(index, text)) << index;
        EXPECT_EQ(text, product) << index;
    }
    std::string text;
    EXPECT_FALSE(driver_.ListDescription(3, text));
}

TEST_F(SerialDriverTest, ATtyWithoutProductOrWithoutSysfsIsNotListed) {
    // An empty product leaves no product file, so the tty is not listed; a sysfs root that does
    // not exist lists and opens nothing.
    sysfs_.AddUsbTty("ttyUSB0", "");
    std::string text;
    EXPECT_FALSE(driver_.ListDescription(0, text));

    SerialDriver nowhere("/nonexistent/sys");
    EXPECT_FALSE(nowhere.ListDescription(0, text));
    EXPECT_FALSE(nowhere.CreateByDescription(kBoxDescription));
}

struct FindCase {
    const char* name;
    std::string product;  // what the device in sysfs calls itself
    bool found;
};

class SerialFindTest : public SerialDriverTest, public ::testing::WithParamInterface<FindCase> {};

// ttyUSB0 is another adapter listed first, so a match has to look past it. When nothing matches,
// the error must name the description sought.
TEST_P(SerialFindTest, OpensOnlyAnExactProductMatch) {
    const FindCase& c = GetParam();
    sysfs_.AddUsbTty("ttyUSB0", "FT232R USB UART");
    AddBox("ttyUSB1", c.product);
    EXPECT_EQ(driver_.CreateByDescription(kBoxDescription), c.found);
    EXPECT_EQ(driver_.IsOpen(), c.found);
    if (c.found) {
        EXPECT_EQ(driver_.LastOpenError(), "");
    } else {
        EXPECT_NE(driver_.LastOpenError().find(kBoxDescription), std::string::npos)
            << driver_.LastOpenError();
    }
}

INSTANTIATE_TEST_SUITE_P(Products, SerialFindTest,
                         ::testing::Values(FindCase{"Exact", kBoxDescription, true},
                                           FindCase{"OtherProduct", "USB <-> Serial Cable", false},
                                           FindCase{"DifferentCase",
                                                    "qel(r) tx reader / id tag writer", false},
                                           FindCase{"Prefix", "QEL(R) Tx Reader", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The error has the form "path: reason", with the reason from strerror.
TEST_F(SerialDriverTest, AnUnopenableDeviceNamesItsPathAndTheReason) {
    sysfs_.AddUsbTty("ttyUSB0", kBoxDescription);  // mapped to a path that does not exist
    EXPECT_FALSE(driver_.CreateByDescription(kBoxDescription));
    EXPECT_FALSE(driver_.IsOpen());
    EXPECT_EQ(driver_.LastOpenError(), std::string(kMissingDevice) + ": " + std::strerror(ENOENT));
}

// After opening, the line must be raw 9600 baud, 8 data bits, no parity, two stop bits, with no
// hardware or software flow control.
TEST_F(SerialDriverTest, OpensRawAt9600With8DataBitsNoParityAndTwoStopBits) {
    OpenBox();
    const termios tio = pty_.LineSettings();
    EXPECT_EQ(cfgetospeed(&tio), B9600);
    EXPECT_EQ(cfgetispeed(&tio), B9600);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & PARENB, 0u);
    EXPECT_NE(tio.c_cflag & CSTOPB, 0u);
    EXPECT_NE(tio.c_cflag & CLOCAL, 0u);
    EXPECT_NE(tio.c_cflag & CREAD, 0u);
    EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | INLCR | ISTRIP), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
}

// Bytes a cooked terminal would alter or act on: NUL, ^C, ^Q, ^S, CR, LF, DEL, 0xFF, DLE.
const std::vector<uint8_t> kAwkwardBytes = {0x10, 0x02, 0x00, 0x03, 0x11, 0x13, 0x0D,
                                            0x0A, 0x7F, 0xFF, 0x04, 0x1A, 0x10, 0x03};

TEST_F(SerialDriverTest, WrittenBytesArriveUnchanged) {
    OpenBox();
    EXPECT_EQ(driver_.Write(kAwkwardBytes.data(), static_cast<uint32_t>(kAwkwardBytes.size())),
              kAwkwardBytes.size());
    // Asking for one byte more than was sent makes Receive wait out its second, which proves no
    // byte was added, such as a CR expanded to CR LF.
    EXPECT_EQ(pty_.Receive(kAwkwardBytes.size() + 1), kAwkwardBytes);
}

TEST_F(SerialDriverTest, BytesFromTheBoxComeBackFromOneRead) {
    OpenBox();
    pty_.Send(kAwkwardBytes);
    std::vector<uint8_t> buffer(kChunkSize);
    const auto start = SteadyClock::now();
    // All 14 bytes must come back from a single call, well within a second.
    const uint32_t n = driver_.Read(buffer.data(), kChunkSize);
    EXPECT_LT(MsSince(start), 1000);
    buffer.resize(n);
    EXPECT_EQ(buffer, kAwkwardBytes);
}

// Even with a 2000 ms window, a read whose buffer fills returns at once; the remaining six bytes
// stay queued for the next read.
TEST_F(SerialDriverTest, AReadReturnsAsSoonAsTheBufferIsFull) {
    OpenBox();
    FtCommTimeouts timeouts = BoxTimeouts();
    timeouts.ReadTotalTimeoutConstant = 2000;
    ASSERT_TRUE(driver_.SetCommTimeouts(timeouts));
    pty_.Send({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    uint8_t buffer[4] = {};
    const auto start = SteadyClock::now();
    ASSERT_EQ(driver_.Read(buffer, sizeof buffer), 4u);
    EXPECT_LT(MsSince(start), 1000);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    std::vector<uint8_t> rest(16);
    rest.resize(driver_.Read(rest.data(), 16));
    EXPECT_EQ(rest, (std::vector<uint8_t>{5, 6, 7, 8, 9, 10}));
}

struct WindowCase {
    const char* name;
    uint32_t windowMs;  // 0: the window of a freshly opened box
    int64_t atLeastMs;
    int64_t belowMs;
};

class SerialWindowTest : public SerialDriverTest,
                         public ::testing::WithParamInterface<WindowCase> {};

// On a silent line the read returns 0 after about one window; the upper bound leaves room for
// scheduling delays. The Default case shows a fresh box waits at least about 180 ms.
TEST_P(SerialWindowTest, AReadOnASilentLineLastsOneWindow) {
    const WindowCase& c = GetParam();
    OpenBox();
    if (c.windowMs != 0) {
        FtCommTimeouts timeouts = BoxTimeouts();
        timeouts.ReadTotalTimeoutConstant = c.windowMs;
        ASSERT_TRUE(driver_.SetCommTimeouts(timeouts));
    }
    uint8_t buffer[64];
    const auto start = SteadyClock::now();
    EXPECT_EQ(driver_.Read(buffer, sizeof buffer), 0u);
    const int64_t elapsed = MsSince(start);
    EXPECT_GE(elapsed, c.atLeastMs);
    EXPECT_LT(elapsed, c.belowMs);
}

// For example, Longer sets a 400 ms window and expects an elapsed time of at least 380 and below
// 1200 ms.
INSTANTIATE_TEST_SUITE_P(Windows, SerialWindowTest,
                         ::testing::Values(WindowCase{"Default", 0, 180, 1000},
                                           WindowCase{"BoxTimeouts", 200, 180, 1000},
                                           WindowCase{"Longer", 400, 380, 1200}),
                         [](const auto& info) { return std::string(info.param.name); });

// The read must keep waiting out the window instead of returning on the first two bytes, so it
// lasts at least 180 ms and gathers all five.
TEST_F(SerialDriverTest, BytesArrivingLateInTheWindowAreCollectedToo) {
    OpenBox();
    std::vector<uint8_t> buffer(64);
    const auto start = SteadyClock::now();
    pty_.Send({0x10, 0x02});
    // The rest arrives while the read is already waiting.
    std::thread late([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        pty_.Send({0x06, 0x10, 0x03});
    });
    buffer.resize(driver_.Read(buffer.data(), 64));
    late.join();
    EXPECT_GE(MsSince(start), 180);
    EXPECT_EQ(buffer, (std::vector<uint8_t>{0x10, 0x02, 0x06, 0x10, 0x03}));
}

// After a hang-up the read still waits before returning 0, so a caller that loops on it does not
// spin.
TEST_F(SerialDriverTest, AVanishedDeviceReadsLikeASilentLine) {
    OpenBox();
    pty_.CloseMaster();  // the box was unplugged
    uint8_t buffer[16];
    const auto start = SteadyClock::now();
    EXPECT_EQ(driver_.Read(buffer, sizeof buffer), 0u);
    EXPECT_GE(MsSince(start), 180);  // paced, not an immediate return to spin on
}

// Before opening and after closing, every call fails or transfers nothing.
TEST_F(SerialDriverTest, NothingIsUsedBeforeOpenOrAfterClose) {
    uint8_t byte = 0x55;
    Ftdcb dcb;
    EXPECT_FALSE(driver_.SetCommTimeouts(BoxTimeouts()));
    EXPECT_FALSE(driver_.SetupComm(2048, 2048));
    EXPECT_FALSE(driver_.GetCommState(dcb));
    EXPECT_FALSE(driver_.SetCommState(BoxLineSettings(9600)));
    EXPECT_EQ(driver_.Write(&byte, 1), 0u);
    EXPECT_EQ(driver_.Read(&byte, 1), 0u);

    OpenBox();
    driver_.CloseHandle();
    EXPECT_FALSE(driver_.IsOpen());
    EXPECT_EQ(driver_.Write(&byte, 1), 0u);
    driver_.CloseHandle();  // harmless twice
}

// When accepted is false, the expected line fields are not checked.
struct CommStateCase {
    const char* name;
    uint32_t baud;
    uint8_t byteSize;
    uint8_t parity;
    uint8_t stopBits;
    uint32_t flags;
    bool accepted;
    speed_t speed;
    tcflag_t size;
    tcflag_t parityBits;
    bool twoStopBits;
    bool ctsFlow;
    bool xonXoff;
};

class DcbToTermiosTest : public ::testing::TestWithParam<CommStateCase> {};

TEST_P(DcbToTermiosTest, MapsWhatTermiosCanExpressAndRejectsTheRest) {
    const CommStateCase& c = GetParam();
    Ftdcb dcb = BoxLineSettings(c.baud);
    dcb.ByteSize = c.byteSize;
    dcb.Parity = c.parity;
    dcb.StopBits = c.stopBits;
    dcb.Flags = c.flags;
    // Start from everything set, so that stale bits must be cleared.
    termios tio{};
    std::memset(&tio, 0xFF, sizeof tio);
    cfsetospeed(&tio, B300);
    cfsetispeed(&tio, B300);
    const termios before = tio;
    ASSERT_EQ(DcbToTermios(dcb, tio), c.accepted);
    if (!c.accepted) {
        EXPECT_EQ(std::memcmp(&tio, &before, sizeof tio), 0);
        return;
    }
    EXPECT_EQ(cfgetospeed(&tio), c.speed);
    EXPECT_EQ(cfgetispeed(&tio), c.speed);
    EXPECT_EQ(tio.c_cflag & CSIZE, c.size);
    EXPECT_EQ(tio.c_cflag & (PARENB | PARODD | CMSPAR), c.parityBits);
    EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoStopBits);
    EXPECT_EQ((tio.c_cflag & CRTSCTS) != 0, c.ctsFlow);
    EXPECT_EQ((tio.c_iflag & (IXON | IXOFF)) != 0, c.xonXoff);
    EXPECT_EQ(tio.c_iflag & IXANY, 0u);
    EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
}

// By these cases: parity 1 is odd, 2 even, 3 mark, 4 space, and 5 is rejected; stop bits 0 give
// one stop bit, 1 and 2 give two, and 3 is rejected; only 5 to 8 data bits and listed rates are
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Settings, DcbToTermiosTest,
    ::testing::Values(
        CommStateCase{"Box", 9600, 8, 0, 1, 0x3011, true, B9600, CS8, 0, true, false, false},
        CommStateCase{"OneStopBit", 19200, 8, 0, 0, 0x3011, true, B19200, CS8, 0, false, false,
                      false},
        CommStateCase{"SevenEvenTwo", 115200, 7, 2, 2, 0x3011, true, B115200, CS7, PARENB, true,
                      false, false},
        CommStateCase{"FiveOdd", 4800, 5, 1, 0, 0x3011, true, B4800, CS5, PARENB | PARODD, false,
                      false, false},
        CommStateCase{"SixSpace", 2400, 6, 4, 0, 0x3011, true, B2400, CS6, PARENB | CMSPAR, false,
                      false, false},
        CommStateCase{"Mark", 1200, 8, 3, 0, 0x3011, true, B1200, CS8, PARENB | PARODD | CMSPAR,
                      false, false, false},
        CommStateCase{"CtsFlow", 9600, 8, 0, 0, 0x0015, true, B9600, CS8, 0, false, true, false},
        CommStateCase{"XonXoff", 9600, 8, 0, 0, 0x0311, true, B9600, CS8, 0, false, false, true},
        CommStateCase{"UnsupportedRate", 12345, 8, 0, 1, 0x3011, false, B0, 0, 0, false, false,
                      false},
        CommStateCase{"FourDataBits", 9600, 4, 0, 1, 0x3011, false, B0, 0, 0, false, false, false},
        CommStateCase{"NineDataBits", 9600, 9, 0, 1, 0x3011, false, B0, 0, 0, false, false, false},
        CommStateCase{"UnknownParity", 9600, 8, 5, 1, 0x3011, false, B0, 0, 0, false, false, false},
        CommStateCase{"UnknownStopBits", 9600, 8, 0, 3, 0x3011, false, B0, 0, 0, false, false,
                      false}),
    [](const auto& info) { return std::string(info.param.name); });

// A rejected rate leaves the line at 19200, and GetCommState reads back the line as set, reporting
// a 28-byte length.
TEST_F(SerialDriverTest, LineSettingsReachTheDeviceAndARejectedOneChangesNothing) {
    OpenBox();
    Ftdcb dcb = BoxLineSettings(19200);
    dcb.StopBits = 0;
    ASSERT_TRUE(driver_.SetCommState(dcb));
    termios tio = pty_.LineSettings();
    EXPECT_EQ(cfgetospeed(&tio), B19200);
    EXPECT_EQ(tio.c_cflag & CSTOPB, 0u);

    EXPECT_FALSE(driver_.SetCommState(BoxLineSettings(12345)));
    tio = pty_.LineSettings();
    EXPECT_EQ(cfgetospeed(&tio), B19200);

    // What is read back describes the line as it is.
    ASSERT_TRUE(driver_.GetCommState(dcb));
    EXPECT_EQ(dcb.DCBlength, 28u);
    EXPECT_EQ(dcb.BaudRate, 19200u);
    EXPECT_EQ(dcb.ByteSize, 8u);
    EXPECT_EQ(dcb.StopBits, 0u);
}

// ---- Through the link
// -----------------------------------------------------------------------------

class BoxLinkSerialTest : public SerialDriverTest {
  protected:
    // With withMissingD2xx, the first driver points at a library that does not exist, so the link
    // must fall back to the serial driver. That driver shares the fixture's sysfs and path
    // mapping.
    std::unique_ptr<BoxLink> MakeLink(bool withMissingD2xx) {
        std::vector<std::unique_ptr<BoxDriver>> drivers;
        if (withMissingD2xx) {
            drivers.push_back(std::make_unique<D2xxDriver>("/nonexistent/libftd2xx.so"));
        }
        drivers.push_back(std::make_unique<SerialDriver>(
            sysfs_.Root(), [this](const std::string& tty) { return Path(tty); }));
        return std::make_unique<BoxLink>(std::move(drivers), clock_);
    }
    FakeClock clock_;
};

TEST_F(BoxLinkSerialTest, OpensTheBoxAndExchangesBytesWhenTheVendorLibraryIsMissing) {
    AddBox("ttyUSB3");
    auto link = MakeLink(true);
    ASSERT_TRUE(link->LoadBoxDriver());
    ASSERT_TRUE(link->OpenInterfaceBox(2048, 2048, 9600, kBoxDescription))
        << link->OpenFailureDetail();
    ASSERT_NE(link->ActiveDriver(), nullptr);
    EXPECT_EQ(link->ActiveDriver()->Name(), "Serial");

    const termios tio = pty_.LineSettings();
    EXPECT_EQ(cfgetospeed(&tio), B9600);
    EXPECT_NE(tio.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(tio.c_cflag & PARENB, 0u);

    const std::vector<uint8_t> request = {0x10, 0x02, 0x56, 0x00, 0x10, 0x03};
    EXPECT_EQ(link->Write(request.data(), static_cast<uint32_t>(request.size())), request.size());
    EXPECT_EQ(pty_.Receive(request.size()), request);

    pty_.Send({0x10, 0x02, 0xAB, 0x10, 0x03});
    std::string hex;
    // Each of the five bytes appears in the hex text as "$" followed by two upper-case hex digits.
    EXPECT_EQ(link->ReadOnce(&hex), 5u);
    EXPECT_EQ(hex, "$10$02$AB$10$03");

    link->CloseInterfaceBox();
    EXPECT_FALSE(link->IsOpen());
}

// After the hang-up, ReadReply returns 0 after a single paced read; the link marks itself lost and
// drops its active driver.
TEST_F(BoxLinkSerialTest, AReplyReadEndsAtOnceWhenTheAdapterIsUnpluggedAndTheBoxIsLost) {
    AddBox("ttyUSB0");
    auto link = MakeLink(false);
    ASSERT_TRUE(link->LoadBoxDriver());
    ASSERT_TRUE(link->OpenInterfaceBox(2048, 2048, 9600, kBoxDescription));
    pty_.CloseMaster();  // the adapter was unplugged: the line hangs up
    std::vector<uint8_t> buffer(kBufferSize);
    const auto start = SteadyClock::now();
    EXPECT_EQ(link->ReadReply(buffer.data()), 0u);
    EXPECT_LT(MsSince(start), 1000);  // one paced call, not the ten-second time-out
    EXPECT_TRUE(link->IsLost());
    EXPECT_EQ(link->ActiveDriver(), nullptr);
}

// The tty is listed, but its path is missing, so the detail must carry the serial driver's "path:
// reason" text.
TEST_F(BoxLinkSerialTest, TellsWhyTheBoxCouldNotBeOpened) {
    sysfs_.AddUsbTty("ttyUSB0", kBoxDescription);  // listed, but its device cannot be opened
    auto link = MakeLink(false);
    ASSERT_TRUE(link->LoadBoxDriver());
    EXPECT_FALSE(link->OpenInterfaceBox(2048, 2048, 9600, kBoxDescription));
    EXPECT_NE(
        link->OpenFailureDetail().find(std::string(kMissingDevice) + ": " + std::strerror(ENOENT)),
        std::string::npos)
        << link->OpenFailureDetail();
}

}  // namespace
}  // namespace tw
