// The interface box as the link sees it: the nine operations of the vendor's D2XX library that
// the link relies on, in C++ terms. Backends: D2xx (the vendor library bound at run time),
// Serial (the Linux kernel's FTDI serial driver) and Sim (the simulated box and instrument).
#pragma once

#include <cstdint>
#include <string>

namespace tw {

// Time-outs in milliseconds, laid out as the library's FTTIMEOUTS (the Win32 COMMTIMEOUTS).
struct FtCommTimeouts {
    uint32_t ReadIntervalTimeout = 0;
    uint32_t ReadTotalTimeoutMultiplier = 0;
    uint32_t ReadTotalTimeoutConstant = 0;
    uint32_t WriteTotalTimeoutMultiplier = 0;
    uint32_t WriteTotalTimeoutConstant = 0;
};
static_assert(sizeof(FtCommTimeouts) == 20);

// Line settings, laid out as the library's FTDCB (the Win32 DCB, 28 bytes). The bit fields of
// the DCB are kept as one flag word.
struct Ftdcb {
    uint32_t DCBlength = 0;
    uint32_t BaudRate = 0;
    uint32_t Flags = 0;
    uint16_t wReserved = 0;
    uint16_t XonLim = 0;
    uint16_t XoffLim = 0;
    uint8_t ByteSize = 0;
    uint8_t Parity = 0;
    uint8_t StopBits = 0;
    char XonChar = 0;
    char XoffChar = 0;
    char ErrorChar = 0;
    char EofChar = 0;
    char EvtChar = 0;
    uint16_t wReserved1 = 0;
};
static_assert(sizeof(Ftdcb) == 28);

// Flag bits of Ftdcb::Flags.
constexpr uint32_t kDcbBinary = 0x0001;
constexpr uint32_t kDcbDtrControlMask = 0x0030;  // 1 = DTR_CONTROL_ENABLE
constexpr uint32_t kDcbRtsControlMask = 0x3000;  // 3 = RTS_CONTROL_TOGGLE

// How the last read call ended.
enum class ReadStatus {
    Ok,          // the call returned what arrived (possibly nothing)
    DeviceGone,  // the device is no longer there (pulled out): no read will bring anything more
};

class BoxDriver {
  public:
    virtual ~BoxDriver() = default;

    // Short name of the backend for messages: "D2xx", "Serial", "Sim".
    virtual std::string Name() const = 0;

    // Binds the backend (loads the vendor library and resolves its entry points). False when it
    // cannot be used on this machine.
    virtual bool Load() = 0;
    // Releases what Load bound. Harmless when nothing is loaded.
    virtual void Free() = 0;

    // FT_ListDevices by index with FT_OPEN_BY_DESCRIPTION: true (FT_OK) and the device's
    // description, or false for an index without a device or a failing call.
    virtual bool ListDescription(uint32_t index, std::string& description) = 0;
    // FT_W32_CreateFile by description. The backend keeps the handle; false for a null handle.
    virtual bool CreateByDescription(const std::string& description) = 0;
    // FT_W32_SetCommTimeouts, FT_W32_SetupComm, FT_W32_GetCommState, FT_W32_SetCommState: true
    // when the call reports success.
    virtual bool SetCommTimeouts(const FtCommTimeouts& timeouts) = 0;
    virtual bool SetupComm(uint32_t inQueueSize, uint32_t outQueueSize) = 0;
    virtual bool GetCommState(Ftdcb& dcb) = 0;
    virtual bool SetCommState(const Ftdcb& dcb) = 0;
    // FT_W32_WriteFile: returns the number of bytes written (0 on failure).
    virtual uint32_t Write(const uint8_t* data, uint32_t count) = 0;
    // FT_W32_ReadFile of up to `capacity` bytes: one collection window of the read time-out set
    // above (200 ms); returns what arrived when the window ended or the buffer filled.
    virtual uint32_t Read(uint8_t* buffer, uint32_t capacity) = 0;
    // How the last Read ended. A backend that cannot tell a vanished device from a silent one
    // reports Ok.
    virtual ReadStatus LastReadStatus() const { return ReadStatus::Ok; }
    // FT_W32_CloseHandle. Harmless when nothing is open.
    virtual void CloseHandle() = 0;
    virtual bool IsOpen() const = 0;

    // Why the last CreateByDescription failed, in words a technician can act on (device path and
    // the system's reason), or empty when the backend cannot tell.
    virtual std::string LastOpenError() const { return {}; }
    // The device the open box is reached through ("/dev/ttyUSB0"), where the backend has one.
    virtual std::string DeviceName() const { return {}; }
};

}  // namespace tw
