// The box reached through the Linux kernel's FTDI serial driver (ftdi_sio): the box appears as a
// /dev/ttyUSB* device, and the USB product string in sysfs tells which one it is. Linux only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/BoxDriver.h"

struct termios;

namespace tw {

// The DCB's baud rate, data bits, parity, stop bits and flow control in termios terms. One and a
// half stop bits, which termios lacks, become two. False (and `tio` untouched) for a setting
// termios cannot express.
bool DcbToTermios(const Ftdcb& dcb, termios& tio);
// The other way, for GetCommState; fields termios does not know are zero.
void TermiosToDcb(const termios& tio, Ftdcb& dcb);

class SerialDriver final : public BoxDriver {
  public:
    // Maps a tty name ("ttyUSB0") to the device to open.
    using DevicePathFn = std::function<std::string(const std::string& ttyName)>;

    // `sysfsRoot` is where sysfs is mounted; `devicePath` defaults to "/dev/" + name. Tests
    // point both at a fake tree and a pseudo terminal.
    explicit SerialDriver(std::string sysfsRoot = "/sys", DevicePathFn devicePath = {});
    ~SerialDriver() override;
    SerialDriver(const SerialDriver&) = delete;
    SerialDriver& operator=(const SerialDriver&) = delete;

    std::string Name() const override { return "Serial"; }

    // Nothing to bind: the kernel driver is always there.
    bool Load() override { return true; }
    void Free() override { CloseHandle(); }

    // The index-th ttyUSB device in numeric order ("ttyUSB2" before "ttyUSB10") and its USB
    // product string.
    bool ListDescription(uint32_t index, std::string& description) override;
    bool CreateByDescription(const std::string& description) override;
    // Remembers the read window (ReadTotalTimeoutConstant, plus the multiplier per byte asked).
    bool SetCommTimeouts(const FtCommTimeouts& timeouts) override;
    // The kernel sizes its own queues.
    bool SetupComm(uint32_t inQueueSize, uint32_t outQueueSize) override;
    bool GetCommState(Ftdcb& dcb) override;
    // Applies baud rate, data bits, parity and stop bits (one and a half become two).
    bool SetCommState(const Ftdcb& dcb) override;
    uint32_t Write(const uint8_t* data, uint32_t count) override;
    uint32_t Read(uint8_t* buffer, uint32_t capacity) override;
    // DeviceGone after a read that found the line hung up or failing (the adapter was unplugged).
    ReadStatus LastReadStatus() const override { return lastRead_; }
    void CloseHandle() override;
    bool IsOpen() const override { return fd_ >= 0; }

    std::string LastOpenError() const override { return lastOpenError_; }
    std::string DeviceName() const override { return fd_ >= 0 ? devicePathOpen_ : std::string(); }

    // The ttyUSB names under <sysfsRoot>/class/tty in numeric order.
    std::vector<std::string> TtyNames() const;
    // The USB product string of a tty; false when sysfs has none.
    bool ProductOf(const std::string& ttyName, std::string& product) const;

  private:
    bool OpenDevice(const std::string& path);
    // TIOCMBIS/TIOCMBIC; a line that has no modem lines (a pseudo terminal) counts as success.
    bool SetModemLines(unsigned long request, int lines);

    std::string sysfsRoot_;
    DevicePathFn devicePath_;
    int fd_ = -1;
    FtCommTimeouts timeouts_;
    uint32_t rtsControl_ = 0;  // the DCB's fRtsControl: 0 off, 1 on, 3 raised while sending
    std::string lastOpenError_;
    std::string devicePathOpen_;
    ReadStatus lastRead_ = ReadStatus::Ok;
};

}  // namespace tw
