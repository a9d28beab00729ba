#include "cli/ArchiveCommands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "archive/core/ArchiveLocation.h"
#include "archive/core/Audit.h"
#include "archive/core/Import.h"
#include "archive/core/Queries.h"
#include "archive/core/TimeText.h"
#include "cli/ArchiveOutput.h"
#include "cli/ExitStatus.h"
#include "cli/OptionWords.h"
#include "platform/AppFolders.h"
#include "platform/Settings.h"
#include "viewer/core/DataLog.h"
#include "viewer/core/MinuteData.h"

namespace tw::cli {

namespace {

namespace fs = std::filesystem;

constexpr const char kUsage[] =
    "Usage: tarnwick-cli archive [--database URL] COMMAND [OPTIONS]\n"
    "  import [--serial S] PATH...   archive DataLog files and folders (*.DataLog, recursively)\n"
    "  sessions [--serial S] [--name TEXT] [--from yyyy-mm-dd] [--to yyyy-mm-dd]\n"
    "           [--status TITLE] [--json]\n"
    "                                list the archived sessions, by start and serial number\n"
    "  instruments [--json]          list the instruments: last download, sessions, minutes\n"
    "  history SERIAL [--json]       an instrument's audit trail, oldest first\n"
    "URL is sqlite:PATH or a PostgreSQL connection string; without --database the settings\n"
    "file's [Archive] Database= decides (empty: archive.sqlite in the data folder; off: no\n"
    "archive).\n";

struct Args {
    bool help = false;
    std::string error;  // set on wrong usage
    std::optional<std::string> settingsPath;
    std::optional<std::string> database;
    std::string command;
    std::vector<std::string> operands;
    std::optional<std::string> serial, name, from, to, status;
    bool json = false;
};

// The options each command takes besides the program-wide ones.
bool Takes(const std::string& command, const std::string& option) {
    if (option == "--json") return command != "import";
    if (option == "--serial") return command == "import" || command == "sessions";
    if (option == "--name" || option == "--from" || option == "--to" || option == "--status") {
        return command == "sessions";
    }
    return false;
}

Args Parse(const std::vector<std::string>& words) {
    Args a;
    bool optionsDone = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (optionsDone || w.empty() || w[0] != '-' || w == "-") {
            if (a.command.empty()) {
                a.command = w;
            } else {
                a.operands.push_back(w);
            }
            continue;
        }
        const OptionWord o = SplitOptionWord(w);
        const auto value = [&]() -> std::optional<std::string> {
            auto v = TakeOptionValue(o, words, i);
            if (!v) a.error = "option " + o.name + " needs a value";
            return v;
        };
        if (w == "--") {
            optionsDone = true;
        } else if (w == "--help" || w == "-h") {
            a.help = true;
        } else if (w == "--simulator") {
            // Program-wide; the archive needs no box.
        } else if (o.name == "--password-file") {
            if (!value()) return a;
        } else if (o.name == "--settings") {
            if (!(a.settingsPath = value())) return a;
        } else if (o.name == "--database") {
            if (!(a.database = value())) return a;
        } else if (w == "--json" && Takes(a.command, w)) {
            a.json = true;
        } else if (Takes(a.command, o.name) && o.name != "--json") {
            std::optional<std::string>* target = o.name == "--serial" ? &a.serial
                                                 : o.name == "--name" ? &a.name
                                                 : o.name == "--from" ? &a.from
                                                 : o.name == "--to"   ? &a.to
                                                                      : &a.status;
            if (!(*target = value())) return a;
        } else {
            a.error = "unknown option '" + o.name + "'";
            return a;
        }
    }
    if (a.help) return a;
    if (a.command.empty()) {
        a.error = "missing COMMAND";
    } else if (a.command != "import" && a.command != "sessions" && a.command != "instruments" &&
               a.command != "history") {
        a.error = "unknown command '" + a.command + "'";
    } else if (a.command == "import" && a.operands.empty()) {
        a.error = "import needs a file or folder";
    } else if (a.command == "history" && a.operands.size() != 1) {
        a.error = a.operands.empty() ? "history needs a serial number"
                                     : "history takes one serial number";
    } else if ((a.command == "sessions" || a.command == "instruments") && !a.operands.empty()) {
        a.error = "unexpected '" + a.operands.front() + "'";
    }
    return a;
}

int UsageError(std::ostream& err, const std::string& message) {
    err << "tarnwick-cli archive: " << message << "\n" << kUsage;
    return kExitUsage;
}

int Failure(std::ostream& err, const std::string& message) {
    err << "tarnwick-cli archive: " << message << "\n";
    return kExitFailure;
}

bool IsDataLogName(const fs::path& p) {
    std::string ext = p.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".datalog";
}

// Files go in in batches of this many: one transaction each (a flush to the disk per batch, not
// per file), short enough not to hold other importers up for long.
constexpr std::size_t kImportBatchFiles = 500;

// One line of the import's output: a file to archive, or an operand's error already known.
struct ImportItem {
    std::string path;
    std::string error;  // empty: archive the file
};

// Archives `items` in one batch and prints their lines in order once the batch is committed.
// False when any item failed.
bool ImportBatchOf(archive::Database& db, const std::vector<ImportItem>& items,
                   const archive::ImportOptions& options, std::ostream& out) {
    archive::ImportBatch batch(db);
    std::vector<std::string> lines;
    bool failed = false;
    for (const ImportItem& item : items) {
        std::string error = item.error;
        archive::ImportResult r;
        if (error.empty()) {
            std::vector<uint8_t> bytes;
            if (viewer::ReadDataLogFile(item.path, bytes, error)) {
                r = batch.Import(bytes, fs::path(item.path).filename().string(), options);
                error = r.ok ? std::string() : r.error;
                if (error == archive::kNoSerialNumber) error += " (give it with --serial S)";
            }
        }
        if (!error.empty()) {
            lines.push_back(item.path + "\terror: " + error);
            failed = true;
        } else {
            lines.push_back(item.path + '\t' + std::to_string(r.newSessions) + " new sessions\t" +
                            std::to_string(r.alreadyArchived) + " already archived");
        }
    }
    std::string error;
    if (!batch.Commit(error)) {
        // Nothing of the batch went in: every file of it says so.
        for (const ImportItem& item : items) {
            out << item.path << "\terror: " << (item.error.empty() ? error : item.error) << "\n";
        }
        return false;
    }
    for (const std::string& line : lines) out << line << "\n";
    return !failed;
}

int RunImport(archive::Database& db, const Args& a, std::ostream& out, std::ostream& err) {
    archive::ImportOptions options;
    options.serialWithoutHeader = a.serial.value_or("");
    std::vector<ImportItem> items;
    for (const std::string& operand : a.operands) {
        std::error_code ec;
        if (fs::is_directory(operand, ec)) {
            std::vector<std::string> files;
            for (fs::recursive_directory_iterator it(operand, ec), end; !ec && it != end;
                 it.increment(ec)) {
                if (it->is_regular_file(ec) && IsDataLogName(it->path())) {
                    files.push_back(it->path().string());
                }
            }
            if (ec) items.push_back({operand, "cannot read the folder: " + ec.message()});
            std::sort(files.begin(), files.end());
            if (files.empty() && !ec) {
                err << "tarnwick-cli archive: " << operand << " holds no *.DataLog files\n";
            }
            for (const std::string& f : files) items.push_back({f, {}});
        } else if (fs::exists(operand, ec)) {
            items.push_back({operand, {}});
        } else {
            items.push_back({operand, "no such file or folder"});
        }
    }
    bool failed = false;
    for (std::size_t first = 0; first < items.size(); first += kImportBatchFiles) {
        const std::size_t last = std::min(items.size(), first + kImportBatchFiles);
        const std::vector<ImportItem> batch(items.begin() + static_cast<std::ptrdiff_t>(first),
                                            items.begin() + static_cast<std::ptrdiff_t>(last));
        if (!ImportBatchOf(db, batch, options, out)) failed = true;
    }
    return failed ? kExitFailure : kExitOk;
}

// The filter of "sessions"; false with `message` set when a value is no date or status line.
bool BuildFilter(const Args& a, archive::SessionFilter& f, std::string& message) {
    f.serial = a.serial;
    f.nameContains = a.name;
    if (a.from && !(f.fromDay = archive::ParseIsoDate(*a.from))) {
        message = "--from needs a date yyyy-mm-dd, not '" + *a.from + "'";
        return false;
    }
    if (a.to && !(f.toDay = archive::ParseIsoDate(*a.to))) {
        message = "--to needs a date yyyy-mm-dd, not '" + *a.to + "'";
        return false;
    }
    if (a.status && !(f.statusLine = archive::StatusLineByTitle(*a.status))) {
        std::string titles;
        for (int i = 0; i < viewer::kStatusLineCount; ++i) {
            titles += std::string(i == 0 ? "" : ", ") + viewer::kStatusLineNames[i];
        }
        message = "unknown status line '" + *a.status + "' (one of: " + titles + ")";
        return false;
    }
    return true;
}

int RunSessions(archive::Database& db, const Args& a, const archive::SessionFilter& f,
                std::ostream& out, std::ostream& err) {
    std::vector<archive::SessionRow> rows;
    std::string error;
    if (!archive::FindSessions(db, f, rows, error)) return Failure(err, error);
    a.json ? WriteSessionsJson(out, rows) : WriteSessionLines(out, rows);
    return kExitOk;
}

int RunInstruments(archive::Database& db, const Args& a, std::ostream& out, std::ostream& err) {
    std::vector<archive::InstrumentRow> rows;
    std::string error;
    if (!archive::ListInstruments(db, rows, error)) return Failure(err, error);
    a.json ? WriteInstrumentsJson(out, rows) : WriteInstrumentLines(out, rows);
    return kExitOk;
}

int RunHistory(archive::Database& db, const Args& a, std::ostream& out, std::ostream& err) {
    std::vector<archive::AuditRecord> records;
    std::string error;
    if (!archive::AuditHistory(db, a.operands.front(), records, error)) {
        return Failure(err, error);
    }
    a.json ? WriteHistoryJson(out, records) : WriteHistoryLines(out, records);
    return kExitOk;
}

}  // namespace

