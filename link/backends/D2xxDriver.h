// The box reached through the vendor's D2XX library, bound at run time: no vendor header and no
// link-time dependency, so the program starts (and falls back to another backend) on machines
// without the library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "link/BoxDriver.h"

namespace tw {

// The library's file name for this platform, found through the system loader's normal search:
// "FTD2XX.DLL" on Windows, "libftd2xx.dylib" on macOS, "libftd2xx.so" elsewhere.
std::string DefaultD2xxLibraryName();

class D2xxDriver final : public BoxDriver {
  public:
    explicit D2xxDriver(std::string libraryName = DefaultD2xxLibraryName());
    ~D2xxDriver() override;
    D2xxDriver(const D2xxDriver&) = delete;
    D2xxDriver& operator=(const D2xxDriver&) = delete;

    std::string Name() const override { return "D2xx"; }

    bool Load() override;
    void Free() override;
    bool IsLoaded() const { return module_ != nullptr; }
    const std::string& LibraryName() const { return libraryName_; }

    bool ListDescription(uint32_t index, std::string& description) override;
    bool CreateByDescription(const std::string& description) override;
    bool SetCommTimeouts(const FtCommTimeouts& timeouts) override;
    bool SetupComm(uint32_t inQueueSize, uint32_t outQueueSize) override;
    bool GetCommState(Ftdcb& dcb) override;
    bool SetCommState(const Ftdcb& dcb) override;
    uint32_t Write(const uint8_t* data, uint32_t count) override;
    uint32_t Read(uint8_t* buffer, uint32_t capacity) override;
    // DeviceGone when the library's read call failed: with the time-outs the link sets, a read
    // of a present box only ends by its window, so a failing one means the box was pulled out.
    ReadStatus LastReadStatus() const override { return lastRead_; }
    void CloseHandle() override;
    bool IsOpen() const override { return handle_ != nullptr; }

  private:
    struct Api;  // the nine entry points

    std::string libraryName_;
    void* module_ = nullptr;  // dlopen handle or HMODULE
    std::unique_ptr<Api> api_;
    void* handle_ = nullptr;  // FT_HANDLE of the open box
    ReadStatus lastRead_ = ReadStatus::Ok;
};

}  // namespace tw
