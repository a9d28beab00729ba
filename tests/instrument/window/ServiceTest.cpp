// The four service functions: one command each to the instrument's address, nothing before an
// instrument was read, a question naming the instrument before reset and clearing the log (with
// the offer to download first while the memory is not saved), and the result of every function
// in the status bar or, on failure, in an error box.
#include <QDir>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include "QelWindowFixture.h"
#include "shell/StatusBar.h"
#include "sim/SimFaults.h"

namespace tw::instrument::test {
namespace {

using sim::FaultTarget;
using sim::SimFault;

// Which question a function asks before it sends anything.
enum class Question { None, Reset, ClearNotSaved };

struct ServiceCase {
    controls::TCButton* QelLinkControls::*button;
    uint8_t command;
    uint8_t arg1;
    Question question;
    int16_t goAhead;  // the answer that lets the function run
    const char* caption;
};
const ServiceCase kServices[] = {
    {&QelLinkControls::SelfTestBtn, kSelfTest, 0x00, Question::None, controls::mrOk, "Selftest"},
    {&QelLinkControls::CalibrationBtn, kCalibration, 0x00, Question::None, controls::mrOk,
     "Start Calibration"},
    {&QelLinkControls::ResetBtn, kReset, 0x01, Question::Reset, controls::mrYes,
     "Reset Instrument"},
    {&QelLinkControls::ClearLogBtn, kClearLog, 0x00, Question::ClearNotSaved, controls::mrNo,
     "Clear Log Data Memory"},
};

class ServiceFunctions : public QelWindowTest {
  protected:
    // The status bar's last action without its time stamp (which the fake clock's line time
    // moves), after checking that the stamp is there.
    QString StatusAction() const {
        const QString text = main_->StatusBar()->ActionText();
        EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d  ").match(text).hasMatch())
            << text.toStdString();
        return text.mid(10);
    }
    size_t DataLogFiles() const {
        return QDir(QString::fromStdString(DataLogFolder()))
            .entryList({"*.DataLog"}, QDir::Files)
            .size();
    }
    // Clicks the function's button, answering its question (if any) with `answer`.
    void ClickAnswering(const ServiceCase& s, int16_t answer) {
        messages_.clear();
        if (s.question != Question::None) answers_ = {answer};
        Click(ui().*s.button);
    }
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

TEST_F(ServiceFunctions, OneCommandToTheInstrumentsAddressAndTheResultInTheStatusBar) {
    Start(2);
    ClickReadSettings();
    for (const ServiceCase& s : kServices) {
        SCOPED_TRACE(s.caption);
        bool busySeen = false;
        program_->link->SetEventPump([&] {
            QCoreApplication::processEvents();
            busySeen =
                busySeen || (window_->IsBusy() && !main_->File1()->menuAction()->isEnabled());
        });
        const size_t mark = Mark();
        ClickAnswering(s, s.goAhead);
        EXPECT_EQ(Requests(mark), (std::vector<SentRequest>{{0x01, s.command, s.arg1, 0, 0}}));
        // Success shows no box: only the question, where there is one.
        EXPECT_EQ(messages_.size(), s.question == Question::None ? 0u : 1u);
        EXPECT_EQ(StatusAction(),
                  QStringLiteral("%1: acknowledged by instrument 100000.").arg(s.caption));
        EXPECT_TRUE(busySeen);
        EXPECT_FALSE(window_->IsBusy());
        EXPECT_FALSE(ui().WaitPanel->isVisible());  // no wait panel for these
    }
    EXPECT_EQ(box_->Instrument().SelfTests(), 1);
    EXPECT_EQ(box_->Instrument().Resets(), 1);
    // "Clear without saving" wrote no file.
    EXPECT_EQ(DataLogFiles(), 0u);
    // The debug log shows request and reply of each.
    EXPECT_TRUE(main_->DebugMemo()->toPlainText().contains("USB IN"));
}

TEST_F(ServiceFunctions, TheQuestionsNameTheInstrumentAndDefaultToTheSafeAnswer) {
    Start(2);
    ClickReadSettings();
    const struct {
        const ServiceCase& service;
        controls::MsgDlgButtons buttons;
        controls::MsgDlgBtn safe;
        QString text;
    } cases[] = {
        {kServices[2], controls::kMbYesNo, controls::mbNo,
         "Reset the instrument with serial number 100000?"},
        {kServices[3], controls::kMbYesNo | controls::MsgButton(controls::mbCancel),
         controls::mbCancel,
         "Clear the log data memory of the instrument with serial number 100000?\n"
         "Its data memory has not been downloaded since the instrument was read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service.caption);
        // The safe answer, and closing the question from its title bar, send nothing.
        for (const int16_t answer :
             {static_cast<int16_t>(c.safe == controls::mbNo ? controls::mrNo : controls::mrCancel),
              static_cast<int16_t>(controls::mrCancel)}) {
            const size_t mark = Mark();
            ClickAnswering(c.service, answer);
            ASSERT_EQ(messages_.size(), 1u);
            const controls::MsgDlgRequest& q = messages_[0];
            EXPECT_EQ(q.text, c.text);
            EXPECT_EQ(q.kind, controls::mtConfirmation);
            EXPECT_EQ(q.buttons, c.buttons);
            EXPECT_EQ(q.options.defaultButton, c.safe);
            EXPECT_TRUE(Requests(mark).empty());
            EXPECT_EQ(StatusAction(),
                      QStringLiteral("%1: cancelled, nothing was sent.").arg(c.service.caption));
        }
    }
    EXPECT_EQ(messages_[0].options.captions[controls::mbYes], kDownloadFirstCaption);
    EXPECT_EQ(messages_[0].options.captions[controls::mbNo], kClearWithoutSavingCaption);
}

TEST_F(ServiceFunctions, DownloadFirstSavesTheMemoryThenClearsIt) {
    Start(2);
    ClickReadSettings();
    const size_t mark = Mark();
    ClickAnswering(kServices[3], controls::mrYes);
    // The whole memory in one request, then the clear; no viewer.
    EXPECT_EQ(Commands(mark), (std::vector<uint8_t>{kPages, kClearLog}));
    EXPECT_EQ(DataLogFiles(), 1u);
    EXPECT_TRUE(handOvers_.empty());
    EXPECT_EQ(messages_.size(), 1u);
    // The status line says where the data went and that the memory was cleared.
    const QString saved = QDir::toNativeSeparators(
        QDir(QString::fromStdString(DataLogFolder())).filePath("100000_20240305_1407.DataLog"));
    EXPECT_TRUE(StatusAction().endsWith("Clear Log Data Memory: the data memory was saved as " +
                                        saved + ", then cleared by instrument 100000."))
        << StatusAction().toStdString();

    // Saved (and emptied) since the read: the question is a plain Yes/No, and No sends nothing.
    const size_t again = Mark();
    ClickAnswering(kServices[3], controls::mrNo);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text,
              "Clear the log data memory of the instrument with serial number 100000?\n"
              "The data it holds is lost.");
    EXPECT_EQ(messages_[0].buttons, controls::kMbYesNo);
    EXPECT_EQ(messages_[0].options.defaultButton, controls::mbNo);
    EXPECT_TRUE(Requests(again).empty());

    // A new Read Settings may find data written since: the offer to download comes back.
    ClickReadSettings();
    ClickAnswering(kServices[3], controls::mrCancel);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].buttons, controls::kMbYesNo | controls::MsgButton(controls::mbCancel));
}

TEST_F(ServiceFunctions, AFailedDownloadFirstDoesNotClear) {
    Start(2);
    ClickReadSettings();
    box_->AddFault(SimFault::Silence().For(FaultTarget::Instrument(kPages)));
    const size_t mark = Mark();
    ClickAnswering(kServices[3], controls::mrYes);
    EXPECT_EQ(Commands(mark), (std::vector<uint8_t>{kPages}));
    ASSERT_EQ(MessageTexts().size(), 2u);
    EXPECT_TRUE(MessageTexts()[1].startsWith("Communication Error.\nNo page of the data memory "
                                             "came (0 of 255 pages)."))
        << MessageTexts()[1].toStdString();
    EXPECT_EQ(DataLogFiles(), 0u);
    EXPECT_TRUE(
        StatusAction().endsWith("Clear Log Data Memory: not cleared, the download failed."));
}

TEST_F(ServiceFunctions, EveryFailureIsReported) {
    for (const ServiceCase& s : kServices) {
        SCOPED_TRACE(s.caption);
        Start(2);
        ClickReadSettings();
        box_->AddFault(SimFault::Silence().For(FaultTarget::Instrument(s.command)));
        ClickAnswering(s, s.goAhead);
        ASSERT_FALSE(messages_.empty());
        EXPECT_EQ(messages_.back().text, "Communication Error.");
        EXPECT_EQ(messages_.back().kind, controls::mtError);
        EXPECT_TRUE(
            StatusAction().endsWith(QStringLiteral("%1: Communication Error.").arg(s.caption)));
        EXPECT_FALSE(window_->IsBusy());
        EXPECT_TRUE(main_->File1()->menuAction()->isEnabled());
    }
}

}  // namespace
}  // namespace tw::instrument::test
