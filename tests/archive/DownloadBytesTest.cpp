#include <gtest/gtest.h>

#include <filesystem>

#include "archive/core/DownloadBytes.h"
#include "archive/core/Sha256.h"
#include "tests/archive/ArchiveFixture.h"
#include "tests/archive/FleetData.h"

namespace tw::archive::test {
namespace {

class DownloadBytes : public ArchiveTest {
  protected:
    // The bytes the archive keeps for `sha256` (nullopt: none), read on a connection of its own.
    std::optional<Bytes> Kept(const std::string& sha256) {
        std::optional<Bytes> bytes;
        std::string error;
        EXPECT_TRUE(ReadDownloadBytes(db(), sha256, bytes, error)) << error;
        return bytes;
    }
};

// Bytes go in and come out as they are: none at all, zeros, every byte value (the quote, the
// backslash and the escapes of either engine's text forms among them), and a memory of 1 MB.
TEST_P(DownloadBytes, RoundTripOfEveryByteValue) {
    Bytes every;
    for (int i = 0; i < 256; ++i) every.push_back(static_cast<uint8_t>(i));
    Bytes big(4096 * 256);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7919 >> 3);
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"one zero", {0}},
        {"zeros around text", {0, 'a', 0, '\\', 'x', '\'', 0}},
        {"every byte value", every},
        {"a memory of 1 MB", big},
    };
    ASSERT_TRUE(db().ExecuteScript("INSERT INTO instruments VALUES ('A100', '2020-01-01 00:00')"));
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string sha = "case" + std::to_string(++n);
        auto st = db().Prepare(
            "INSERT INTO downloads (sha256, serial, file_name, bytes, downloaded_at, archived_at, "
            "workstation, source) VALUES (?, 'A100', 'x', 0, '', '', '', 'import')");
        ASSERT_NE(st, nullptr) << db().LastError();
        st->BindText(1, sha);
        ASSERT_TRUE(RunToEnd(*st)) << db().LastError();
        bool added = false;
        ASSERT_TRUE(StoreDownloadBytes(db(), sha, c.bytes, &added)) << db().LastError();
        EXPECT_TRUE(added);
        // Kept already: nothing is written a second time.
        ASSERT_TRUE(StoreDownloadBytes(db(), sha, Bytes{1, 2, 3}, &added)) << db().LastError();
        EXPECT_FALSE(added);
        const std::optional<Bytes> back = Kept(sha);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, c.bytes);
        EXPECT_EQ(
            Scalar("SELECT length(content) FROM download_bytes WHERE download_sha256 = ?", {sha}),
            static_cast<int64_t>(c.bytes.size()));
    }
    EXPECT_EQ(Kept("no such download"), std::nullopt);
}

// Binary and text parameters in one statement, run again after Reset() with other values: each
// parameter keeps its own form, and bytes are compared as bytes.
TEST_P(DownloadBytes, BinaryAndTextParametersMix) {
    ASSERT_TRUE(db().ExecuteScript(GetParam() == Engine::Sqlite
                                       ? "CREATE TABLE scratch (b BLOB, s TEXT, n INTEGER)"
                                       : "CREATE TABLE scratch (b BYTEA, s TEXT, n INTEGER)"));
    auto insert = db().Prepare("INSERT INTO scratch (s, b, n) VALUES (?, ?, ?)");
    ASSERT_NE(insert, nullptr) << db().LastError();
    const Bytes first{0, 0xFF, 0x10, 0x03};
    const Bytes second{'\\', 'x', '4', '1'};  // reads as "A" if it were taken as escaped text
    int n = 0;
    for (const Bytes& b : {first, second}) {
        insert->Reset();
        insert->BindText(1, "row" + std::to_string(n));
        insert->BindBytes(2, b);
        insert->BindInt(3, n++);
        ASSERT_TRUE(RunToEnd(*insert)) << db().LastError();
    }
    auto select = db().Prepare("SELECT b, s FROM scratch WHERE b = ? AND n = ?");
    ASSERT_NE(select, nullptr) << db().LastError();
    select->BindBytes(1, second);
    select->BindInt(2, 1);
    ASSERT_EQ(select->Step(), StepResult::Row) << db().LastError();
    EXPECT_EQ(select->Bytes(0), second);
    EXPECT_EQ(select->Text(1), "row1");
    EXPECT_EQ(select->Step(), StepResult::Done);
}

