/*
 * Runs the incident and incident-demo commands. Parse turns the words into Args, and
 * RunIncidentCommand stops on its error or --help before picking RunDemo or RunIncident.
 * RunIncident turns Args into viewer options with BuildOptions, loads sessions from the named
 * DataLog files or from the archive, and builds the incident. It then writes a TAB table, a CSV
 * or, in builds with both chart and archive, a PDF report whose sources carry SHA-256 digests;
 * notes and warnings follow on the error stream. RunDemo checks every output name first, then
 * writes the files that IncidentDemoFiles builds from the simulator.
 */
#include "cli/IncidentCommand.h"

#include <cctype>
#include <filesystem>
#include <optional>

#include "cli/ExitStatus.h"
#include "cli/Messages.h"
#include "cli/OptionWords.h"
#include "cli/OutputFile.h"
#include "instrument/core/AtomicFile.h"
#include "instrument/core/DataLogWriter.h"
#include "link/Clock.h"
#include "platform/DateTime.h"
#include "viewer/core/DateText.h"
#include "viewer/core/Incident.h"
#include "viewer/core/IncidentNotes.h"
#ifdef TW_WITH_ARCHIVE
#include "archive/core/ArchiveLocation.h"
#include "archive/core/DownloadBytes.h"
#include "archive/core/IncidentSource.h"
#include "archive/core/Sha256.h"
#include "archive/core/Workstation.h"
#include "platform/Settings.h"
#endif
#if defined(TW_WITH_CHART) && defined(TW_WITH_ARCHIVE)
#include <fstream>
#include <iterator>
#include <map>

#include "platform/DateFormat.h"
#include "cli/GuiContext.h"
#include "viewer/chart/IncidentReport.h"
// Set only when both the chart and the archive are built in. The report needs the report writer,
// the GUI context and the archive's digest, workstation and user helpers, so without either of
// them -o is refused as a usage error.
#define TW_INCIDENT_PDF 1
#endif