ArchiveDefaults SystemArchiveDefaults() {
    const AppFolders folders = SystemAppFolders();
    return {folders.settingsPath, archive::DefaultArchivePath(folders)};
}

std::unique_ptr<archive::Database> OpenCommandLineArchive(
    const std::optional<std::string>& database, const std::optional<std::string>& settingsPath,
    const ArchiveDefaults& defaults, std::string& error, bool& usageError) {
    std::optional<archive::ArchiveLocation> location;
    usageError = false;
    if (database) {
        location = archive::ParseDatabaseUrl(*database, error);
        usageError = !location;
    } else {
        const IniFile ini = IniFile::Load(settingsPath.value_or(defaults.settingsPath));
        location = archive::ArchiveLocationFromSettings(ini, defaults.sqlitePath, error);
    }
    if (!location) return nullptr;
    return archive::OpenArchive(*location, error);
}

bool IsArchiveCommand(const std::string& name) { return name == "archive"; }

int RunArchiveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const ArchiveDefaults& defaults) {
    const Args a = Parse(args);
    if (!a.error.empty()) return UsageError(err, a.error);
    if (a.help) {
        out << kUsage;
        return kExitOk;
    }
    // Usage is settled before the archive is opened (or created).
    archive::SessionFilter filter;
    std::string message;
    if (a.command == "sessions" && !BuildFilter(a, filter, message)) {
        return UsageError(err, message);
    }

    std::string error;
    bool usageError = false;
    const std::unique_ptr<archive::Database> db =
        OpenCommandLineArchive(a.database, a.settingsPath, defaults, error, usageError);
    if (!db) return usageError ? UsageError(err, error) : Failure(err, error);

    if (a.command == "import") return RunImport(*db, a, out, err);
    if (a.command == "sessions") return RunSessions(*db, a, filter, out, err);
    if (a.command == "instruments") return RunInstruments(*db, a, out, err);
    return RunHistory(*db, a, out, err);
}

void PrintArchiveCommandsHelp(std::ostream& out) {
    out << "  archive [--database URL] import [--serial S] PATH...\n"
           "                                 archive DataLog files and folders\n"
           "  archive sessions [--serial S] [--name TEXT] [--from DATE] [--to DATE]\n"
           "                   [--status TITLE] [--json]\n"
           "                                 list archived sessions\n"
           "  archive instruments [--json]   list archived instruments\n"
           "  archive history SERIAL [--json]\n"
           "                                 an instrument's audit trail\n";
}

}  // namespace tw::cli
