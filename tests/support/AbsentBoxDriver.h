// A box driver for tests of what happens without a box: it binds (or not) and finds nothing.
#pragma once

#include <string>

#include "link/BoxDriver.h"

namespace tw::test {

class AbsentBoxDriver : public BoxDriver {
public:
    explicit AbsentBoxDriver(bool loads = true) : loads_(loads) {}
    std::string Name() const override { return "Absent"; }
    bool Load() override { return loads_; }
    void Free() override {}
    bool ListDescription(uint32_t, std::string&) override { return false; }
    bool CreateByDescription(const std::string&) override { return false; }
    bool SetCommTimeouts(const FtCommTimeouts&) override { return false; }
    bool SetupComm(uint32_t, uint32_t) override { return false; }
    bool GetCommState(Ftdcb&) override { return false; }
    bool SetCommState(const Ftdcb&) override { return false; }
    uint32_t Write(const uint8_t*, uint32_t) override { return 0; }
    uint32_t Read(uint8_t*, uint32_t) override { return 0; }
    void CloseHandle() override {}
    bool IsOpen() const override { return false; }

private:
    bool loads_;
};

}  // namespace tw::test
