// The instrument window with the program's own fleet archive (SQLite in the program's folder):
// starting it, waiting for its worker, and counting what it holds.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "QelWindowFixture.h"
#include "archive/core/ArchiveLocation.h"
#include "archive/core/ArchiveQueue.h"
#include "archive/core/Archivist.h"
#include "shell/ProgramArchive.h"
#include "shell/StatusBar.h"

namespace tw::instrument::test {

class Archiving : public QelWindowTest {
  protected:
    void TearDown() override {
        archive_.reset();
        QelWindowTest::TearDown();
    }
    // Starts the program's archive with `database` as [Archive] Database= (none: the default).
    void StartArchive(const std::string& database = {}) {
        archive_.reset();
        if (!database.empty()) {
            std::ofstream(program_->settingsPath, std::ios::app)
                << "[Archive]\nDatabase=" << database << "\n";
        }
        archive_ = std::make_unique<shell::ProgramArchive>(*program_);
        shell::ShowArchiveIn(*archive_, *main_);
        QApplication::processEvents();
    }
    // Waits for the archive's worker and shows what it reported.
    void Settle() {
        if (program_->archivist != nullptr) program_->archivist->WaitIdle();
        QApplication::processEvents();
        QApplication::processEvents();
    }
    std::string Folder() const { return program_->programFolder; }
    std::string QueuePath() const { return Folder() + "/" + archive::kArchiveQueueFileName; }
    std::unique_ptr<archive::Database> OpenDefaultArchive() {
        std::string error;
        auto db = archive::OpenArchive(
            {archive::ArchiveLocation::Kind::Sqlite, Folder() + "/archive.sqlite"}, error);
        EXPECT_NE(db, nullptr) << error;
        return db;
    }
    static int64_t Count(archive::Database& db, const char* sql) {
        auto st = db.Prepare(sql);
        EXPECT_EQ(st->Step(), archive::StepResult::Row) << sql;
        return st->Int(0);
    }
    QString ArchiveState() const { return main_->StatusBar()->ArchiveText(); }
    // Reads the instrument and downloads its memory ("Load new Data?" answered Yes).
    void ReadAndDownload() {
        ClickReadSettings();
        answers_ = {controls::mrYes};
        Click(ui().ShowDataBtn);
    }

    std::unique_ptr<shell::ProgramArchive> archive_;
};

}  // namespace tw::instrument::test
