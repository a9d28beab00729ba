// Read Settings end to end: the identity, clock, radio module and settings of the simulated
// instrument arrive in the window's fields and setting controls.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QSlider>

#include "QelWindowFixture.h"
#include "controls/CEdit.h"
#include "controls/CRadioButton.h"
#include "controls/cCheckbox.h"
#include "sim/SimFaults.h"

namespace tw::instrument::test {
namespace {

using sim::FaultTarget;
using sim::SimFault;

class ReadSettingsWindow : public QelWindowTest {};

TEST_F(ReadSettingsWindow, FillsEveryFieldAndCopiesTheSerialNumber) {
    Start(2);
    QGuiApplication::clipboard()->setText("something else");
    const size_t mark = Mark();
    ClickReadSettings();

    EXPECT_EQ(Commands(mark), (std::vector<uint8_t>{kIdentity, kRadio, kPages}));
    // The radio module and the settings page are asked of the address the identity gave.
    EXPECT_EQ(Requests(mark)[1].address, 0x01);
    EXPECT_EQ(Requests(mark)[2], (SentRequest{0x01, kPages, 0, 0, 0}));

    // The simulated clock starts at 5 March 2024, 14:07; serial 100000 = 01 86 A0.
    const struct {
        controls::TCEdit* field;
        const char* text;
    } expected[] = {
        {ui().iID, "01"},           {ui().d[1], "14"},     {ui().d[2], "07"},   {ui().d[3], "05"},
        {ui().d[4], "03"},          {ui().d[5], "24"},     {ui().d[6], "01"},   {ui().d[7], "86"},
        {ui().d[8], "A0"},          {ui().d[9], "03"},     {ui().d[10], "10"},  {ui().d[11], "01"},
        {ui().SerialID, "100000"},  {ui().rm1, "200123"},  {ui().rm2, "02.07"}, {ui().rm3, "05"},
        {ui().iDate, "05.03.2024"}, {ui().iTime, "14:07"},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(e.field->text(), e.text) << e.field->objectName().toStdString();
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "00100000");
    for (int i = 6; i <= 8; ++i) EXPECT_FALSE(ui().d[static_cast<size_t>(i)]->isVisibleTo(window_));

    // The settings page is saved as the dump beside the program. (Read and closed at once:
    // Windows does not let the next read replace a file that is still open.)
    QFile dump(QString::fromStdString(WorkFolder() + "/eeprom.dump"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QByteArray bytes = dump.readAll();
    dump.close();
    const auto& memory = box_->Instrument().Memory();
    ASSERT_EQ(bytes.size(), box_->Instrument().PageSize());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), memory.begin(),
                           [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));
    // The page log line of the settings read, with its empty page list.
    EXPECT_TRUE(main_->DebugMemo()->toPlainText().contains("StartPage:0  Pagecount:0  AnzRead:"));

    // A second read copies the serial number again.
    QGuiApplication::clipboard()->setText("overwritten");
    ClickReadSettings();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "00100000");
}

// The radio module is asked for, and its fields shown, only for FF 1 = 03 and FF 2 >= 10.
TEST_F(ReadSettingsWindow, RadioModuleFollowsTheIdentityBytes) {
    const struct {
        uint8_t ff1, ff2;
        bool radio;
    } cases[] = {{0x03, 0x10, true}, {0x03, 0x2A, true}, {0x03, 0x0F, false}, {0x02, 0x10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "FF 1 " << int(c.ff1) << " FF 2 " << int(c.ff2));
        ProgramSetup setup;
        setup.sim.instrument.ff1 = c.ff1;
        setup.sim.instrument.ff2 = c.ff2;
        Start(0, setup);
        const size_t mark = Mark();
        ClickReadSettings();
        const auto codes = Commands(mark);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), kRadio), c.radio ? 1 : 0);
        for (controls::TCEdit* rm : {ui().rm1, ui().rm2, ui().rm3}) {
            EXPECT_EQ(rm->isVisibleTo(window_), c.radio);
            ASSERT_NE(rm->cLabel(), nullptr);
            EXPECT_EQ(rm->cLabel()->isVisibleTo(window_), c.radio);
        }
    }
}

TEST_F(ReadSettingsWindow, ClockThatIsNoDateKeepsTheDateField) {
    Start();
    ui().iDate->setText("01.01.2020");
    box_->Instrument().SetClock({2023, 3, 30, 11, 30, 0, 0});
    // Reply byte 9 is the month: 0x03 xor 0x01 gives 0x02, so the clock reads 30 February.
    box_->AddFault(SimFault::CorruptByte(9, 0x01).For(FaultTarget::Instrument(kIdentity)));
    ClickReadSettings();
    EXPECT_EQ(ui().d[3]->text(), "30");
    EXPECT_EQ(ui().d[4]->text(), "02");
    EXPECT_EQ(ui().d[5]->text(), "23");
    EXPECT_EQ(ui().iDate->text(), "01.01.2020");
    EXPECT_EQ(ui().iTime->text(), "11:30");
}

