// A program on the simulated box and a fake clock, with its settings file and folders in a
// temporary directory, and every message captured instead of shown.
#pragma once

#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "controls/CMsgDlg.h"
#include "tests/support/AbsentBoxDriver.h"
#include "link/Clock.h"
#include "shell/Program.h"
#include "sim/SimBox.h"

namespace tw::test {

// Picks the one driver the link gets: the simulated box, or an AbsentBoxDriver whose flag is true
// only for NoBox and false for NoDriver.
enum class BoxKind { Simulated, NoDriver, NoBox };

struct ShellFixture {
    // Declared first, so the constructor body can use its path, and destroyed last, so the
    // settings file and folders outlive the program that uses them.
    QTemporaryDir dir;
    // Neither pointer owns anything: program owns the clock and the link owns the simulated box.
    // sim stays null unless the kind is Simulated.
    FakeClock* clock = nullptr;
    sim::SimBox* sim = nullptr;
    shell::Program program;
    std::vector<controls::MsgDlgRequest> messages;
    int16_t answer = controls::mrOk;
    // Records every message request and answers with the current value of answer. A test sets
    // answer before the action that asks, to choose the user's reply, for example a cancel instead
    // of the default mrOk.
    controls::ScopedMsgDlgHandler handler{[this](const controls::MsgDlgRequest& r) {
        messages.push_back(r);
        return answer;
    }};

    explicit ShellFixture(BoxKind kind = BoxKind::Simulated, const std::string& ini = "") {
        program.programFolder = dir.path().toStdString();
        program.settingsPath = program.programFolder + "/tarnwick.ini";
        // The settings file is written only for a non-empty ini, so by default the program starts
        // with no settings file at all.
        if (!ini.empty()) std::ofstream(program.settingsPath) << ini;
        auto fake = std::make_unique<FakeClock>();
        // The raw pointer is kept before ownership moves into program, so tests can still advance
        // the clock that the program and the link read.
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
        // The link gets the same clock as the program and the simulated box, so all three see one
        // timeline.
        program.link = std::make_unique<BoxLink>(std::move(drivers), *clock);
    }

    std::vector<QString> MessageTexts() const {
        std::vector<QString> texts;
        for (const auto& m : messages) texts.push_back(m.text);
        return texts;
    }
};

}  // namespace tw::test
