// Show Data Memory end to end: the question, the download in one request or in chunks, the
// DataLog file, the hand-over to the viewer, the open dialog, failures, and re-entry.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>

#include "QelWindowFixture.h"
#include "shell/StatusBar.h"
#include "shell/WaitPanel.h"
#include "sim/SimFaults.h"

namespace tw::instrument::test {
namespace {

using sim::FaultTarget;
using sim::SimFault;

class ShowDataMemory : public QelWindowTest {
  protected:
    // Reads the instrument, then answers "Load new Data?" with Yes.
    void Download() {
        ClickReadSettings();
        messages_.clear();
        answers_ = {controls::mrYes};
        Click(ui().ShowDataBtn);
    }
    std::vector<SentRequest> PageRequests(size_t from) const {
        std::vector<SentRequest> pages;
        for (const SentRequest& r : Requests(from)) {
            if (r.command == kPages) pages.push_back(r);
        }
        return pages;
    }
    QString DataLogPath(const QString& name) const {
        return QDir(QString::fromStdString(DataLogFolder())).filePath(name);
    }
};

// The setting "ReadPageCount": one request for everything, or chunks that cover the memory.
TEST_F(ShowDataMemory, DownloadsInOneRequestOrInChunks) {
    const struct {
        int readPageCount;
        size_t requests;
        SentRequest first, last;
        int pagesInFile;
        const char* firstLogLine;  // "" when the download writes no page log line
    } cases[] = {
        {0, 1, {1, kPages, 0, 255, 0}, {1, kPages, 0, 255, 0}, 255, ""},
        {7,
         37,
         {1, kPages, 0, 7, 0},
         {1, kPages, 252, 4, 0},
         256,
         "StartPage:0  Pagecount:7  AnzRead:,0,1,2,3,4,5,6"},
        {-3,
         37,
         {1, kPages, 0, 7, 0},
         {1, kPages, 252, 4, 0},
         256,
         "StartPage:7  Pagecount:7  AnzRead:,7,8,9,10,11,12,13"},
        {5,
         51,
         {1, kPages, 0, 5, 0},
         {1, kPages, 250, 5, 0},
         255,
         "StartPage:250  Pagecount:5  AnzRead:,250,251,252,253,254"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readPageCount);
        ProgramSetup setup;
        setup.readPageCount = c.readPageCount;
        Start(0, setup);
        // A negative setting means chunks of 7.
        EXPECT_EQ(window_->ReadPageCount(), c.readPageCount < 0 ? 7 : c.readPageCount);
        ClickReadSettings();
        messages_.clear();
        answers_ = {controls::mrYes};
        const size_t mark = Mark();
        Click(ui().ShowDataBtn);

        ASSERT_EQ(MessageTexts(), (std::vector<QString>{"Load new Data?"}));
        EXPECT_EQ(messages_[0].kind, controls::mtInformation);
        EXPECT_EQ(messages_[0].buttons, controls::kMbYesNo);
        // The identity is read again first, without the settings page.
        const auto codes = Commands(mark);
        ASSERT_GE(codes.size(), 3u);
        EXPECT_EQ(codes[0], kIdentity);
        EXPECT_EQ(codes[1], kRadio);
        const auto pages = PageRequests(mark);
        ASSERT_EQ(pages.size(), c.requests);
        EXPECT_EQ(pages.front(), c.first);
        EXPECT_EQ(pages.back(), c.last);

        // The file: DataLog header and the memory image, named after serial and time.
        ASSERT_EQ(handOvers_.size(), 1u);
        const DataViewerHandOver& h = handOvers_[0];
        EXPECT_EQ(h.serial, "100000");
        EXPECT_EQ(QFileInfo(h.fileName).absolutePath(),
                  QFileInfo(QString::fromStdString(DataLogFolder())).absoluteFilePath());
        EXPECT_EQ(QFileInfo(h.fileName).fileName(), "100000_20240305_1407.DataLog");
        QFile file(h.fileName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const int pageSize = box_->Instrument().PageSize();
        ASSERT_EQ(bytes.size(), 84 + c.pagesInFile * pageSize);
        EXPECT_EQ(bytes.mid(0, 4), QByteArray("\x03-1-", 4));
        const auto& memory = box_->Instrument().Memory();
        EXPECT_TRUE(std::equal(bytes.begin() + 84, bytes.end(), memory.begin(),
                               [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));
        // The window keeps the download.
        EXPECT_EQ(window_->State()->dataStream.size(), static_cast<size_t>(bytes.size()));

        const QString log = main_->DebugMemo()->toPlainText();
        if (*c.firstLogLine != 0) {
            EXPECT_TRUE(log.contains(c.firstLogLine)) << c.firstLogLine;
        }
        EXPECT_EQ(log.count("Pagecount:255"), 0);
        EXPECT_FALSE(window_->IsBusy());
        EXPECT_FALSE(ui().WaitPanel->isVisible());
    }
}

TEST_F(ShowDataMemory, FailedDownloads) {
    const struct {
        const char* what;
        int readPageCount;
        SimFault fault;
        const char* fileLeft;  // the one file in the DataLog folder
        bool viewerOpened;
        const char* status;  // how the status bar's last action begins (after the time)
    } cases[] = {
        {"four failed chunks are retried", 7,
         SimFault::NoData().For(FaultTarget::Instrument(kPages)).Times(4),
         "100000_20240305_1407.DataLog", true, "Saved as "},
        {"the fifth failure gives up, what came is kept apart", 7,
         SimFault::BadCrc().For(FaultTarget::Instrument(kPages)).PassFirst(10).Times(5),
         "100000_20240305_1407_partial.DataLog", false,
         "Show Data Memory: Communication Error. The download broke off after 70 of 256 pages. "
         "What came was saved as "},
        {"one request: a reply that fails its check is kept apart", 0,
         SimFault::BadCrc().For(FaultTarget::Instrument(kPages)),
         "100000_20240305_1407_partial.DataLog", false,
         "Show Data Memory: Communication Error. All 255 pages came, but the reply failed its "
         "check. What came was saved as "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramSetup setup;
        setup.readPageCount = c.readPageCount;
        Start(0, setup);
        ClickReadSettings();
        box_->AddFault(c.fault);
        messages_.clear();
        answers_ = {controls::mrYes};
        Click(ui().ShowDataBtn);

        const QStringList files =
            QDir(QString::fromStdString(DataLogFolder())).entryList({"*.DataLog"}, QDir::Files);
        EXPECT_EQ(files, QStringList{c.fileLeft});
        EXPECT_EQ(handOvers_.size(), c.viewerOpened ? 1u : 0u);
        const QString status = main_->StatusBar()->ActionText().mid(10);
        EXPECT_TRUE(status.startsWith(c.status)) << status.toStdString();
        EXPECT_TRUE(status.endsWith(files.value(0))) << status.toStdString();
        if (c.viewerOpened) {
            EXPECT_EQ(MessageTexts(), (std::vector<QString>{"Load new Data?"}));
        } else {
            // One message, which can run the download again.
            ASSERT_EQ(messages_.size(), 2u);
            EXPECT_TRUE(messages_[1].text.startsWith("Communication Error.\n"))
                << messages_[1].text.toStdString();
            EXPECT_EQ(messages_[1].kind, controls::mtError);
            EXPECT_EQ(messages_[1].buttons, controls::MsgButton(controls::mbRetry) |
                                                controls::MsgButton(controls::mbCancel));
        }
        EXPECT_FALSE(window_->IsBusy());
        EXPECT_FALSE(ui().WaitPanel->isVisible());
        EXPECT_TRUE(main_->File1()->menuAction()->isEnabled());
    }
}

// Clicking "Read Settings" while the download runs does nothing.
TEST_F(ShowDataMemory, ReadSettingsDuringADownloadDoesNothing) {
    ProgramSetup setup;
    setup.readPageCount = 7;
    Start(0, setup);
    ClickReadSettings();
    size_t downloadStart = 0;
    int clicks = 0;
    program_->link->SetEventPump([&] {
        QCoreApplication::processEvents();
        const auto sent = Requests(downloadStart);
        // Once the second chunk has gone out, the download is well under way.
        if (clicks == 0 && sent.size() >= 4 && sent.back().command == kPages) {
            ++clicks;
            EXPECT_TRUE(window_->IsBusy());
            EXPECT_FALSE(main_->File1()->menuAction()->isEnabled());
            EXPECT_EQ(ui().WaitPanel->Text(), "Reading Data...");
            Click(ui().ReadQELBtn);
            Click(ui().WriteSettingsBtn);
            Click(ui().ShowDataBtn);
        }
    });
    answers_ = {controls::mrYes};
    messages_.clear();
    downloadStart = Mark();
    Click(ui().ShowDataBtn);
    EXPECT_EQ(clicks, 1);
    // Identity and radio module once, then only pages: nothing else got in between.
    const auto codes = Commands(downloadStart);
    ASSERT_EQ(codes.size(), 2u + 37u);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kIdentity), 1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kPages), 37);
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{"Load new Data?"}));
    EXPECT_EQ(handOvers_.size(), 1u);
}

