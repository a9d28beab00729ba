// Write Settings end to end: the seven commands in order from the controls, the read-back, the
// PC clock, conversion errors, the stop at the first failure, and no write of settings that were
// never read.
#include <QAccessible>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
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

class WriteSettingsWindow : public QelWindowTest {};

const std::vector<uint8_t> kWriteThenRead = {kDate,        kTime,          kCylinder,  kRegulator,
                                             kTemperature, kTimeRemaining, kTagMemory, kIdentity,
                                             kRadio,       kPages};

TEST_F(WriteSettingsWindow, SendsTheControlsInOrderAndReadsBack) {
    Start(2);
    ClickReadSettings();
    ui().iDate->setText("24.12.2025");
    ui().iTime->setText("23:59");
    ui().ps2->SetChecked(true);
    ui().tr2->SetChecked(true);
    ui().tn2->SetChecked(true);
    ui().TempL->setText("175");
    const size_t mark = Mark();
    Click(ui().WriteSettingsBtn);
    EXPECT_TRUE(messages_.empty());

    const std::vector<SentRequest> sent = Requests(mark);
    ASSERT_EQ(Commands(mark), kWriteThenRead);
    const std::vector<SentRequest> writes(sent.begin(), sent.begin() + 7);
    // Every write goes to address 0; 175 is written as 171 F (raw 255); the regulator location
    // goes back as read (MMR).
    EXPECT_EQ(writes, (std::vector<SentRequest>{{0, kDate, 0x24, 0x12, 0x25},
                                                {0, kTime, 0x23, 0x59, 0},
                                                {0, kCylinder, 0xBB, 0, 0},
                                                {0, kRegulator, 0x55, 0, 0},
                                                {0, kTemperature, 255, 0, 0},
                                                {0, kTimeRemaining, 0xAA, 0, 0},
                                                {0, kTagMemory, 0xAA, 0, 0}}));
    // The read-back shows what the instrument now holds.
    EXPECT_EQ(ui().iDate->text(), "24.12.2025");
    EXPECT_EQ(ui().iTime->text(), "23:59");
    EXPECT_EQ(ui().TempL->text(), "180");
    EXPECT_EQ(ui().tempTrack->value(), 6);
    EXPECT_TRUE(ui().ps2->Checked());
    EXPECT_TRUE(ui().tr2->Checked());
    EXPECT_TRUE(ui().tn2->Checked());
    EXPECT_EQ(ui().iID->text(), "01");
    EXPECT_FALSE(window_->IsBusy());
    EXPECT_FALSE(ui().WaitPanel->isVisible());
}

// The PC clock replaces the date and time when asked for, and always when the date is empty.
TEST_F(WriteSettingsWindow, PcDateAndTime) {
    const struct {
        const char* what;
        bool usePcDate;
        const char* date;
        SentRequest expectedDate;
        SentRequest expectedTime;
        const char* shownDate;
    } cases[] = {
        {"typed values",
         false,
         "24.12.2025",
         {0, kDate, 0x24, 0x12, 0x25},
         {0, kTime, 0x08, 0x30, 0},
         "24.12.2025"},
        // The fake PC clock stands at 5 March 2024, about 14:07.
        {"Use PC Date and Time",
         true,
         "24.12.2025",
         {0, kDate, 0x05, 0x03, 0x24},
         {0, kTime, 0x14, 0x07, 0},
         "05.03.2024"},
        {"empty date",
         false,
         "",
         {0, kDate, 0x05, 0x03, 0x24},
         {0, kTime, 0x14, 0x07, 0},
         "05.03.2024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        ClickReadSettings();
        ui().UsePCDate->SetChecked(c.usePcDate);
        ui().iDate->setText(c.date);
        ui().iTime->setText("08:30");
        const size_t mark = Mark();
        Click(ui().WriteSettingsBtn);
        EXPECT_TRUE(messages_.empty());
        const auto sent = Requests(mark);
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent[0], c.expectedDate);
        EXPECT_EQ(sent[1], c.expectedTime);
        EXPECT_EQ(ui().iDate->text(), c.shownDate);
    }
}