// The import keeps the file's bytes in its transaction; a session's download is found by the
// session and opened from the archive alone, the file gone from this computer.
TEST_P(DownloadBytes, ImportKeepsTheFileAndASessionOpensFromTheArchive) {
    const std::vector<FleetFile> fleet = Fleet();
    for (const FleetFile& f : fleet) ASSERT_TRUE(ImportDataLog(db(), f.bytes, f.name).ok);
    std::string error;
    const std::optional<SessionDownload> d =
        FindSessionDownload(db(), "B200", At(2020, 2, 1, 12, 15), error);
    ASSERT_TRUE(d.has_value()) << error;
    EXPECT_EQ(d->fileName, fleet[1].name);
    EXPECT_EQ(d->sha256, Sha256Hex(fleet[1].bytes));
    const auto other = Connect();  // another workstation of the same archive
    const std::optional<Bytes> bytes = LoadDownload(*other, *d, Folder().string(), error);
    ASSERT_TRUE(bytes.has_value()) << error;
    EXPECT_EQ(*bytes, fleet[1].bytes);

    EXPECT_EQ(FindSessionDownload(db(), "B200", At(2020, 2, 1, 12, 16), error), std::nullopt);
    EXPECT_EQ(error, "");
}

// An archive of the time before the bytes were kept: the file of that name in the DataLog folder
// is opened when it holds the archived bytes; otherwise the message says why nothing opens.
// Importing the file again adds its bytes and changes nothing else.
TEST_P(DownloadBytes, DownloadsArchivedWithoutBytes) {
    const FleetFile f = Fleet()[0];
    ASSERT_TRUE(ImportDataLog(db(), f.bytes, f.name).ok);
    ASSERT_TRUE(db().ExecuteScript("DELETE FROM download_bytes"));
    const SessionDownload d{Sha256Hex(f.bytes), f.name};
    const std::string folder = (Folder() / "DataLog").string();
    Bytes changed = f.bytes;
    changed.back() ^= 1;
    const struct {
        const char* what;
        std::optional<Bytes> file;  // the folder's file of that name; none when unset
        std::string folder;
        const char* message;  // part of the error; empty when the file opens
    } cases[] = {
        {"the same file", f.bytes, folder, ""},
        {"no such file", std::nullopt, folder, "the DataLog folder "},
        {"another file of that name", changed, folder, "holds other bytes than the archived"},
        {"no DataLog folder known", f.bytes, "", "has no file of that name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        if (c.file) WriteFile("DataLog/" + f.name, *c.file);
        std::string error;
        const std::optional<Bytes> bytes = LoadDownload(db(), d, c.folder, error);
        if (std::string(c.message).empty()) {
            ASSERT_TRUE(bytes.has_value()) << error;
            EXPECT_EQ(*bytes, f.bytes);
        } else {
            EXPECT_EQ(bytes, std::nullopt);
            EXPECT_NE(error.find("the archive holds no copy of the download " + f.name),
                      std::string::npos)
                << error;
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
    }

    const std::string before = RowsText({"SELECT * FROM sessions ORDER BY serial, start_minute",
                                         "SELECT * FROM downloads", "SELECT * FROM events"});
    const ImportResult again = ImportDataLog(db(), f.bytes, f.name);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_TRUE(again.fileAlreadyArchived);
    EXPECT_EQ(Kept(d.sha256), f.bytes);
    EXPECT_EQ(RowsText({"SELECT * FROM sessions ORDER BY serial, start_minute",
                        "SELECT * FROM downloads", "SELECT * FROM events"}),
              before);
}

INSTANTIATE_TEST_SUITE_P(Engines, DownloadBytes, TW_ARCHIVE_ENGINES, EngineName);

}  // namespace
}  // namespace tw::archive::test