// Answering No opens the dialog on the DataLog folder; cancelling it sends and shows nothing.
TEST_F(ShowDataMemory, NoAndCancelDoesNothing) {
    Start();
    ClickReadSettings();
    messages_.clear();
    answers_ = {controls::mrNo};
    dialogAnswer_.clear();
    const size_t mark = Mark();
    Click(ui().ShowDataBtn);
    EXPECT_TRUE(Requests(mark).empty());
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{"Load new Data?"}));
    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(dialogs_[0].folder, QString::fromStdString(DataLogFolder()));
    EXPECT_EQ(dialogs_[0].filter, "QEL DataLog (*.DataLog)");
    EXPECT_TRUE(handOvers_.empty());
    EXPECT_FALSE(window_->IsBusy());
}

// A stored file opens in the viewer without any interface box.
TEST_F(ShowDataMemory, NoAndAStoredFileOpensTheViewerWithoutABox) {
    // A file from an earlier download.
    ProgramSetup withBox;
    Start(0, withBox);
    Download();
    ASSERT_EQ(handOvers_.size(), 1u);
    QTemporaryDir keep;
    const QString stored = keep.filePath("100000_20240305_1407.DataLog");
    ASSERT_TRUE(QFile::copy(handOvers_[0].fileName, stored));

    ProgramSetup noBox;
    noBox.withBox = false;
    Start(0, noBox);
    handOvers_.clear();
    answers_ = {controls::mrNo};
    dialogAnswer_ = stored;
    Click(ui().ShowDataBtn);
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{"Load new Data?"}));
    ASSERT_EQ(handOvers_.size(), 1u);
    EXPECT_EQ(handOvers_[0].fileName, stored);
    EXPECT_EQ(handOvers_[0].serial, "");  // no instrument was read

    // A name that does not exist (the dialog allows typing one) opens nothing.
    handOvers_.clear();
    messages_.clear();
    answers_ = {controls::mrNo};
    dialogAnswer_ = keep.filePath("missing.DataLog");
    Click(ui().ShowDataBtn);
    EXPECT_TRUE(handOvers_.empty());
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{"Load new Data?"}));
}

