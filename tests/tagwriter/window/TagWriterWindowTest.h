// The tag writer window against the simulated box on a fake clock, through a real box link and
// the program's state: what the window shows during and after each action, the messages it
// shows (captured, with the window's state at that moment) and the requests the box received.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/CButton.h"
#include "controls/CEdit.h"
#include "controls/CMsgDlg.h"
#include "controls/CRadioButton.h"
#include "link/Link.h"
#include "shell/Program.h"
#include "shell/WaitPanel.h"
#include "shell/core/BoxStartup.h"
#include "sim/SimBox.h"
#include "tagwriter/TagWriterMain.h"

namespace tw::tagwriter::test {

// Where the pictures for a look by eye go: tagwriter-NAME.png in the temporary folder, or in
// TW_SCREENSHOT_DIR when set.
inline QString ScreenshotPath(const QString& name) {
    const QByteArray dir = qgetenv("TW_SCREENSHOT_DIR");
    return QDir(dir.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(dir))
        .filePath("tagwriter-" + name + ".png");
}

// A message the window showed, and the window's state while it was up.
struct ShownMessage {
    std::string text;
    controls::MsgDlgKind kind;
    controls::MsgDlgButtons buttons;
    bool busy;
    bool buttonsEnabled;
    std::string wait;  // the wait panel's text, or "" when it was hidden
};

class TagWindowFixture : public ::testing::Test {
  protected:
    TagWindowFixture()
        : messages_([this](const controls::MsgDlgRequest& r) -> int16_t {
              shown_.push_back({r.text.toStdString(), r.kind, r.buttons, window_->IsBusy(),
                                ButtonsEnabled(), WaitText()});
              return controls::mrOk;
          }) {}

    // Starts the simulated box and opens the window on it.
    void Start(const sim::SimConfig& config = {}) {
        auto clock = std::make_unique<FakeClock>();
        auto box = sim::MakeSimBox(*clock, config);
        box_ = box.get();
        std::vector<std::unique_ptr<BoxDriver>> drivers;
        drivers.push_back(std::move(box));
        OpenOn(std::move(clock), std::move(drivers));
        ASSERT_TRUE(program_.BoxReady);
    }
    void StartWithTag(const std::string& tag) {
        sim::SimConfig config;
        config.box.tag = tag;
        Start(config);
    }
    // No driver can be bound: the program starts without a box.
    void StartWithoutBox() {
        box_ = nullptr;
        OpenOn(std::make_unique<FakeClock>(), {});
        ASSERT_FALSE(program_.BoxReady);
    }

    void OpenOn(std::unique_ptr<Clock> clock, std::vector<std::unique_ptr<BoxDriver>> drivers) {
        program_.clock = std::move(clock);
        program_.link = std::make_unique<BoxLink>(
            std::move(drivers), *program_.clock, [this] { OnPump(); },
            [this](const std::string& line) { log_.push_back(line); });
        program_.BoxReady = shell::StartBox(*program_.link).boxReady;
        window_ = std::make_unique<TTagWriteMainForm>(program_);
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        requestsAtOpen_ = box_ != nullptr ? box_->Requests().size() : 0;
        log_.clear();
    }

    // ---- state

    bool ButtonsEnabled() const {
        return window_->ReadTagBtn()->isEnabled() && window_->WriteTagBtn()->isEnabled();
    }
    std::string WaitText() const {
        const shell::WaitPanel* w = window_->WaitPanel();
        return w->isVisible() ? w->Text().toStdString() : std::string();
    }
    std::string Field() const { return window_->TagData()->text().toStdString(); }
    controls::TCRadioButton* RadioOf(TagKind kind) const {
        switch (kind) {
            case TagKind::Team:
                return window_->cbp();
            case TagKind::BaseStation:
                return window_->s1btn();
            default:
                return window_->cbn();
        }
    }
    // The kinds whose radio buttons are checked, as their captions.
    std::vector<std::string> CheckedRadios() const {
        std::vector<std::string> r;
        for (auto* radio : {window_->cbn(), window_->cbp(), window_->s1btn()}) {
            if (radio->Checked()) r.push_back(radio->Caption().toStdString());
        }
        return r;
    }
    // The command letters of the box requests received since the window opened.
    std::string Commands() const {
        std::string r;
        if (box_ == nullptr) return r;
        for (const auto& frame : box_->Requests()) {
            if (frame.size() > 4) r += static_cast<char>(frame[4]);
        }
        return r.substr(std::min(r.size(), requestsAtOpen_));
    }
    // The 30 bytes the simulated box's tag holds.
    std::string BoxTag() const {
        const auto& tag = box_->Protocol().Tag();
        return std::string(tag.begin(), tag.end());
    }
    std::vector<std::string> LogLinesStartingWith(const std::string& prefix) const {
        std::vector<std::string> r;
        for (const auto& l : log_) {
            if (l.rfind(prefix, 0) == 0) r.push_back(l);
        }
        return r;
    }

    // ---- user actions

    static void Click(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    }
    void ChooseKind(TagKind kind) {
        QTest::mouseClick(RadioOf(kind), Qt::LeftButton, {}, QPoint(5, 8));
    }
    // Enters the field as by Tab (which selects its text) and types.
    void Type(const QString& keys) {
        window_->TagData()->setFocus(Qt::TabFocusReason);
        TypeKeys(keys);
    }
    // Types into the field where its caret is; characters beyond ASCII come as the keyboard
    // layout would send them, with their text and no key code.
    void TypeKeys(const QString& keys) {
        for (const QChar ch : keys) {
            if (ch.unicode() < 128) {
                QTest::keyClick(window_->TagData(), ch.toLatin1());
            } else {
                QTest::sendKeyEvent(QTest::Click, window_->TagData(), Qt::Key_unknown, QString(ch),
                                    Qt::NoModifier);
            }
        }
    }
    // Leaves the field for the checked radio button, as by Shift+Tab.
    void LeaveField() { RadioOf(window_->CheckedKind())->setFocus(Qt::BacktabFocusReason); }
    void ClickRead() { Click(window_->ReadTagBtn()); }
    void ClickWrite() { Click(window_->WriteTagBtn()); }

    // ---- during an exchange

    // Called whenever the link lets events run while it waits for the box.
    void OnPump() {
        if (!window_) return;
        const std::string wait = WaitText();
        if (waits_.empty() || waits_.back() != wait) waits_.push_back(wait);
        if (!window_->IsBusy()) idleDuringExchange_ = true;
        if (ButtonsEnabled()) buttonsEnabledDuringExchange_ = true;
        if (duringExchange_) {
            auto action = std::move(duringExchange_);
            duringExchange_ = {};
            action();
        }
    }

    // Destroyed in reverse order: the message handler last, the window before the program.
    controls::ScopedMsgDlgHandler messages_;
    shell::Program program_;
    sim::SimBox* box_ = nullptr;
    std::unique_ptr<TTagWriteMainForm> window_;
    size_t requestsAtOpen_ = 0;

    std::vector<ShownMessage> shown_;
    std::vector<std::string> log_;
    std::vector<std::string> waits_;  // the wait panel's texts seen while the link waited
    bool idleDuringExchange_ = false;
    bool buttonsEnabledDuringExchange_ = false;
    std::function<void()> duringExchange_;
};

}  // namespace tw::tagwriter::test
