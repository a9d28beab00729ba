// A program on the simulated box and a fake clock, with its settings file and folders in a
// temporary directory, and every message captured instead of shown.
#pragma once

#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "controls/CMsgDlg.h"
#include "link/Clock.h"
#include "shell/Program.h"
#include "sim/SimBox.h"

namespace tw::test {

// A driver that binds or not, and finds no box.
class AbsentBoxDriver : public BoxDriver {
public:
    explicit AbsentBoxDriver(bool loads) : loads_(loads) {}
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

enum class BoxKind { Simulated, NoDriver, NoBox };

struct ShellFixture {
    QTemporaryDir dir;
    FakeClock* clock = nullptr;
    sim::SimBox* sim = nullptr;
    shell::Program program;
    std::vector<controls::MsgDlgRequest> messages;
    int16_t answer = controls::mrOk;
    controls::ScopedMsgDlgHandler handler{[this](const controls::MsgDlgRequest& r) {
        messages.push_back(r);
        return answer;
    }};

    explicit ShellFixture(BoxKind kind = BoxKind::Simulated, const std::string& ini = "") {
        program.programFolder = dir.path().toStdString();
        program.settingsPath = program.programFolder + "/tarnwick.ini";
        if (!ini.empty()) std::ofstream(program.settingsPath) << ini;
        auto fake = std::make_unique<FakeClock>();
        clock = fake.get();
        program.clock = std::move(fake);
        std::vector<std::unique_ptr<BoxDriver>> drivers;
        if (kind == BoxKind::Simulated) {
            auto box = sim::MakeSimBox(*clock);
            sim = box.get();
            drivers.push_back(std::move(box));
        } else {
            drivers.push_back(std::make_unique<AbsentBoxDriver>(kind == BoxKind::NoBox));
        }
        program.link = std::make_unique<BoxLink>(std::move(drivers), *clock);
    }

    std::vector<QString> MessageTexts() const {
        std::vector<QString> texts;
        for (const auto& m : messages) texts.push_back(m.text);
        return texts;
    }
};

}  // namespace tw::test
