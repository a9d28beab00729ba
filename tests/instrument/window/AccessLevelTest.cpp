// What each access level shows and enables, Change User while the window is docked, the rule
// for "Write Settings" at level 0, and the window without an interface box.
#include <QSlider>

#include "QelWindowFixture.h"
#include "controls/CEdit.h"
#include "controls/CGroupBox.h"
#include "controls/cCheckbox.h"
#include "sim/SimFaults.h"

namespace tw::instrument::test {
namespace {

using sim::FaultTarget;
using sim::SimFault;

class AccessLevels : public QelWindowTest {
  protected:
    struct Expected {
        bool trackVisible, trackEnabled, cylinderEnabled, serviceVisible;
    };
    void ExpectLevel(const Expected& e) {
        const auto visible = [this](QWidget* w) { return w->isVisibleTo(window_); };
        EXPECT_TRUE(visible(ui().TemperatureGroup));
        EXPECT_TRUE(ui().taBox->isEnabled());
        EXPECT_TRUE(visible(ui().taBox));
        EXPECT_EQ(visible(ui().tempTrack), e.trackVisible);
        EXPECT_EQ(visible(ui().TempL), e.trackVisible);
        ASSERT_NE(ui().TempL->cLabel(), nullptr);
        EXPECT_EQ(visible(ui().TempL->cLabel()), e.trackVisible);
        EXPECT_EQ(ui().tempTrack->isEnabled(), e.trackEnabled);
        EXPECT_EQ(ui().TempL->isEnabled(), e.trackEnabled);
        EXPECT_TRUE(visible(ui().CylinderGroup));
        EXPECT_EQ(ui().CylinderGroup->isEnabled(), e.cylinderEnabled);
        for (controls::TCButton* b :
             {ui().SelfTestBtn, ui().CalibrationBtn, ui().ResetBtn, ui().ClearLogBtn}) {
            EXPECT_EQ(visible(b), e.serviceVisible) << b->objectName().toStdString();
        }
        EXPECT_TRUE(visible(ui().WriteSettingsBtn));
        EXPECT_TRUE(visible(ui().ReadQELBtn));
        EXPECT_TRUE(visible(ui().ShowDataBtn));
        EXPECT_FALSE(visible(ui().RegulatorGroup));
    }
};

const struct {
    int level;
    bool trackVisible, trackEnabled, cylinderEnabled, serviceVisible;
} kLevels[] = {
    {0, false, false, false, false},
    {1, false, true, false, false},
    {2, true, true, true, true},
};

TEST_F(AccessLevels, WhatEachLevelShows) {
    for (const auto& l : kLevels) {
        SCOPED_TRACE(l.level);
        Start(l.level);
        EXPECT_EQ(window_->AccessLevel(), l.level);
        ExpectLevel({l.trackVisible, l.trackEnabled, l.cylinderEnabled, l.serviceVisible});
    }
}

// Change User while the window is docked applies the new level at once, in both directions.
TEST_F(AccessLevels, ChangeUserAppliesAtOnce) {
    Start(2);
    int next = 0;
    main_->AskAccessLevelHook = [&next] { return next; };
    for (int level : {0, 2, 1}) {
        SCOPED_TRACE(level);
        next = level;
        main_->ChangeUser1Click();
        EXPECT_EQ(window_->AccessLevel(), level);
        const auto& l = kLevels[level];
        ExpectLevel({l.trackVisible, l.trackEnabled, l.cylinderEnabled, l.serviceVisible});
    }
}

// At level 0 each Read Settings disables "Write Settings" and only a read that got its settings
// page enables it again; at levels 1 and 2 it stays as the window opened.
TEST_F(AccessLevels, WriteSettingsAfterAFailedRead) {
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        Start(level);
        EXPECT_TRUE(ui().WriteSettingsBtn->isEnabled());
        bool enabledDuringRead = true;
        program_->link->SetEventPump([&] {
            QCoreApplication::processEvents();
            if (!Requests().empty() && Requests().back().command == kPages) {
                enabledDuringRead = enabledDuringRead && ui().WriteSettingsBtn->isEnabled();
            }
        });
        box_->AddFault(SimFault::NoData().For(FaultTarget::Instrument(kPages)).Times(5));
        Click(ui().ReadQELBtn);
        EXPECT_EQ(MessageTexts(), (std::vector<QString>{"Communication Error."}));
        EXPECT_EQ(ui().WriteSettingsBtn->isEnabled(), level != 0);
        EXPECT_EQ(enabledDuringRead, level != 0);

        messages_.clear();
        ClickReadSettings();  // the fault has been used up
        EXPECT_TRUE(ui().WriteSettingsBtn->isEnabled());
    }
}

// Without an interface box only "Show Data Memory" can be used.
TEST_F(AccessLevels, WithoutABoxOnlyShowDataMemory) {
    ProgramSetup setup;
    setup.withBox = false;
    for (int level : {0, 2}) {
        SCOPED_TRACE(level);
        Start(level, setup);
        for (controls::TCButton* b : {ui().ReadQELBtn, ui().WriteSettingsBtn, ui().SelfTestBtn,
                                      ui().CalibrationBtn, ui().ResetBtn, ui().ClearLogBtn}) {
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        }
        EXPECT_TRUE(ui().ShowDataBtn->isEnabled());
    }
}

}  // namespace
}  // namespace tw::instrument::test
