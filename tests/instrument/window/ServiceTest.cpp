// The four service functions: one command each to the instrument's address, nothing before an
// instrument was read, and a message only when clearing the log memory fails.
#include <QPlainTextEdit>

#include "QelWindowFixture.h"
#include "sim/SimFaults.h"

namespace tw::instrument::test {
namespace {

using sim::FaultTarget;
using sim::SimFault;

class ServiceFunctions : public QelWindowTest {};

struct ServiceCase {
    controls::TCButton* QelLinkControls::*button;
    uint8_t command;
    uint8_t arg1;
    bool reportsFailure;
};
const ServiceCase kServices[] = {
    {&QelLinkControls::SelfTestBtn, kSelfTest, 0x00, false},
    {&QelLinkControls::CalibrationBtn, kCalibration, 0x00, false},
    {&QelLinkControls::ResetBtn, kReset, 0x01, false},
    {&QelLinkControls::ClearLogBtn, kClearLog, 0x00, true},
};

TEST_F(ServiceFunctions, NothingBeforeAnInstrumentWasRead) {
    Start(2);
    for (const ServiceCase& s : kServices) {
        const size_t mark = Mark();
        Click(ui().*s.button);
        EXPECT_TRUE(Requests(mark).empty()) << int(s.command);
        EXPECT_FALSE(window_->IsBusy());
    }
    EXPECT_TRUE(messages_.empty());
}

TEST_F(ServiceFunctions, OneCommandToTheInstrumentsAddress) {
    Start(2);
    ClickReadSettings();
    for (const ServiceCase& s : kServices) {
        SCOPED_TRACE(int(s.command));
        bool busySeen = false;
        program_->link->SetEventPump([&] {
            QCoreApplication::processEvents();
            busySeen =
                busySeen || (window_->IsBusy() && !main_->File1()->menuAction()->isEnabled());
        });
        const size_t mark = Mark();
        Click(ui().*s.button);
        EXPECT_EQ(Requests(mark), (std::vector<SentRequest>{{0x01, s.command, s.arg1, 0, 0}}));
        EXPECT_TRUE(messages_.empty());
        EXPECT_TRUE(busySeen);
        EXPECT_FALSE(window_->IsBusy());
        EXPECT_FALSE(ui().WaitPanel->isVisible());  // no wait panel for these
    }
    EXPECT_EQ(box_->Instrument().SelfTests(), 1);
    EXPECT_EQ(box_->Instrument().Resets(), 1);
    // The debug log shows request and reply of each.
    EXPECT_TRUE(main_->DebugMemo()->toPlainText().contains("USB IN"));
}

TEST_F(ServiceFunctions, OnlyClearingTheLogReportsAFailure) {
    for (const ServiceCase& s : kServices) {
        SCOPED_TRACE(int(s.command));
        Start(2);
        ClickReadSettings();
        box_->AddFault(SimFault::Silence().For(FaultTarget::Instrument(s.command)));
        Click(ui().*s.button);
        if (s.reportsFailure) {
            ASSERT_EQ(messages_.size(), 1u);
            EXPECT_EQ(messages_[0].text, "Communication Error.");
            EXPECT_EQ(messages_[0].kind, controls::mtError);
        } else {
            EXPECT_TRUE(messages_.empty());
        }
        EXPECT_FALSE(window_->IsBusy());
        EXPECT_TRUE(main_->File1()->menuAction()->isEnabled());
    }
}

}  // namespace
}  // namespace tw::instrument::test