struct SettingsCase {
    const char* what;
    uint8_t temperature, cylinder, timeRemaining, regulator, tagMemory;
    bool alarm;
    const char* tempL;
    int track;
    int cylinderChecked;  // 1..3 = ps1..ps3, 0 = none
    int trChecked, lrChecked, tnChecked;
};

// Setting bytes of the instrument and what the controls show after a read.
TEST_F(ReadSettingsWindow, SettingControlsFollowTheBytes) {
    const SettingsCase cases[] = {
        {"255 is above the table: 180", 255, 0xAA, 0x00, 0x55, 0x00, true, "180", 6, 1, 1, 1, 1},
        {"252 is 170", 252, 0xBB, 0xAA, 0xAA, 0xAA, true, "170", 5, 2, 2, 2, 2},
        {"222 is 160", 222, 0x00, 0x00, 0x55, 0x00, true, "160", 4, 3, 1, 1, 1},
        {"94 (104 F) is kept at 120", 94, 0xAA, 0xAA, 0x55, 0xAA, true, "120", 0, 1, 2, 1, 2},
        {"0 is the alarm off", 0, 0xAA, 0x00, 0x55, 0x00, false, "160", 4, 1, 1, 1, 1},
        {"unknown codes check nothing", 148, 0x12, 0x33, 0x44, 0x55, true, "130", 1, 0, 0, 0, 0},
    };
    Start(2);
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto& instrument = box_->Instrument();
        instrument.SetSettingByte(4, c.temperature);
        instrument.SetSettingByte(5, c.cylinder);
        instrument.SetSettingByte(12, c.tagMemory);
        instrument.SetSettingByte(13, c.regulator);
        instrument.SetSettingByte(15, c.timeRemaining);
        ClickReadSettings();
        EXPECT_EQ(ui().taBox->Checked(), c.alarm);
        EXPECT_EQ(ui().TempL->text(), c.tempL);
        EXPECT_EQ(ui().tempTrack->value(), c.track);
        const auto checked = [](std::initializer_list<controls::TCRadioButton*> group) {
            int i = 0;
            int found = 0;
            for (controls::TCRadioButton* b : group) {
                ++i;
                if (b->Checked()) found = found == 0 ? i : -1;  // -1: more than one
            }
            return found;
        };
        EXPECT_EQ(checked({ui().ps1, ui().ps2, ui().ps3}), c.cylinderChecked);
        EXPECT_EQ(checked({ui().tr1, ui().tr2}), c.trChecked);
        EXPECT_EQ(checked({ui().lr1, ui().lr2}), c.lrChecked);
        EXPECT_EQ(checked({ui().tn1, ui().tn2}), c.tnChecked);
    }
}

TEST_F(ReadSettingsWindow, FailedReadsShowCommunicationErrorAndEndTheBusyState) {
    const struct {
        const char* what;
        SimFault fault;
        std::vector<uint8_t> commands;
    } cases[] = {
        {"identity", SimFault::Silence().For(FaultTarget::Instrument(kIdentity)), {kIdentity}},
        {"radio module",
         SimFault::Silence().For(FaultTarget::Instrument(kRadio)),
         {kIdentity, kRadio}},
        {"settings page, five times",
         SimFault::NoData().For(FaultTarget::Instrument(kPages)).Times(5),
         {kIdentity, kRadio, kPages, kPages, kPages, kPages, kPages}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        box_->AddFault(c.fault);
        const size_t mark = Mark();
        Click(ui().ReadQELBtn);
        EXPECT_EQ(Commands(mark), c.commands);
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].text, "Communication Error.");
        EXPECT_EQ(messages_[0].kind, controls::mtError);
        EXPECT_EQ(messages_[0].buttons, controls::kMbOKOnly);
        EXPECT_FALSE(window_->IsBusy());
        EXPECT_FALSE(ui().WaitPanel->isVisible());
        EXPECT_TRUE(main_->File1()->menuAction()->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// While the read runs, the window is busy, the wait panel shows its text with the animation,
// the main menu is disabled and the cursor is the hourglass.
TEST_F(ReadSettingsWindow, BusyWhileTheExchangeRuns) {
    Start();
    bool seen = false;
    program_->link->SetEventPump([&] {
        QCoreApplication::processEvents();
        if (seen) return;
        seen = true;
        EXPECT_TRUE(window_->IsBusy());
        EXPECT_TRUE(ui().WaitPanel->isVisible());
        EXPECT_EQ(ui().WaitPanel->Text(), "Reading Data...");
        EXPECT_TRUE(ui().WaitPanel->Animate1()->IsActive());
        EXPECT_FALSE(main_->File1()->menuAction()->isEnabled());
        EXPECT_FALSE(main_->Options1()->menuAction()->isEnabled());
        EXPECT_FALSE(main_->Help1()->menuAction()->isEnabled());
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    });
    ClickReadSettings();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(window_->IsBusy());
    EXPECT_FALSE(ui().WaitPanel->isVisible());
    EXPECT_EQ(ui().WaitPanel->Animate1()->Frame(), shell::CopyAnimation::kStoppedFrame);
    EXPECT_TRUE(main_->File1()->menuAction()->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace tw::instrument::test