namespace tw::cli {

namespace {

namespace fs = std::filesystem;

// Printed on --help and after each usage error of incident.
constexpr const char kIncidentUsage[] =
    "Usage: tarnwick-cli incident --from \"yyyy-mm-dd hh:mm\" --to \"yyyy-mm-dd hh:mm\"\n"
    "           [--database URL | FILE...] [--serial S]... [--name TEXT]...\n"
    "           [--offset SERIAL=MINUTES]... [--csv | --minutes-csv |\n"
    "           -o REPORT.pdf [--force]]\n"
    "  Every session that overlaps the window (from, up to but not including, to), one line\n"
    "  each, by start and serial number: serial, name, start hh:mm, end hh:mm, start psi,\n"
    "  lowest psi, end psi, alarms (TAB-separated; figures of the whole session).\n"
    "  FILE...           DataLog files of the apparatus; without them the archive (--database\n"
    "                    URL, else the settings file's [Archive] Database=)\n"
    "  --serial S        only these serial numbers (repeat, or S1,S2,...)\n"
    "  --name TEXT       only names holding TEXT (repeat for several)\n"
    "  --offset S=MIN    move apparatus S's clock by MIN minutes (e.g. -90)\n"
    "  --csv             the table as CSV, with duration in the window, air used, offset,\n"
    "                    clock flags and each alarm's first time\n"
    "  --minutes-csv     the minute data of the window, aligned: a line per minute, pressure\n"
    "                    and alarms of every session\n"
    "  -o, --output REPORT.pdf\n"
    "                    the report as PDF: window, chart, table, offsets, clock flags, the\n"
    "                    sources with their SHA-256, when, where and by whom it was made\n"
    "  --force           replace REPORT.pdf when it exists (without it the report is refused\n"
    "                    and nothing is written)\n";

constexpr const char kDemoUsage[] =
    "Usage: tarnwick-cli incident-demo FOLDER [--instruments N] [--clock-off MINUTES]\n"
    "           [--seed N] [--force]\n"
    "  Writes a simulated incident (N apparatus, 6 by default, from 2026-03-14 23:40 across\n"
    "  midnight; the last apparatus' clock off by MINUTES) as DataLog files into FOLDER.\n"
    "  --instruments N   the number of apparatus, 1 to 12\n"
    "  --clock-off MIN   how far the last apparatus' clock is off, in minutes\n"
    "  --seed N          the simulator's seed: the same seed gives the same files\n"
    "  --force           replace files of the same names in FOLDER (without it nothing is\n"
    "                    written when one exists)\n";

// Any name other than "incident-demo" gets the incident usage.
const char* UsageOf(const std::string& command) {
    return command == "incident-demo" ? kDemoUsage : kIncidentUsage;
}

// Table is the default; the PDF branch refuses any other output, and setOutput refuses mixing the
// two CSV kinds.
enum class Output { Table, Csv, MinutesCsv };

// The parsed words of both commands; for incident-demo the single positional word, its folder,
// sits in files. Parse returns at the first error, so fields of later words stay unset.
struct Args {
    bool help = false;
    std::string error;  // set on wrong usage
    std::optional<std::string> settingsPath, database, from, to, pdf;
    std::vector<std::string> files, serials, names;
    // Kept as raw text; BuildOptions splits and checks each SERIAL=MINUTES.
    std::vector<std::string> offsets;
    Output output = Output::Table;
    bool force = false;  // -o REPORT.pdf, incident-demo's files: replace an existing file
    // incident-demo
    std::optional<std::string> instruments, clockOff, seed;
};

// Words not starting with '-', the word "-" itself and every word after "--" are positional. An
// option's value may be inline (--to=...) or the next word. The first error returns at once;
// --help returns before the positional and window checks, so "incident --help" needs no --from,
// while "incident --help --bogus" still reports the unknown option.
Args Parse(const std::string& command, const std::vector<std::string>& words) {
    Args a;
    const bool demo = command == "incident-demo";
    bool optionsDone = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (optionsDone || w.empty() || w[0] != '-' || w == "-") {
            a.files.push_back(w);
            continue;
        }
        const OptionWord o = SplitOptionWord(w);
        // Moves i on to the value word when the value is not inline; an option ending the line
        // sets the error, and the branch returns with that field unset.
        const auto value = [&]() -> std::optional<std::string> {
            auto v = TakeOptionValue(o, words, i);
            if (!v) a.error = "option " + o.name + " needs a value";
            return v;
        };
        // Repeating the same CSV option is fine; --csv with --minutes-csv records the error, which
        // the check after the if-chain returns.
        const auto setOutput = [&a](Output output) {
            if (a.output != Output::Table && a.output != output) {
                a.error = "--csv and --minutes-csv exclude each other";
            }
            a.output = output;
        };
        std::optional<std::string> v;
        // These word checks compare the whole word, so "--force=1", "--help=x" or "--csv=x" match
        // no branch and end as unknown options.
        if (w == "--") {
            optionsDone = true;
        } else if (w == "--help" || w == "-h") {
            a.help = true;
        } else if (w == "--simulator") {
            // Program-wide; nothing here needs a box.
        } else if (w == "--force") {
            a.force = true;
        } else if (o.name == "--password-file") {
            if (!value()) return a;
        } else if (o.name == "--settings") {
            if (!(a.settingsPath = value())) return a;
        } else if (demo &&
                   (o.name == "--instruments" || o.name == "--clock-off" || o.name == "--seed")) {
            std::optional<std::string>& target = o.name == "--instruments" ? a.instruments
                                                 : o.name == "--clock-off"  ? a.clockOff
                                                                            : a.seed;
            if (!(target = value())) return a;
        } else if (demo) {
            a.error = "unknown option '" + o.name + "'";
            return a;
        } else if (o.name == "--database") {
            if (!(a.database = value())) return a;
        } else if (o.name == "--from") {
            if (!(a.from = value())) return a;
        } else if (o.name == "--to") {
            if (!(a.to = value())) return a;
        } else if (o.name == "-o" || o.name == "--output") {
            if (!(a.pdf = value())) return a;
        } else if (o.name == "--serial") {
            if (!(v = value())) return a;
            std::size_t start = 0;
            for (std::size_t comma; (comma = v->find(',', start)) != std::string::npos;
                 start = comma + 1) {
                a.serials.push_back(v->substr(start, comma - start));
            }
            a.serials.push_back(v->substr(start));
        } else if (o.name == "--name") {
            if (!(v = value())) return a;
            a.names.push_back(*v);
        } else if (o.name == "--offset") {
            if (!(v = value())) return a;
            a.offsets.push_back(*v);
        } else if (w == "--csv") {
            setOutput(Output::Csv);
        } else if (w == "--minutes-csv") {
            setOutput(Output::MinutesCsv);
        } else {
            a.error = "unknown option '" + o.name + "'";
            return a;
        }
        if (!a.error.empty()) return a;
    }
    if (a.help) return a;
    // incident-demo needs exactly one positional word, its folder; none of incident's checks apply
    // to it.
    if (demo) {
        if (a.files.size() != 1) {
            a.error = a.files.empty() ? "incident-demo needs a folder" : "one folder only";
        }
        return a;
    }
    // Only the first of these problems is kept; the empty-serial error is set only when none of
    // them was.
    if (!a.from || !a.to) {
        a.error = "the window needs --from and --to";
    } else if (a.database && !a.files.empty()) {
        a.error = "either --database or files, not both";
    } else if (a.force && !a.pdf) {
        a.error = "--force replaces the file of -o REPORT.pdf; without -o there is none";
    }
    for (const std::string& s : a.serials) {
        if (s.empty() && a.error.empty()) a.error = "--serial needs serial numbers";
    }
    return a;
}

int UsageError(std::ostream& err, const std::string& command, const std::string& message) {
    Message(err, command) << message << "\n" << UsageOf(command);
    return kExitUsage;
}

int Failure(std::ostream& err, const std::string& command, const std::string& message) {
    Message(err, command) << message << "\n";
    return kExitFailure;
}

// Minutes from 2000-01-01 00:00 in the local calendar, through the day count of DaysFromCivil: one
// day and 1:30 after it gives 1 × 1440 + 90 = 1530; earlier dates give negative counts.
int64_t MinutesSince2000(const LocalDateTime& t) {
    return (DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) -
            DaysFromCivil(2000, 1, 1)) *
               1440 +
           t.hour * 60 + t.minute;
}

