/*
 * Runs the "archive" command of tarnwick-cli. Parse turns the words into an Args, and
 * RunArchiveCommand then rejects wrong usage, answers --help and builds the sessions filter, all
 * before OpenCommandLineArchive opens anything. After that it hands the open Database to one of
 * the four Run functions. Wrong usage prints the message and kUsage and returns kExitUsage; a
 * failure at run time prints only the message and returns kExitFailure. The archive's place comes
 * from --database when given, otherwise from the settings file.
 */
#include "cli/ArchiveCommands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "archive/core/ArchiveLocation.h"
#include "archive/core/Audit.h"
#include "archive/core/CountText.h"
#include "archive/core/Import.h"
#include "archive/core/ImportFiles.h"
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

// Goes to standard output for --help and to standard error after every usage error.
constexpr const char kUsage[] =
    "Usage: tarnwick-cli archive [--database URL] COMMAND [OPTIONS]\n"
    "  import [--serial S] PATH...   archive DataLog files and folders (*.DataLog, recursively)\n"
    "  sessions [--serial S] [--name TEXT] [--from yyyy-mm-dd] [--to yyyy-mm-dd]\n"
    "           [--status TITLE] [--json]\n"
    "                                list the archived sessions, by start and serial number\n"
    "  instruments [--json]          list the instruments: last download, sessions, counter\n"
    "                                hours, session hours\n"
    "  history SERIAL [--json]       an instrument's audit trail, oldest first\n"
    "URL is sqlite:PATH or a PostgreSQL connection string; without --database the settings\n"
    "file's [Archive] Database= decides (empty: archive.sqlite in the data folder; off: no\n"
    "archive).\n";

// An empty optional means the option was not given; `error` stays empty unless Parse met wrong
// usage, and Parse stops at the first one.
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
    // The command is whatever was read so far, so an option placed before COMMAND is judged
    // against an empty command: --json still passes there, while --serial and the sessions filters
    // are refused as unknown.
    if (option == "--json") return command != "import";
    if (option == "--serial") return command == "import" || command == "sessions";
    if (option == "--name" || option == "--from" || option == "--to" || option == "--status") {
        return command == "sessions";
    }
    return false;
}

// The first word that is not an option is the command and every later one an operand, so options
// for one command must come after COMMAND.
Args Parse(const std::vector<std::string>& words) {
    Args a;
    bool optionsDone = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        // An empty word and a lone "-" count as operands, and after "--" every word does.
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
            // Takes accepts only five names here and --json is excluded, so the last branch is
            // reached only by --status.
            std::optional<std::string>* target = o.name == "--serial" ? &a.serial
                                                 : o.name == "--name" ? &a.name
                                                 : o.name == "--from" ? &a.from
                                                 : o.name == "--to"   ? &a.to
                                                                      : &a.status;
            // A repeated option overwrites its earlier value.
            if (!(*target = value())) return a;
        } else {
            a.error = "unknown option '" + o.name + "'";
            return a;
        }
    }
    // Help skips the checks below, so "archive --help" without a command succeeds.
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

// Each file gets one result line on standard output, while empty folders and retries go to
// standard error; the exit status is ImportFiles' own answer.
int RunImport(archive::Database& db, const Args& a, std::ostream& out, std::ostream& err) {
    archive::ImportFilesOptions options;
    // Without --serial this is empty.
    options.import.serialWithoutHeader = a.serial.value_or("");
    // A batch held up by another importer is said as it is run again, on standard error.
    options.retryLog = [&err](const std::string& line) {
        err << "tarnwick-cli archive: " << line << "\n" << std::flush;
    };
    const archive::ImportList list = archive::ListImportFiles(a.operands);
    // Folders without DataLog files are only reported and do not make the import fail.
    for (const std::string& folder : list.emptyFolders) {
        err << "tarnwick-cli archive: " << folder << " holds no *.DataLog files\n";
    }
    const bool ok = archive::ImportFiles(
        db, list.files, options,
        [&out](const archive::FileToImport& file, const archive::ImportResult& r) {
            if (r.ok) {
                out << file.path << '\t'
                    << archive::Counted(r.newSessions, "new session", "new sessions") << '\t'
                    << r.alreadyArchived << " already archived\n";
            } else {
                out << file.path << "\terror: " << r.error
                    << (r.error == archive::kNoSerialNumber ? " (give it with --serial S)" : "")
                    << "\n";
            }
            // Flushed per file, so that progress shows while a long import runs.
            out.flush();
        });
    return ok ? kExitOk : kExitFailure;
}

