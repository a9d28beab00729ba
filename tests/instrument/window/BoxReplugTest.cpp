// A box plugged in after start-up, or pulled out and plugged back in: Retry in the status bar
// finds it, an action searches once more before it gives up, and without a box nothing is sent.
#include <QLabel>

#include "QelWindowFixture.h"
#include "sim/SimFaults.h"

namespace tw::instrument::test {
namespace {

using sim::FaultTarget;
using sim::SimFault;

constexpr const char* kSimulator = "Interface box: simulator";
const QString kUnplugged = QStringLiteral("Interface box: not found \u2014 the box was unplugged");

class BoxReplugWindow : public QelWindowTest {
  protected:
    QLabel* Retry() const { return main_->StatusBar()->RetryLabel(); }
    QString BoxText() const { return main_->StatusBar()->BoxStateText(); }
    void ClickRetry() { emit Retry()->linkActivated(QStringLiteral("retry")); }
    bool DeviceButtonsEnabled() const {
        return ui().ReadQELBtn->isEnabled() && ui().WriteSettingsBtn->isEnabled();
    }
};

TEST_F(BoxReplugWindow, ABoxPluggedInAfterStartUpIsFoundByRetry) {
    ProgramSetup setup;
    setup.pulledOut = true;
    Start(0, setup);
    EXPECT_FALSE(program_->BoxReady);
    EXPECT_FALSE(DeviceButtonsEnabled());
    EXPECT_FALSE(Retry()->isHidden());
    EXPECT_TRUE(BoxText().startsWith("Interface box: not found")) << BoxText().toStdString();

    // Still not plugged in: Retry says so and leaves everything as it was.
    ClickRetry();
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{"Interface Box not found!"}));
    EXPECT_FALSE(DeviceButtonsEnabled());
    EXPECT_FALSE(Retry()->isHidden());

    box_->PlugIn();
    ClickRetry();
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(program_->BoxReady);
    EXPECT_EQ(BoxText(), kSimulator);
    EXPECT_TRUE(Retry()->isHidden());
    EXPECT_TRUE(DeviceButtonsEnabled());
    // Found later, the box is set up exactly as one found at start-up.
    EXPECT_EQ(box_->Timeouts().ReadTotalTimeoutConstant, 200u);
    EXPECT_EQ(box_->InQueueSize(), 2048u);
    EXPECT_EQ(box_->CommState().Flags, 0x3011u);

    const size_t mark = Mark();
    ClickReadSettings();
    EXPECT_EQ(Commands(mark), (std::vector<uint8_t>{kIdentity, kRadio, kPages}));
}

struct LostCase {
    const char* name;
    bool pluggedBackIn;
};

class BoxLostWindow : public BoxReplugWindow, public ::testing::WithParamInterface<LostCase> {};

TEST_P(BoxLostWindow, TheNextActionSearchesAgainAndSendsNothingWithoutABox) {
    const LostCase& c = GetParam();
    ProgramSetup setup;
    setup.sim.faults.push_back(SimFault::PullOut(5).For(FaultTarget::Instrument(kIdentity)));
    Start(0, setup);
    ASSERT_TRUE(program_->BoxReady);

    // Pulled out during Read Settings: the action fails within a read window, not by the
    // time-out, and the status bar says what happened.
    const int64_t before = clock_->NowMs();
    Click(ui().ReadQELBtn);
    EXPECT_LT(clock_->NowMs() - before, program_->link->ReadTimeoutMs);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Communication Error.");
    EXPECT_EQ(BoxText(), kUnplugged);
    EXPECT_FALSE(Retry()->isHidden());
    EXPECT_FALSE(program_->BoxReady);
    EXPECT_TRUE(ui().ReadQELBtn->isEnabled());  // the next click searches for the box

    messages_.clear();
    if (c.pluggedBackIn) box_->PlugIn();
    const size_t mark = Mark();
    const int readsBefore = box_->ReadCalls();
    Click(ui().ReadQELBtn);
    if (c.pluggedBackIn) {
        EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
        EXPECT_EQ(Commands(mark), (std::vector<uint8_t>{kIdentity, kRadio, kPages}));
        EXPECT_EQ(BoxText(), kSimulator);
        EXPECT_TRUE(Retry()->isHidden());
        EXPECT_TRUE(program_->BoxReady);
    } else {
        EXPECT_EQ(MessageTexts(), (std::vector<QString>{"Interface Box not found!"}));
        EXPECT_EQ(box_->ReadCalls(), readsBefore);  // no exchange was started
        EXPECT_EQ(Mark(), mark);
        EXPECT_FALSE(Retry()->isHidden());
        EXPECT_FALSE(program_->BoxReady);
    }
}

INSTANTIATE_TEST_SUITE_P(Replug, BoxLostWindow,
                         ::testing::Values(LostCase{"PluggedBackIn", true},
                                           LostCase{"StillOut", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tw::instrument::test
