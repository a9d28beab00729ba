// Every tag write reaches the audit trail with what was written and how it ended.
#include <QTemporaryDir>

#include "archive/core/ArchiveLocation.h"
#include "archive/core/Archivist.h"
#include "archive/core/Audit.h"
#include "sim/SimFaults.h"
#include "tests/tagwriter/window/TagWriterWindowTest.h"

namespace tw::tagwriter::test {
namespace {

class TagAudit : public TagWindowFixture {
  protected:
    // The program's pointer is cleared before the Archivist is destroyed, so the program never
    // holds a pointer to a destroyed object. The test also calls this between cases.
    void TearDown() override {
        program_.archivist = nullptr;
        archivist_.reset();
    }
    void StartArchive() {
        const std::string folder = dir_.path().toStdString();
        location_ = {archive::ArchiveLocation::Kind::Sqlite, folder + "/archive.sqlite"};
        // The archive and its queue file live in the test's temporary folder.
        archivist_ = std::make_unique<archive::Archivist>(location_, folder + "/queue.txt",
                                                          nullptr);
        program_.archivist = archivist_.get();
    }
    std::vector<archive::AuditRecord> History() {
        // WaitIdle comes first so records still queued are in the database before it is opened.
        archivist_->WaitIdle();
        std::string error;
        auto db = archive::OpenArchive(location_, error);
        // EXPECT, not ASSERT: GoogleTest's ASSERT macros only work in functions returning void.
        EXPECT_NE(db, nullptr) << error;
        std::vector<archive::AuditRecord> records;
        if (db) {
            EXPECT_TRUE(archive::AuditHistory(*db, "", records, error)) << error;
        }
        return records;
    }

    QTemporaryDir dir_;
    archive::ArchiveLocation location_;
    std::unique_ptr<archive::Archivist> archivist_;
};

TEST_F(TagAudit, EachWriteIsRecordedWithItsOutcome) {
    const struct {
        const char* label;
        std::vector<sim::SimFault> faults;
        const char* outcome;
    } cases[] = {
        {"written", {}, "done"},
        {"refused by the box",
         {sim::SimFault::BoxStatus(0x05).For(sim::FaultTarget::Box('W'))},
         "Error writing TAG."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        sim::SimConfig config;
        config.box.tag = "N:JANE DOE";
        config.faults = c.faults;
        Start(config);
        StartArchive();
        ChooseKind(TagKind::Team);
        Type("LADDER 1");
        ClickWrite();
        const std::vector<archive::AuditRecord> records = History();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].operation, "Tag Write");
        // The recorded value is the kind's caption, a colon and the typed text.
        EXPECT_EQ(records[0].valueAfter, "Team / Truck: LADDER 1");
        EXPECT_EQ(records[0].outcome, c.outcome);
        // Each case tears down by hand, drops the window and deletes the database. The next case
        // then starts with an empty history, and exactly one record is expected.
        TearDown();
        window_.reset();
        std::filesystem::remove(dir_.path().toStdString() + "/archive.sqlite");
    }
}

}  // namespace
}  // namespace tw::tagwriter::test