// The filter of "sessions"; false with `message` set when a value is no date or status line.
bool BuildFilter(const Args& a, archive::SessionFilter& f, std::string& message) {
    // Serial and name are passed on unchecked; only the dates and the status title can fail.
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
        // The message names every status line, joined with ", " and with no leading comma.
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
    std::string error;
    if (!a.json) {
        // Line by line as the rows come, so that the first lines of a fleet's million sessions
        // show at once (and a pipe into "head" ends the query early).
        const bool ok = archive::ForEachSession(
            db, f, archive::SessionOrder{}, 0, -1,
            [&out](archive::SessionRow&& r) {
                // A one-row span lets the streamed rows use the same writer as a whole list.
                WriteSessionLines(out, std::span<const archive::SessionRow>(&r, 1));
                return out.good();
            },
            error);
        return ok ? kExitOk : Failure(err, error);
    }
    // JSON output waits for every row, since WriteSessionsJson takes the whole list.
    std::vector<archive::SessionRow> rows;
    if (!archive::FindSessions(db, f, rows, error)) return Failure(err, error);
    WriteSessionsJson(out, rows);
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
    // Parse has made sure history has exactly one operand, so front() always has a serial.
    if (!archive::AuditHistory(db, a.operands.front(), records, error)) {
        return Failure(err, error);
    }
    a.json ? WriteHistoryJson(out, records) : WriteHistoryLines(out, records);
    return kExitOk;
}

}  // namespace

// The settings file and the default SQLite path both come from the system's application folders.
ArchiveDefaults SystemArchiveDefaults() {
    const AppFolders folders = SystemAppFolders();
    return {folders.settingsPath, archive::DefaultArchivePath(folders)};
}

std::unique_ptr<archive::Database> OpenCommandLineArchive(
    const std::optional<std::string>& database, const std::optional<std::string>& settingsPath,
    const ArchiveDefaults& defaults, std::string& error, bool& usageError,
    archive::OpenMode mode) {
    std::optional<archive::ArchiveLocation> location;
    // Reset first: only a --database text that does not parse is wrong usage; a bad settings entry
    // or a failed open is a plain failure.
    usageError = false;
    if (database) {
        location = archive::ParseDatabaseUrl(*database, error);
        usageError = !location;
    } else {
        // --settings, when given, replaces the default settings file.
        const IniFile ini = IniFile::Load(settingsPath.value_or(defaults.settingsPath));
        location = archive::ArchiveLocationFromSettings(ini, defaults.sqlitePath, error);
    }
    if (!location) return nullptr;
    return archive::OpenArchive(*location, error, mode);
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
    // Only sessions needs a filter, and a bad date or title is usage, so it is caught before any
    // database is touched.
    if (a.command == "sessions" && !BuildFilter(a, filter, message)) {
        return UsageError(err, message);
    }

    std::string error;
    bool usageError = false;
    // Only import writes: the other commands read an archive that is there, and create none.
    const std::unique_ptr<archive::Database> db = OpenCommandLineArchive(
        a.database, a.settingsPath, defaults, error, usageError,
        a.command == "import" ? archive::OpenMode::Create : archive::OpenMode::Existing);
    if (!db) return usageError ? UsageError(err, error) : Failure(err, error);

    if (a.command == "import") return RunImport(*db, a, out, err);
    if (a.command == "sessions") return RunSessions(*db, a, filter, out, err);
    if (a.command == "instruments") return RunInstruments(*db, a, out, err);
    // History is the one command left, because Parse refused any other.
    return RunHistory(*db, a, out, err);
}

// A shorter listing than kUsage, for the program-wide help.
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
