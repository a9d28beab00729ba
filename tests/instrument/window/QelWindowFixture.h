// The desktop program on the simulated box and a fake clock: a main window with its settings
// file and folders in a temporary directory, the instrument window docked in it by a real click,
// every message captured instead of shown, and the requests the box received at hand.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "controls/CButton.h"
#include "controls/CMsgDlg.h"
#include "instrument/DataViewerHandOver.h"
#include "instrument/QelLinkMain.h"
#include "link/Clock.h"
#include "platform/DateFormat.h"
#include "shell/MainForm.h"
#include "shell/Program.h"
#include "shell/WaitPanel.h"
#include "sim/SimBox.h"
#include "tests/support/AbsentBoxDriver.h"
#include "tests/support/SentRequest.h"

namespace tw::instrument::test {

// Instrument command codes as the box receives them.
enum Code : uint8_t {
    kIdentity = 1,
    kPages = 2,
    kTemperature = 4,
    kCylinder = 5,
    kRegulator = 6,
    kSelfTest = 7,
    kDate = 8,
    kTime = 9,
    kReset = 10,
    kClearLog = 11,
    kCalibration = 12,
    kTimeRemaining = 13,
    kTagMemory = 14,
    kRadio = 15,
};

using tw::test::SentRequest;

// A driver that binds and finds no box.
using AbsentBox = tw::test::AbsentBoxDriver;

struct ProgramSetup {
    bool withBox = true;
    bool pulledOut = false;  // the simulated box is there but not plugged in at start-up
    sim::SimConfig sim;
    int readPageCount = 0;
};

class QelWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedFormats_ = GlobalFormatSettings();
        GlobalFormatSettings().shortDateFormat = "dd.mm.yyyy";
        GlobalFormatSettings().dateSeparator = '.';
        GlobalFormatSettings().timeSeparator = ':';
    }
    void TearDown() override {
        Stop();
        GlobalFormatSettings() = savedFormats_;
    }

    // Starts the program (main window with the box started) and docks the instrument window at
    // `level` through the main window's own button.
    void Start(int level = 0, const ProgramSetup& setup = {}) {
        Stop();
        dir_ = std::make_unique<QTemporaryDir>();
        program_ = std::make_unique<shell::Program>();
        program_->programFolder = dir_->path().toStdString();
        program_->settingsPath = program_->programFolder + "/tarnwick.ini";
        std::ofstream(program_->settingsPath)
            << "[Settings]\nDebug=True\nReadPageCount=" << setup.readPageCount << "\n";
        auto fake = std::make_unique<FakeClock>();
        clock_ = fake.get();
        program_->clock = std::move(fake);
        std::vector<std::unique_ptr<BoxDriver>> drivers;
        box_ = nullptr;
        if (setup.withBox) {
            auto box = sim::MakeSimBox(*clock_, setup.sim);
            box_ = box.get();
            if (setup.pulledOut) box_->PullOut();
            drivers.push_back(std::move(box));
        } else {
            drivers.push_back(std::make_unique<AbsentBox>());
        }
        program_->link = std::make_unique<BoxLink>(std::move(drivers), *clock_);

        main_ = std::make_unique<shell::TMainForm>(
            *program_,
            [](shell::TMainForm& m) -> shell::ToolWindow* {
                return new TQELLinkMainForm(m.program(), m.AccessLevel());
            },
            shell::TMainForm::ToolFactory{});
        main_->resize(1200, 900);
        main_->show();
        main_->AskAccessLevelHook = [level] { return level; };
        if (level != 0) main_->ChangeUser1Click();
        messages_.clear();
        answers_.clear();
        dialogs_.clear();
        handOvers_.clear();
        Click(main_->CButton1());
        window_ = qobject_cast<TQELLinkMainForm*>(main_->QelLinkWindow());
        ASSERT_NE(window_, nullptr);
        window_->OpenDialogHook = [this](const QString& folder, const QString& filter) {
            dialogs_.push_back({folder, filter});
            return dialogAnswer_;
        };
        window_->ViewerHook = [this](QWidget*, const DataViewerHandOver& h) {
            handOvers_.push_back(h);
        };
    }

    void Stop() {
        window_ = nullptr;
        main_.reset();
        program_.reset();
        dir_.reset();
        box_ = nullptr;
    }

    const QelLinkControls& ui() const { return window_->Controls(); }

    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }

    // Clicks "Read Settings" and expects it to have succeeded without a message.
    void ClickReadSettings() {
        const size_t before = messages_.size();
        Click(ui().ReadQELBtn);
        ASSERT_EQ(messages_.size(), before) << messages_.back().text.toStdString();
    }

    // The requests the box received since `from` (a Mark()).
    std::vector<SentRequest> Requests(size_t from = 0) const {
        return tw::test::InstrumentRequests(*box_, from);
    }
    std::vector<uint8_t> Commands(size_t from = 0) const {
        std::vector<uint8_t> codes;
        for (const SentRequest& r : Requests(from)) codes.push_back(r.command);
        return codes;
    }
    size_t Mark() const { return box_ != nullptr ? box_->Requests().size() : 0; }

    std::vector<QString> MessageTexts() const {
        std::vector<QString> texts;
        for (const auto& m : messages_) texts.push_back(m.text);
        return texts;
    }

    std::string DataLogFolder() const { return program_->DataLogFolder(); }
    std::string WorkFolder() const { return program_->WorkFolder(); }

    // Answers the message dialog in order; an empty queue answers OK.
    std::deque<int16_t> answers_;
    std::vector<controls::MsgDlgRequest> messages_;
    controls::ScopedMsgDlgHandler handler_{[this](const controls::MsgDlgRequest& r) {
        messages_.push_back(r);
        if (answers_.empty()) return static_cast<int16_t>(controls::mrOk);
        const int16_t a = answers_.front();
        answers_.pop_front();
        return a;
    }};

    struct DialogCall {
        QString folder;
        QString filter;
    };
    std::vector<DialogCall> dialogs_;
    QString dialogAnswer_;
    std::vector<DataViewerHandOver> handOvers_;

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<shell::Program> program_;
    FakeClock* clock_ = nullptr;
    sim::SimBox* box_ = nullptr;
    std::unique_ptr<shell::TMainForm> main_;
    TQELLinkMainForm* window_ = nullptr;

  private:
    FormatSettings savedFormats_;
};

}  // namespace tw::instrument::test
