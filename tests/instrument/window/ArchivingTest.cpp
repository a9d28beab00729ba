// The program archives by itself: every DataLog it saves and every change it makes reach the
// fleet archive, the status bar says how the archive stands, and nothing is lost or held up when
// the archive cannot be reached or is refused.
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <filesystem>
#include <fstream>

#include "ArchiveWindowFixture.h"
#include "archive/core/Audit.h"
#include "controls/CEdit.h"
#include "shell/StatusBar.h"

namespace tw::instrument::test {
namespace {

TEST_F(Archiving, DownloadsAndChangesGoInByThemselves) {
    Start(2);
    StartArchive();
    EXPECT_EQ(ArchiveState(), "Archive: up to date");
    ReadAndDownload();
    const std::string serial = ui().SerialID->text().toStdString();
    ASSERT_FALSE(serial.empty());
    Click(ui().WriteSettingsBtn);
    Click(ui().SelfTestBtn);
    Settle();

    auto db = OpenDefaultArchive();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(Count(*db, "SELECT count(*) FROM downloads WHERE source = 'download'"), 1);
    std::vector<archive::AuditRecord> history;
    std::string error;
    ASSERT_TRUE(archive::AuditHistory(*db, serial, history, error)) << error;
    ASSERT_EQ(history.size(), 2u);
    const archive::AuditRecord& write = history[0];
    EXPECT_EQ(write.operation, "Write Settings");
    EXPECT_EQ(write.accessLevel, 2);
    EXPECT_EQ(write.outcome, "done");
    EXPECT_EQ(write.valueBefore.rfind("Temperature alarm: ", 0), 0u) << write.valueBefore;
    EXPECT_EQ(write.valueAfter.rfind("Clock: ", 0), 0u) << write.valueAfter;
    // Written as read: the settings after are those before.
    EXPECT_NE(write.valueAfter.find(write.valueBefore), std::string::npos);
    EXPECT_FALSE(write.workstation.empty());
    EXPECT_FALSE(write.osUser.empty());
    EXPECT_EQ(history[1].operation, "Selftest");
    EXPECT_EQ(history[1].outcome, "done");

    EXPECT_EQ(ArchiveState(), "Archive: up to date");
    EXPECT_FALSE(std::filesystem::exists(QueuePath()));
    const QString log = main_->DebugMemo()->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Archived "))) << log.toStdString();
}

TEST_F(Archiving, AnArchiveThatCannotBeReachedHoldsUpNothingAndGetsEverythingLater) {
    Start(2);
    // A file's name used as a folder: the archive cannot be opened.
    const std::string blocker = Folder() + "/blocker";
    std::ofstream(blocker) << "x";
    StartArchive("sqlite:" + blocker + "/archive.sqlite");
    ReadAndDownload();
    Settle();
    // The download is saved and shown as always; the status bar says that entries wait.
    ASSERT_EQ(handOvers_.size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(handOvers_[0].fileName));
    EXPECT_EQ(ArchiveState(), "Archive: not reachable, 1 entry waiting");
    QLabel* label = main_->StatusBar()->ArchiveLabel();
    EXPECT_TRUE(label->text().contains(QStringLiteral("Retry")));
    EXPECT_TRUE(label->toolTip().contains(QStringLiteral("The archive cannot be reached")))
        << label->toolTip().toStdString();
    EXPECT_TRUE(std::filesystem::exists(QueuePath()));

    // The next start with the archive set right: what waited goes in.
    std::ofstream(program_->settingsPath) << "[Settings]\nDebug=True\n";
    StartArchive();
    Settle();
    EXPECT_EQ(ArchiveState(), "Archive: up to date");
    EXPECT_FALSE(std::filesystem::exists(QueuePath()));
    auto db = OpenDefaultArchive();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(Count(*db, "SELECT count(*) FROM downloads"), 1);
}

// A refused setting is said once; what the program saves meanwhile waits in the queue and goes
// in once the setting is right and Retry is pressed, without a new start.
TEST_F(Archiving, APasswordInTheSettingsFileIsRefusedSaidOnceAndWhatWaitsGoesInOnceItIsRight) {
    Start(2);
    StartArchive("host=db.example dbname=fleet password=secret");
    QApplication::processEvents();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("holds a password")))
        << messages_[0].text.toStdString();
    EXPECT_FALSE(messages_[0].text.contains(QStringLiteral("secret")));
    EXPECT_EQ(ArchiveState(), "Archive: not in use");
    messages_.clear();
    ReadAndDownload();
    Settle();
    ASSERT_EQ(handOvers_.size(), 1u);  // saved and shown as always
    for (const auto& m : messages_) {  // the refusal is not said again
        EXPECT_FALSE(m.text.contains(QStringLiteral("holds a password"))) << m.text.toStdString();
    }
    EXPECT_EQ(ArchiveState(), "Archive: not in use, 1 entry waiting");
    EXPECT_TRUE(main_->StatusBar()->ArchiveLabel()->text().contains(QStringLiteral("Retry")));
    EXPECT_TRUE(std::filesystem::exists(QueuePath()));

    std::ofstream(program_->settingsPath) << "[Settings]\nDebug=True\n";
    emit main_->StatusBar()->archiveRetryRequested();
    Settle();
    EXPECT_EQ(ArchiveState(), "Archive: up to date");
    EXPECT_FALSE(std::filesystem::exists(QueuePath()));
    auto db = OpenDefaultArchive();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(Count(*db, "SELECT count(*) FROM downloads WHERE source = 'download'"), 1);
}

}  // namespace
}  // namespace tw::instrument::test
