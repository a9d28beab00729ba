// Show Data Memory when the download breaks off, in one request or in chunks, at its start, in
// the middle and on its last page: one message with the likely cause and Retry, no file when no
// page came, the pages that came under the partial name, and nothing of it in the fleet archive.
#include <QDir>
#include <QFile>

#include "ArchiveWindowFixture.h"
#include "instrument/core/DataLogWriter.h"
#include "instrument/core/Download.h"
#include "sim/SimFaults.h"

namespace tw::instrument::test {
namespace {

using sim::FaultTarget;
using sim::SimFault;

const controls::MsgDlgButtons kRetryCancel =
    controls::MsgButton(controls::mbRetry) | controls::MsgButton(controls::mbCancel);

class BrokenDownload : public Archiving {
  protected:
    QStringList DataLogNames() const {
        return QDir(QString::fromStdString(DataLogFolder()))
            .entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }
    int64_t ArchivedDownloads() {
        Settle();
        auto db = OpenDefaultArchive();
        return db ? Count(*db, "SELECT count(*) FROM downloads") : -1;
    }
    // The bytes of a DataLog file after its 84-byte header.
    QByteArray Image(const QString& name) const {
        QFile file(QDir(QString::fromStdString(DataLogFolder())).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll().mid(84);
    }
    QByteArray MemoryPages(int pages) const {
        const auto& memory = box_->Instrument().Memory();
        return QByteArray(reinterpret_cast<const char*>(memory.data()), pages * 32);
    }
};

TEST_F(BrokenDownload, OneMessageAndOnlyWhatCameUnderThePartialName) {
    const SimFault pullOutPages = SimFault::PullOut(0).For(FaultTarget::Instrument(kPages));
    const struct {
        const char* what;
        int readPageCount;
        SimFault fault;
        int pages;          // pages kept; -1: some, the one reply being cut within
        const char* said;   // the second line of the message
        const char* cause;  // the third
    } cases[] = {
        {"one request, pulled out during the identity read before it", 0,
         SimFault::PullOut(5).For(FaultTarget::Instrument(kIdentity)), 0,
         "No page of the data memory came (0 of 255 pages).",
         "The interface box was unplugged or lost its USB connection."},
        {"one request, pulled out before the first page", 0, pullOutPages, 0,
         "No page of the data memory came (0 of 255 pages).",
         "The interface box was unplugged or lost its USB connection."},
        {"one request, cut in the middle", 0,
         SimFault::Unplug(4000).For(FaultTarget::Instrument(kPages)), -1, nullptr,
         "Check that the interface box is plugged in and that its cable is connected to the "
         "instrument."},
        {"chunks, pulled out before the first page", 8, pullOutPages, 0,
         "No page of the data memory came (0 of 256 pages).",
         "The interface box was unplugged or lost its USB connection."},
        {"chunks, pulled out after 56 pages", 8, SimFault(pullOutPages).PassFirst(7), 56,
         "The download broke off after 56 of 256 pages.",
         "The interface box was unplugged or lost its USB connection."},
        {"chunks, cable loose on the last chunk", 8,
         SimFault::Silence().For(FaultTarget::Instrument(kPages)).PassFirst(31).Times(sim::kAlways),
         248, "The download broke off after 248 of 256 pages.",
         "Check that the interface box is plugged in and that its cable is connected to the "
         "instrument."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramSetup setup;
        setup.readPageCount = c.readPageCount;
        // The archive of the last case ends before its program does.
        archive_.reset();
        Start(0, setup);
        StartArchive();
        ClickReadSettings();
        box_->AddFault(c.fault);
        messages_.clear();
        answers_ = {controls::mrYes, controls::mrCancel};
        Click(ui().ShowDataBtn);

        // One message besides the question, naming what came and the likely cause.
        ASSERT_EQ(messages_.size(), 2u) << messages_.back().text.toStdString();
        const QStringList lines = messages_[1].text.split('\n');
        ASSERT_EQ(lines.size(), 4) << messages_[1].text.toStdString();
        EXPECT_EQ(lines[0], "Communication Error.");
        if (c.said != nullptr) {
            EXPECT_EQ(lines[1], c.said);
        }
        EXPECT_EQ(lines[2], c.cause);
        EXPECT_EQ(messages_[1].kind, controls::mtError);
        EXPECT_EQ(messages_[1].buttons, kRetryCancel);
        EXPECT_EQ(messages_[1].options.defaultButton, controls::mbRetry);

        // The files: nothing, or the pages that came under the partial name; never the name of
        // a complete download, never a viewer, nothing archived.
        const QStringList names = DataLogNames();
        EXPECT_TRUE(handOvers_.empty());
        EXPECT_EQ(ArchivedDownloads(), 0);
        if (c.pages == 0) {
            EXPECT_TRUE(names.isEmpty()) << names.join(' ').toStdString();
            EXPECT_EQ(lines[3], "Nothing was saved.");
            EXPECT_TRUE(main_->StatusBar()->ActionText().endsWith(" Nothing was saved."));
            continue;
        }
        // Named after the time the download broke off (the silent chunks took their time-outs).
        const std::string partialName =
            PartialDownloadName(DataLogFileName("100000", clock_->LocalNow()));
        ASSERT_EQ(names, QStringList{QString::fromStdString(partialName)});
        const QString path = QDir::toNativeSeparators(
            QDir(QString::fromStdString(DataLogFolder())).filePath(names[0]));
        EXPECT_EQ(lines[3], "What came was saved as " + path + ".");
        const QByteArray image = Image(names[0]);
        if (c.pages > 0) {
            EXPECT_EQ(image.size(), c.pages * 32);
        } else {
            EXPECT_GT(image.size(), 0);
            EXPECT_LT(image.size(), 4000);
            EXPECT_EQ(image.size() % 32, 0);
        }
        EXPECT_EQ(image, MemoryPages(static_cast<int>(image.size() / 32)));
        EXPECT_TRUE(main_->StatusBar()->ActionText().endsWith(" What came was saved as " + path))
            << main_->StatusBar()->ActionText().toStdString();
        EXPECT_FALSE(window_->IsBusy());
    }
}

// Retry runs the download again once the box is back: the complete file is saved, archived and
// shown; what came of the broken attempt stays under its partial name.
TEST_F(BrokenDownload, RetryRunsTheDownloadAgain) {
    ProgramSetup setup;
    setup.readPageCount = 8;
    Start(0, setup);
    StartArchive();
    ClickReadSettings();
    box_->AddFault(SimFault::PullOut(0).For(FaultTarget::Instrument(kPages)).PassFirst(7));
    messages_.clear();
    controls::ScopedMsgDlgHandler retry([this](const controls::MsgDlgRequest& r) -> int16_t {
        messages_.push_back(r);
        if (r.buttons != kRetryCancel) return controls::mrYes;
        // The technician plugs the box in again and presses Retry.
        box_->PlugIn();
        return controls::mrRetry;
    });
    Click(ui().ShowDataBtn);

    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[1].buttons, kRetryCancel);
    ASSERT_EQ(handOvers_.size(), 1u);
    EXPECT_EQ(DataLogNames(), (QStringList{"100000_20240305_1407.DataLog",
                                           "100000_20240305_1407_partial.DataLog"}));
    EXPECT_EQ(Image("100000_20240305_1407.DataLog"), MemoryPages(256));
    EXPECT_EQ(Image("100000_20240305_1407_partial.DataLog"), MemoryPages(56));
    EXPECT_EQ(ArchivedDownloads(), 1);
}

}  // namespace
}  // namespace tw::instrument::test