// "yyyy-mm-dd hh:mm" (or with a T between date and time) of an existing date and time.
std::optional<int64_t> ParseWindowTime(const std::string& text) {
    // Exactly 16 characters, so a one-digit month or hour, or added seconds, fail before any field
    // is read.
    if (text.size() != 16) return std::nullopt;
    // Reads n characters from at as a decimal number; any non-digit gives nullopt.
    const auto digits = [&text](std::size_t at, std::size_t n) -> std::optional<int> {
        int value = 0;
        for (std::size_t k = at; k < at + n; ++k) {
            if (!std::isdigit(static_cast<unsigned char>(text[k]))) return std::nullopt;
            value = value * 10 + (text[k] - '0');
        }
        return value;
    };
    const auto y = digits(0, 4), mo = digits(5, 2), d = digits(8, 2), h = digits(11, 2),
               mi = digits(14, 2);
    // Separators are checked at fixed places; IsValidDate refuses a day past its month's end, and
    // hours above 23 or minutes above 59 are refused, so 24:00 is no time.
    if (!y || !mo || !d || !h || !mi || text[4] != '-' || text[7] != '-' ||
        (text[10] != ' ' && text[10] != 'T') || text[13] != ':' || !IsValidDate(*y, *mo, *d) ||
        *h > 23 || *mi > 59) {
        return std::nullopt;
    }
    return MinutesSince2000(LocalDateTime{*y, *mo, *d, *h, *mi});
}