TEST_F(ShowDataMemory, YesWithoutAnInstrumentAddress) {
    Start();
    answers_ = {controls::mrYes};
    const size_t mark = Mark();
    Click(ui().ShowDataBtn);
    EXPECT_TRUE(Requests(mark).empty());
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[1].text, QString("No Instr. ID.") + QChar(0x0D) + "Please execute " +
                                     QChar(0x22) + "Read Settings" + QChar(0x22));
    EXPECT_EQ(messages_[1].kind, controls::mtInformation);
    EXPECT_EQ(messages_[1].buttons, controls::kMbOKOnly);
    EXPECT_FALSE(window_->IsBusy());
    EXPECT_TRUE(dialogs_.empty());
}

// Closing the question from its title bar answers neither Yes nor No: nothing happens, and in
// particular no "Communication Error." is claimed.
TEST_F(ShowDataMemory, ClosingTheQuestionDoesNothing) {
    Start();
    ClickReadSettings();
    messages_.clear();
    answers_ = {controls::mrCancel};
    const size_t mark = Mark();
    Click(ui().ShowDataBtn);
    EXPECT_TRUE(Requests(mark).empty());
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{"Load new Data?"}));
    EXPECT_TRUE(dialogs_.empty());
    EXPECT_TRUE(handOvers_.empty());
    EXPECT_FALSE(window_->IsBusy());
}