// A write lasts several seconds: after the first second the wait panel shows which of the ten
// requests is under way, without a Cancel button (a write is not stopped half-way), and the
// count it expects is the count it sends.
TEST_F(WriteSettingsWindow, ShowsItsProgressWithoutCancel) {
    Start(2);
    ClickReadSettings();
    shell::WaitPanel* wait = ui().WaitPanel;
    std::vector<QString> figures;
    bool cancelShown = false;
    int highest = 0;
    program_->link->SetEventPump([&] {
        QCoreApplication::processEvents();
        if (!wait->isVisible() || !wait->ProgressBar()->isVisible()) return;
        cancelShown = cancelShown || wait->CancelButton()->isVisible();
        highest = std::max(highest, wait->ProgressBar()->value());
        const QString text = wait->Figures()->text();
        if (figures.empty() || figures.back() != text) figures.push_back(text);
    });
    const size_t mark = Mark();
    Click(ui().WriteSettingsBtn);
    EXPECT_TRUE(messages_.empty());
    ASSERT_EQ(Commands(mark), kWriteThenRead);
    ASSERT_FALSE(figures.empty());
    EXPECT_FALSE(cancelShown);
    EXPECT_GT(highest, 50);
    EXPECT_LT(highest, 100);
    int lastRequest = 0;
    for (const QString& text : figures) {
        const QRegularExpressionMatch m =
            QRegularExpression("^Request (\\d+) of 10 \u00b7 \\d+ %").match(text);
        ASSERT_TRUE(m.hasMatch()) << text.toStdString();
        EXPECT_GE(m.captured(1).toInt(), lastRequest) << text.toStdString();
        lastRequest = m.captured(1).toInt();
    }
    EXPECT_GE(lastRequest, 9);
}

// A failing command stops the write there with "Communication Error.": nothing after it is sent
// and nothing is read back.
TEST_F(WriteSettingsWindow, StopsAtTheFirstFailure) {
    const struct {
        uint8_t failing;
        std::vector<uint8_t> sent;
    } cases[] = {
        {kDate, {kDate}},
        {kCylinder, {kDate, kTime, kCylinder}},
        {kTagMemory,
         {kDate, kTime, kCylinder, kRegulator, kTemperature, kTimeRemaining, kTagMemory}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.failing));
        Start();
        ClickReadSettings();
        box_->AddFault(SimFault::Silence().For(FaultTarget::Instrument(c.failing)));
        const size_t mark = Mark();
        Click(ui().WriteSettingsBtn);
        EXPECT_EQ(Commands(mark), c.sent);
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].text, "Communication Error.");
        EXPECT_EQ(messages_[0].kind, controls::mtError);
        EXPECT_FALSE(window_->IsBusy());
        EXPECT_FALSE(ui().WaitPanel->isVisible());
        EXPECT_TRUE(main_->File1()->menuAction()->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// A date or time that does not convert is reported and nothing is sent.
TEST_F(WriteSettingsWindow, ConversionErrorsAreReported) {
    const struct {
        const char* date;
        const char* time;
        const char* quoted;  // the text the message names
    } cases[] = {
        {"31.02.2024", "10:00", "31.02.2024"},
        {"12.13.2024", "10:00", "12.13.2024"},
        {"05.03.2024", "1x:00", "1x:00"},
        {"05.03.2024", "24:00", "24:00"},
    };
    Start();
    ClickReadSettings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quoted);
        messages_.clear();
        ui().iDate->setText(c.date);
        ui().iTime->setText(c.time);
        const size_t mark = Mark();
        Click(ui().WriteSettingsBtn);
        EXPECT_TRUE(Requests(mark).empty());
        // The write's error; before it, the date field may have said its own warning on losing
        // the focus the refusal gave it.
        ASSERT_FALSE(messages_.empty());
        for (std::size_t i = 0; i + 1 < messages_.size(); ++i) {
            EXPECT_EQ(messages_[i].text, QStringLiteral("Invalid date format."));
        }
        EXPECT_EQ(messages_.back().kind, controls::mtError);
        EXPECT_TRUE(messages_.back().text.contains(c.quoted))
            << messages_.back().text.toStdString();
        EXPECT_FALSE(window_->IsBusy());
        EXPECT_FALSE(ui().WaitPanel->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(ui().iDate->text(), c.date);  // the typed text stays for correcting
        EXPECT_EQ(ui().iDate->window()->focusWidget(),
                  QString(c.quoted) == c.date ? ui().iDate : ui().iTime);
    }
}