// A whole number within [lo, hi] with an optional sign.
std::optional<int64_t> ParseNumber(const std::string& text, int64_t lo, int64_t hi) {
    // A sign counts only when something follows it, so "-" alone fails on the digit check. At most
    // nine digits keep the value below 10^9, far from overflow before the range check; "-90" with
    // a range of ±527040 gives -90.
    std::size_t i = text.size() > 1 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size() || text.size() - i > 9) return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    if (text[0] == '-') value = -value;
    if (value < lo || value > hi) return std::nullopt;
    return value;
}

// The options of the model; false with `message` set for a value the command line cannot take.
bool BuildOptions(const Args& a, viewer::IncidentOptions& o, std::string& message) {
    // Both are set here: Parse sets an error when either is missing, and RunIncidentCommand stops
    // on it.
    const std::optional<int64_t> from = ParseWindowTime(*a.from);
    const std::optional<int64_t> to = ParseWindowTime(*a.to);
    // Only the first problem is reported: a bad --from hides a bad --to.
    if (!from) {
        message = "--from needs \"yyyy-mm-dd hh:mm\", not '" + *a.from + "'";
    } else if (!to) {
        message = "--to needs \"yyyy-mm-dd hh:mm\", not '" + *a.to + "'";
    } else if (*to <= *from) {
        message = "--to must be later than --from";
    }
    if (!message.empty()) return false;
    // Minutes since 2000; the window ends just before to, as the usage says.
    o.window = {*from, *to};
    o.serials = a.serials;
    o.names = a.names;
    for (const std::string& text : a.offsets) {
        // The last '=' splits the serial from the minutes, so "S=1=-90" moves the apparatus "S=1"
        // by -90 minutes; a text starting with '=' has no serial and is refused, as is one without
        // '='.
        const std::size_t eq = text.rfind('=');
        // A year either way at most.
        constexpr int64_t kLargest = 366 * 1440;
        const std::optional<int64_t> minutes =
            eq == std::string::npos ? std::nullopt
                                    : ParseNumber(text.substr(eq + 1), -kLargest, kLargest);
        if (eq == 0 || !minutes) {
            message = "--offset needs SERIAL=MINUTES (at most a year either way), not '" + text +
                      "'";
            return false;
        }
        o.offsets[text.substr(0, eq)] = *minutes;
    }
    // The present in the same minute count, from the local system clock.
    o.nowMinutes = MinutesSince2000(SystemClock().LocalNow());
    return true;
}