// Download, clear the log memory, download again within the same minute: two files, the first
// with its bytes; the status bar says where each went and opens its folder.
TEST_F(ShowDataMemory, ASecondDownloadInTheSameMinuteKeepsTheFirstFile) {
    Start(2);
    Download();
    ASSERT_EQ(handOvers_.size(), 1u);
    const QString first = handOvers_[0].fileName;
    QFile firstFile(first);
    ASSERT_TRUE(firstFile.open(QIODevice::ReadOnly));
    const QByteArray firstBytes = firstFile.readAll();
    firstFile.close();
    const QString said = main_->StatusBar()->ActionText();
    EXPECT_TRUE(said.endsWith("  Saved as " + QDir::toNativeSeparators(first)))
        << said.toStdString();

    // Saved since the read: clearing asks Yes/No only.
    answers_ = {controls::mrYes};
    Click(ui().ClearLogBtn);
    answers_ = {controls::mrYes};
    Click(ui().ShowDataBtn);
    ASSERT_EQ(handOvers_.size(), 2u);
    EXPECT_EQ(QFileInfo(handOvers_[1].fileName).fileName(), "100000_20240305_1407_2.DataLog");
    ASSERT_TRUE(firstFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(firstFile.readAll(), firstBytes);
    QFile second(handOvers_[1].fileName);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_NE(second.readAll(), firstBytes);

    // "Open folder" opens the DataLog folder.
    QStringList opened;
    main_->StatusBar()->OpenFolderHook = [&](const QString& folder) { opened << folder; };
    const QString html = main_->StatusBar()->ActionLabel()->text();
    const auto link = QRegularExpression("href=\"([^\"]+)\"").match(html);
    ASSERT_TRUE(link.hasMatch()) << html.toStdString();
    emit main_->StatusBar()->ActionLabel()->linkActivated(link.captured(1));
    EXPECT_EQ(opened, QStringList{QFileInfo(handOvers_[1].fileName).absolutePath()});
}

// The wait panel shows the download's progress with a Cancel button; Cancel stops it after the
// current read, writes no file and says so in the status bar.
TEST_F(ShowDataMemory, ProgressAndCancel) {
    for (const int readPageCount : {0, 7}) {
        SCOPED_TRACE(readPageCount);
        ProgramSetup setup;
        setup.readPageCount = readPageCount;
        Start(0, setup);
        ClickReadSettings();
        shell::WaitPanel* wait = ui().WaitPanel;
        int pumps = 0;
        int highest = 0;
        QString figures;
        bool cancelShown = false;
        program_->link->SetEventPump([&] {
            QCoreApplication::processEvents();
            if (!wait->isVisible() || !wait->ProgressBar()->isVisible()) return;
            cancelShown = wait->CancelButton()->isVisible();
            highest = std::max(highest, wait->ProgressBar()->value());
            if (highest > 0 && figures.isEmpty()) figures = wait->Figures()->text();
            // Half-way through, the technician presses Cancel.
            if (++pumps == 20) Click(wait->CancelButton());
        });
        const size_t mark = Mark();
        answers_ = {controls::mrYes};
        messages_.clear();
        Click(ui().ShowDataBtn);
        EXPECT_TRUE(cancelShown);
        EXPECT_GT(highest, 0);
        EXPECT_LT(highest, 100);
        EXPECT_TRUE(figures.startsWith("Page ")) << figures.toStdString();
        EXPECT_TRUE(figures.contains(" left")) << figures.toStdString();
        // Stopped early: far fewer page requests than a whole download, no file, no viewer.
        if (readPageCount == 7) {
            EXPECT_LT(PageRequests(mark).size(), 37u);
        }
        EXPECT_TRUE(QDir(QString::fromStdString(DataLogFolder()))
                        .entryList({"*.DataLog"}, QDir::Files)
                        .isEmpty());
        EXPECT_TRUE(handOvers_.empty());
        EXPECT_EQ(MessageTexts(), (std::vector<QString>{"Load new Data?"}));
        EXPECT_TRUE(
            main_->StatusBar()->ActionText().endsWith("Show Data Memory: Download cancelled."));
        EXPECT_FALSE(wait->isVisible());
        EXPECT_FALSE(window_->IsBusy());

        // The next download runs to its end with a fresh panel.
        program_->link->SetEventPump([] { QCoreApplication::processEvents(); });
        answers_ = {controls::mrYes};
        Click(ui().ShowDataBtn);
        EXPECT_EQ(handOvers_.size(), 1u);
    }
}

// The process-wide opener is what the window uses when no test hook is set.
TEST_F(ShowDataMemory, HandOverGoesThroughTheInstalledOpener) {
    Start();
    std::vector<DataViewerHandOver> opened;
    ScopedDataViewerOpener opener([&](QWidget* parent, const DataViewerHandOver& h) {
        EXPECT_EQ(parent, window_);
        opened.push_back(h);
    });
    window_->ViewerHook = nullptr;
    Download();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].serial, "100000");
    // The viewer gets what it reads from the program: the chart's axes and its settings file.
    EXPECT_EQ(opened[0].versionSetting, program_->VersionSetting);
    EXPECT_EQ(opened[0].settingsPath, program_->settingsPath);
}

}  // namespace
}  // namespace tw::instrument::test