// A temperature the instrument does not take is refused with the field's message before
// anything is sent, and stays for correcting; assistive technology cannot put such a text into
// the field in the first place.
TEST_F(WriteSettingsWindow, BadTemperatureIsRefusedBeforeAnythingIsSent) {
    Start(2);
    ClickReadSettings();
    QAccessibleInterface* temperature = QAccessible::queryAccessibleInterface(ui().TempL);
    ASSERT_NE(temperature, nullptr);
    temperature->setText(QAccessible::Value, QStringLiteral("12345xyz"));
    EXPECT_EQ(ui().TempL->text(), "160");

    for (const char* text : {"12345xyz", "-5", "100", "181", ""}) {
        SCOPED_TRACE(text);
        messages_.clear();
        // Focus elsewhere: leaving the field would keep its value in range by itself.
        ui().iDate->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ui().TempL->setText(QString::fromLatin1(text));
        const size_t mark = Mark();
        Click(ui().WriteSettingsBtn);
        EXPECT_TRUE(Requests(mark).empty());
        EXPECT_EQ(ui().TempL->window()->focusWidget(), ui().TempL);
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].kind, controls::mtError);
        EXPECT_TRUE(messages_[0].text.startsWith(
            QStringLiteral("'%1' is not a valid temperature").arg(QString::fromLatin1(text))))
            << messages_[0].text.toStdString();
        EXPECT_EQ(ui().TempL->text(), text);
        EXPECT_FALSE(window_->IsBusy());
        EXPECT_FALSE(ui().WaitPanel->isVisible());
    }
}

// Settings that were never read are never written: the controls would otherwise send their
// form defaults over the instrument's settings.
TEST_F(WriteSettingsWindow, NothingIsWrittenWithoutASettingsRead) {
    const QString text =
        QString("No settings read.") + QChar('\r') + "Please execute \"Read Settings\"";
    // Level 0 right after opening, and level 1 after a settings read that failed (where "Write
    // Settings" stays enabled).
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        Start(level);
        if (level == 1) {
            box_->AddFault(SimFault::NoData().For(FaultTarget::Instrument(kPages)).Times(5));
            Click(ui().ReadQELBtn);
            ASSERT_EQ(MessageTexts(), (std::vector<QString>{"Communication Error."}));
            messages_.clear();
        }
        ASSERT_TRUE(ui().WriteSettingsBtn->isEnabled());
        const size_t mark = Mark();
        Click(ui().WriteSettingsBtn);
        EXPECT_TRUE(Requests(mark).empty());
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].text, text);
        EXPECT_EQ(messages_[0].kind, controls::mtInformation);
        EXPECT_EQ(messages_[0].buttons, controls::kMbOKOnly);
        EXPECT_FALSE(window_->IsBusy());
        EXPECT_FALSE(ui().WaitPanel->isVisible());
    }
}

TEST_F(WriteSettingsWindow, AlarmOffAndNoCylinderChecked) {
    Start(2);
    ClickReadSettings();
    ui().taBox->SetChecked(false);
    ui().TempL->setText("150");
    for (controls::TCRadioButton* b : {ui().ps1, ui().ps2, ui().ps3}) b->SetChecked(false);
    const size_t mark = Mark();
    Click(ui().WriteSettingsBtn);
    const auto sent = Requests(mark);
    ASSERT_GE(sent.size(), 7u);
    EXPECT_EQ(sent[2], (SentRequest{0, kCylinder, 0x00, 0, 0}));     // "2216 PSI"
    EXPECT_EQ(sent[4], (SentRequest{0, kTemperature, 0x00, 0, 0}));  // alarm off
    EXPECT_FALSE(ui().taBox->Checked());
    EXPECT_TRUE(ui().ps3->Checked());
    EXPECT_EQ(ui().TempL->text(), "160");
}

}  // namespace
}  // namespace tw::instrument::test