// A TAB, newline or carriage return in a serial or name would split or break a line of the
// TAB-separated table; each becomes a space.
std::string Field(std::string text) {
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

// One line per row, in the incident's order; start and end are the row's minutes shown as hh:mm,
// the pressures and alarms those of the session's summary.
void WriteTable(std::ostream& out, const viewer::Incident& incident) {
    const auto hhmm = [](int64_t minutes) {
        return viewer::Clock(viewer::InstrumentTime(minutes));
    };
    for (const viewer::IncidentRow& r : incident.rows) {
        out << Field(r.serial) << '\t' << Field(r.name) << '\t' << hhmm(r.startMinutes) << '\t'
            << hhmm(r.endMinutes) << '\t' << r.summary.pressureStartPsi << '\t'
            << r.summary.pressureLowestPsi << '\t' << r.summary.pressureEndPsi << '\t'
            << viewer::AlarmTitles(r) << '\n';
    }
}

// The clock flags, the offsets applied, the apparatus without a session in the window and the
// clocks ahead of their downloads, for standard error.
void WriteNotes(std::ostream& err, const viewer::Incident& incident) {
    // Minutes since 2000 back to a local date and time, shown to the minute.
    const auto when = [](int64_t minutes) {
        return viewer::IsoMinute(viewer::InstrumentTime(minutes));
    };
    for (const viewer::IncidentRow& r : incident.rows) {
        // The note gives the start as recorded, the summary's start, next to the number of minutes
        // the row's times were moved.
        if (r.OffsetApplied()) {
            Message(err, "incident")
                << r.serial << ": times moved by " << r.offsetMinutes
                << " minutes (session recorded at " << when(r.summary.startMinutes) << ")\n";
        }
        if (r.clockInFuture) {
            Message(err, "incident")
                << "warning: " << r.serial << ": the session at " << when(r.startMinutes)
                << " starts in the future; its clock looks off\n";
        }
        if (r.clockFarFromOthers) {
            Message(err, "incident")
                << "warning: " << r.serial << ": the session at " << when(r.startMinutes)
                << " starts more than a day away from the others; its clock looks off "
                   "(--offset corrects it)\n";
        }
    }
    // The apparatus without a session in the window and the clocks ahead of their downloads, in
    // the words of the window and the report.
    for (const std::string& note : viewer::IncidentNotes(incident, [](int64_t minutes) {
             return viewer::IsoMinute(viewer::InstrumentTime(minutes));
         })) {
        Message(err, "incident") << note << "\n";
    }
}

// Options first, then the output checks, then loading from files or the archive, building the
// incident and writing one output; notes and warnings always come after the output.
int RunIncident(const Args& a, std::ostream& out, std::ostream& err,
                const ArchiveDefaults& defaults) {
    viewer::IncidentOptions options;
    std::string message;
    // A bad window or offset is a usage error found before any file or the archive is touched.
    if (!BuildOptions(a, options, message)) return UsageError(err, "incident", message);
#ifdef TW_INCIDENT_PDF
    if (a.pdf && a.output != Output::Table) {
        return UsageError(err, "incident", "-o and --csv/--minutes-csv exclude each other");
    }
    // The report's path is checked before anything is loaded, so a refusal reads no file and opens
    // no archive.
    if (a.pdf) {
        if (auto refused = CheckOutputFile("incident", *a.pdf, a.force, err)) return *refused;
    }
    // The report's sources: each file's digest, or each archived session's download.
    std::vector<viewer::chart::IncidentReportSource> fileSources;
    // Keyed by serial and recorded start minute, the same key later built from each row's summary,
    // so an applied offset does not break the match.
    std::map<std::pair<std::string, int64_t>, viewer::chart::IncidentReportSource> downloads;
    std::string origin = "DataLog files";
#else
    // Without the report the -o option is wrong usage for this build, with a pointer to the table
    // and CSV outputs.
    if (a.pdf) {
        return UsageError(err, "incident",
                          "the PDF report is made by the program's incident window (this build "
                          "of the command line has no Qt); here the table goes to standard "
                          "output (--csv, --minutes-csv for CSV)");
    }
#endif

    std::vector<viewer::IncidentSession> sessions;
    std::vector<std::string> warnings;
    std::string error;
    if (!a.files.empty()) {
        if (!viewer::LoadIncidentSessionsFromFiles(a.files, sessions, warnings, error)) {
            return Failure(err, "incident", error);
        }
#ifdef TW_INCIDENT_PDF
        // Files are read and hashed only for the report, each whole into memory; a stream that
        // failed without reaching end of file is reported as unreadable.
        for (const std::string& path : a.files) {
            if (!a.pdf) break;
            std::ifstream in(path, std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
            if (!in && !in.eof()) return Failure(err, "incident", path + ": cannot be read");
            fileSources.push_back({path, archive::Sha256Hex(bytes)});
        }
#endif
    } else {
#ifdef TW_WITH_ARCHIVE
        // Set by OpenCommandLineArchive to tell a usage problem (exit 2) from a failure to open
        // (exit 1).
        bool usageError = false;
        // The report only reads the archive: one that is not there is an error, never created.
        const std::unique_ptr<archive::Database> db =
            OpenCommandLineArchive(a.database, a.settingsPath, defaults, error, usageError,
                                   archive::OpenMode::Existing);
        if (!db) {
            return usageError ? UsageError(err, "incident", error)
                              : Failure(err, "incident", error);
        }
        if (!archive::LoadIncidentSessions(*db, options, sessions, error)) {
            return Failure(err, "incident", error);
        }
#ifdef TW_INCIDENT_PDF
        origin = "Archive: " + db->Location();
        // Each loaded session's download is looked up only for the report; a session without one
        // is left out of the sources, but a lookup error stops the command.
        for (const viewer::IncidentSession& s : sessions) {
            if (!a.pdf) break;
            const std::optional<archive::SessionDownload> d =
                archive::FindSessionDownload(*db, s.serial, s.session.startMinutes, error);
            if (!error.empty()) return Failure(err, "incident", error);
            if (d) downloads[{s.serial, s.session.startMinutes}] = {d->fileName, d->sha256};
        }
#endif
#else
        (void)defaults;
        return UsageError(err, "incident", "this build has no archive: name DataLog files");
#endif
    }

    // Takes the sessions by move; they are not used after this.
    const viewer::Incident incident = viewer::BuildIncident(std::move(sessions), options);
#ifdef TW_INCIDENT_PDF
    if (a.pdf) {
        viewer::chart::IncidentReportInfo info;
        info.origin = origin;
        info.sources = fileSources;
        // Only downloads of rows in the incident become sources, each digest listed once, so
        // several sessions from one download give one source.
        for (const viewer::IncidentRow& r : incident.rows) {
            const auto it = downloads.find({r.serial, r.summary.startMinutes});
            if (it == downloads.end()) continue;
            bool seen = false;
            for (const auto& s : info.sources) seen = seen || s.sha256 == it->second.sha256;
            if (!seen) info.sources.push_back(it->second);
        }
        const LocalDateTime now = SystemClock().LocalNow();
        info.madeAt = FormatDateTime(GlobalFormatSettings().shortDateFormat, now) + " " +
                      viewer::ClockWithSeconds(now);
        info.workstation = archive::WorkstationName();
        info.user = archive::OperatingSystemUser();
        // Starts Qt only for the report and lives until this branch returns, when its destructor
        // restores Qt's previous message handler; Qt's warnings meanwhile appear as messages of
        // "incident".
        const GuiContext gui("incident", err);
        if (!viewer::chart::WriteIncidentReportPdf(QString::fromLocal8Bit(a.pdf->c_str()),
                                                   incident, info, error)) {
            return Failure(err, "incident", error);
        }
        // Standard output gets only the report's path; the notes follow on standard error as for
        // the table.
        out << *a.pdf << "\n";
        if (incident.rows.empty()) Message(err, "incident") << "no session overlaps the window\n";
        WriteNotes(err, incident);
        for (const std::string& w : warnings) Message(err, "incident") << "warning: " << w << "\n";
        return kExitOk;
    }
#endif
    switch (a.output) {
        case Output::Table:
            WriteTable(out, incident);
            break;
        case Output::Csv:
            viewer::WriteIncidentTableCsv(out, incident);
            break;
        case Output::MinutesCsv:
            viewer::WriteIncidentMinutesCsv(out, incident);
            break;
    }
    // Flushed so the whole table is out before the notes and warnings reach standard error.
    out.flush();
    if (incident.rows.empty()) Message(err, "incident") << "no session overlaps the window\n";
    WriteNotes(err, incident);
    for (const std::string& w : warnings) Message(err, "incident") << "warning: " << w << "\n";
    return kExitOk;
}

// Parses the three numbers, creates the folder, checks every file name, then writes the files.
int RunDemo(const Args& a, std::ostream& out, std::ostream& err) {
    sim::IncidentConfig config;
    const std::optional<int64_t> instruments =
        a.instruments ? ParseNumber(*a.instruments, 1, 12) : int64_t{config.instruments};
    const std::optional<int64_t> clockOff =
        a.clockOff ? ParseNumber(*a.clockOff, -366 * 1440, 366 * 1440) : int64_t{0};
    const std::optional<int64_t> seed =
        a.seed ? ParseNumber(*a.seed, 0, 999999999) : int64_t{config.seed};
    // All three are parsed first; the first bad one in this order is reported.
    if (!instruments) return UsageError(err, "incident-demo", "--instruments needs 1 to 12");
    if (!clockOff) return UsageError(err, "incident-demo", "--clock-off needs minutes");
    if (!seed) return UsageError(err, "incident-demo", "--seed needs a whole number");
    config.instruments = static_cast<int>(*instruments);
    config.clockOffMinutes = static_cast<int32_t>(*clockOff);
    config.seed = static_cast<uint32_t>(*seed);

    // Parse leaves exactly one positional word, the folder, for incident-demo.
    const fs::path folder = a.files.front();
    std::error_code ec;
    // An existing folder is no error; ec is set only when the folder cannot be made.
    fs::create_directories(folder, ec);
    if (ec) return Failure(err, "incident-demo", folder.string() + ": " + ec.message());
    const std::vector<IncidentDemoFile> files = IncidentDemoFiles(config);
    // Every name is checked before the first file is written, so a refusal writes nothing.
    for (const IncidentDemoFile& f : files) {
        if (auto refused =
                CheckOutputFile("incident-demo", (folder / f.name).string(), a.force, err)) {
            return *refused;
        }
    }
    // A failing write stops the command at that file; files written before it stay and have been
    // listed on standard output.
    for (const IncidentDemoFile& f : files) {
        const std::string path = (folder / f.name).string();
        if (const int status = WriteOutputFile("incident-demo", path, f.bytes, a.force, err);
            status != kExitOk) {
            return status;
        }
        out << path << "\n";
    }
    return kExitOk;
}

}  // namespace

// Each apparatus' file is the DataLog header built from its serial and download minute followed by
// its simulated image; its name comes from the same serial and time.
std::vector<IncidentDemoFile> IncidentDemoFiles(const sim::IncidentConfig& config) {
    std::vector<IncidentDemoFile> files;
    for (const sim::IncidentInstrument& inst : sim::GenerateIncident(config).instruments) {
        const LocalDateTime at = viewer::InstrumentTime(inst.downloadMinute);
        const instrument::DataLogHeader header = instrument::BuildDataLogHeader(at, inst.serial);
        IncidentDemoFile f{instrument::DataLogFileName(inst.serial, at),
                           std::vector<uint8_t>(header.begin(), header.end())};
        f.bytes.insert(f.bytes.end(), inst.image.begin(), inst.image.end());
        files.push_back(std::move(f));
    }
    return files;
}

bool IsIncidentCommand(const std::string& name) {
    return name == "incident" || name == "incident-demo";
}

// A parse error wins over --help; otherwise --help prints the command's usage and exits 0.
int RunIncidentCommand(const std::string& command, const std::vector<std::string>& args,
                       std::ostream& out, std::ostream& err, const ArchiveDefaults& defaults) {
    const Args a = Parse(command, args);
    if (!a.error.empty()) return UsageError(err, command, a.error);
    if (a.help) {
        out << UsageOf(command);
        return kExitOk;
    }
    if (command == "incident-demo") return RunDemo(a, out, err);
    return RunIncident(a, out, err, defaults);
}

// Only the short lines for the program's list of commands; the full text comes with --help.
void PrintIncidentCommandsHelp(std::ostream& out) {
    out << "  incident --from \"yyyy-mm-dd hh:mm\" --to \"yyyy-mm-dd hh:mm\"\n"
           "           [--database URL | FILE...] [--serial S]... [--csv | --minutes-csv |\n"
           "           -o REPORT.pdf [--force]]\n"
           "                                 the sessions of several apparatus in a time window\n"
           "  incident-demo FOLDER           write a simulated incident as DataLog files\n";
}

}  // namespace tw::cli
