/*
 * Turns the words after a DataLog file command into one printed view of the file. Find looks the
 * command up in the kCommands table, and Parse accepts only the options that row's flags allow.
 * RunFileCommand then checks the session number and the output file before reading the file. The
 * event log, hex dump and header are written straight from the parsed DataLog; the other commands
 * first build a SessionModel. With -o the whole output is built in memory and written as the file
 * in one step, and warnings about the file go to err only after the output has been written.
 */
#include "cli/FileCommands.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <sstream>

#include "cli/ExitStatus.h"
#include "cli/Messages.h"
#include "cli/OptionWords.h"
#include "cli/OutputFile.h"
#include "viewer/core/DataLog.h"
#include "viewer/core/DateText.h"
#include "viewer/core/EventLog.h"
#include "viewer/core/Export.h"
#include "viewer/core/FileCheck.h"
#include "viewer/core/HexDump.h"
#include "viewer/core/SessionModel.h"
#include "viewer/core/SessionSummary.h"
#include "viewer/core/TextOut.h"

namespace tw::cli {

namespace {

using viewer::SessionModel;

// One row of the command table. Its flags decide which options Parse accepts and which help lines
// RunFileCommand prints for "--help".
struct CommandInfo {
    const char* name;
    const char* usage;  // after "tarnwick-cli "
    const char* summary;
    bool takesSession = false;    // --session K
    const char* formatHelp = "";  // the --help lines of its format options
    bool writesFile = false;      // -o OUT and --force
};

constexpr const char* kSessionHelp =
    "  --session K        session K only, numbered as 'tarnwick-cli sessions' lists them\n";
constexpr const char* kOutputHelp =
    "  -o, --output OUT   write into the file OUT instead of standard output, and print its\n"
    "                     name (written under a temporary name, renamed when complete)\n"
    "  --force            replace OUT when it exists (without it nothing is written)\n";

// Find, IsFileCommand and PrintFileCommandsHelp all walk this table, and the help lists commands
// in this order. Rows with fewer initializers keep the defaults: no --session, no format help and
// no -o.
const CommandInfo kCommands[] = {
    {"events", "events FILE", "print the event log"},
    {"sessions", "sessions FILE", "list sessions: caption, start, duration, name"},
    {"minutes", "minutes FILE [--session K]", "print the minute data lines (of session K only)",
     true},
    {"hexdump", "hexdump FILE", "print the hex dump of the data memory image"},
    {"header", "header FILE", "print serial, upload time, cumulative values"},
    {"export", "export FILE (--csv | --json) [-o OUT [--force]]",
     "export minutes as CSV or everything as JSON", false,
     "  --csv              the minute data lines of every session as CSV\n"
     "  --json             everything as JSON: header, sessions, minutes, events\n",
     true},
    {"summary", "summary FILE [--session K] [--json] [-o OUT [--force]]",
     "summarise sessions: air used, alarms", true,
     "  --json             a JSON array with one object per session\n", true},
};

// A linear search by exact name; nullptr means the word is not a file command.
const CommandInfo* Find(const std::string& name) {
    for (const CommandInfo& c : kCommands) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

// The words of one command line after the command name.
struct Parsed {
    bool help = false;
    std::string error;  // set on wrong usage
    // Every word that is not an option lands here; Parse checks afterwards that there is exactly
    // one.
    std::vector<std::string> files;
    std::optional<std::string> session;  // minutes, summary --session K
    bool csv = false;
    bool json = false;
    std::optional<std::string> output;  // export, summary -o OUT: the file instead of stdout
    bool force = false;                 // an existing OUT is replaced
};

// A word is a file when it follows "--", is empty, is "-" or does not start with '-'. The first
// rejected option returns at once with the error set, and RunFileCommand checks the error before
// help. So "events --bogus --help" is a usage error rather than help.
Parsed Parse(const CommandInfo& info, const std::vector<std::string>& args) {
    const std::string command = info.name;
    Parsed p;
    bool optionsDone = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsDone || a.empty() || a[0] != '-' || a == "-") {
            p.files.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsDone = true;
        } else if (a == "--help" || a == "-h") {
            p.help = true;
        } else if (a == "--simulator") {
            // A program-wide option; file commands need no box.
        } else if (a == "--settings" || a == "--password-file") {
            // Only the value word is skipped, with no check on it. A trailing "--settings" has no
            // value, so i passes the end and the loop simply stops.
            ++i;  // program-wide options with a value
        } else if (info.takesSession && a == "--session") {
            if (i + 1 >= args.size()) {
                p.error = "option --session needs a session number";
                return p;
            }
            p.session = args[++i];
        } else if (info.takesSession && a.rfind("--session=", 0) == 0) {
            // "--session=" is 10 characters, so the value starts at index 10. "--session=" alone
            // gives an empty value, which RunFileCommand then rejects as not a number.
            p.session = a.substr(10);
        } else if (command == "export" && a == "--csv") {
            p.csv = true;
        } else if ((command == "export" || command == "summary") && a == "--json") {
            p.json = true;
        } else if (const OptionWord o = SplitOptionWord(a);
                   info.writesFile && (o.name == "-o" || o.name == "--output")) {
            p.output = TakeOptionValue(o, args, i);
            if (!p.output) {
                p.error = "option " + o.name + " needs a file name";
                return p;
            }
        } else if (info.writesFile && a == "--force") {
            p.force = true;
        } else {
            p.error = "unknown option '" + a + "'";
            return p;
        }
    }
    // With help asked for, the FILE and format checks are skipped, so "export --help" works
    // without FILE.
    if (p.help) return p;
    if (p.files.size() != 1) {
        p.error = p.files.empty() ? "missing FILE" : "only one FILE can be given";
    } else if (command == "export" && p.csv == p.json) {
        p.error = "choose one of --csv and --json";
    } else if (p.force && !p.output) {
        p.error = "--force replaces the file of -o OUT; without -o there is none";
    }
    return p;
}

void PrintUsage(std::ostream& os, const CommandInfo& c) {
    os << "Usage: tarnwick-cli " << c.usage << "\n";
}

// Returns the same value as kExitUsage, after the message and the usage line on err.
int UsageError(std::ostream& err, const CommandInfo& c, const std::string& message) {
    err << "tarnwick-cli " << c.name << ": " << message << "\n";
    PrintUsage(err, c);
    return 2;
}

// Writes one tab-separated line per session; the name column is empty when the session has no name
// tag.
void PrintSessions(std::ostream& out, const SessionModel& model) {
    viewer::ChunkedWriter w(out);
    for (const viewer::Session& s : model.Sessions()) {
        w.Append(viewer::SessionCaption(s) + "\t" + std::to_string(s.startMinutes) + "\t" +
                 std::to_string(s.duration) + "\t" +
                 (s.hasName ? viewer::DisplayName(s.name) : std::string()) + "\n");
    }
}

void PrintMinutes(viewer::ChunkedWriter& w, const viewer::Session& s) {
    w.Append("# " + viewer::SessionCaption(s) + "\n");
    for (const viewer::MinuteRecord& m : s.minutes) {
        w.Append(viewer::MinuteDataLine(m));
        w.Put('\n');
    }
}

void PrintHeader(std::ostream& out, const viewer::DataLog& log) {
    const viewer::SettingsArea settings = viewer::ReadSettingsArea(log);
    out << "Serial #: " << viewer::SerialText(log) << "\n"
        << "Instrument Upload Time: " << viewer::UploadTimeText(log) << "\n"
        << "Cumulative pressurizations: " << viewer::CumulativePressurizationsText(settings) << "\n"
        << "Cumulative Time: " << viewer::CumulativeTimeText(settings) << "\n";
}

// One session's summary as aligned "label: value" lines under a heading with its number.
void PrintSummary(viewer::ChunkedWriter& w, std::size_t number, const viewer::SessionSummary& s) {
    const auto line = [&w](const std::string& label, const std::string& value) {
        std::string text = label + ":";
        // Pads the label and colon to 26 characters, with at least one space. For example, "
        // Start:" is 8 characters and its value starts after 18 spaces; a label of 26 or more
        // characters gets just one space.
        text.resize(std::max<std::size_t>(text.size() + 1, 26), ' ');
        w.Append(text + value + "\n");
    };
    const auto time = [](int64_t minutes) {
        return viewer::IsoMinute(viewer::InstrumentTime(minutes));
    };
    w.Append("Session " + std::to_string(number) + ": " + s.caption + "\n");
    line("  Start", time(s.startMinutes));
    line("  End", time(s.endMinutes));
    line("  Duration", std::to_string(s.durationMinutes) + " min");
    line("  Name", s.name.empty() ? "(no name tag)" : s.name);
    line("  Start pressure", std::to_string(s.pressureStartPsi) + " psi");
    line("  End pressure", std::to_string(s.pressureEndPsi) + " psi");
    line("  Lowest pressure", std::to_string(s.pressureLowestPsi) + " psi");
    line("  Air used", std::to_string(s.airUsedPsi) + " psi");
    line("  Highest temperature", std::to_string(s.temperatureHighestF) + " \u00B0F");
    // Set after the first status line that was on, so the "Status lines on:" heading is written
    // once. When no line was on, a single "none" line stands in its place.
    bool any = false;
    for (int i = 0; i < viewer::kStatusLineCount; ++i) {
        const viewer::StatusLineSummary& status = s.statuses[static_cast<std::size_t>(i)];
        if (!status.WasOn()) continue;
        if (!any) w.Append("  Status lines on:\n");
        any = true;
        line("    " + std::string(viewer::StatusLineTitle(i)),
             std::to_string(status.minutesOn) + " min, first " + time(status.firstOnMinutes));
    }
    if (!any) line("  Status lines on", "none");
}

// Session number K (from 1) of `text`, or nothing when it is not a number in range.
std::optional<std::size_t> SessionNumber(const std::string& text, std::size_t count) {
    std::size_t k = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, k);
    // The whole text must be digits and 1 ≤ k ≤ count. With 3 sessions, "3" gives 3, while "4",
    // "0", "2x" and "" give nothing.
    if (r.ec != std::errc() || r.ptr != end || k < 1 || k > count) return std::nullopt;
    return k;
}

}  // namespace

bool IsFileCommand(const std::string& name) { return Find(name) != nullptr; }

int RunFileCommand(const std::string& name, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err) {
    const CommandInfo* info = Find(name);
    if (info == nullptr) {
        err << "tarnwick-cli: unknown command '" << name << "'\n";
        return 2;
    }
    const Parsed p = Parse(*info, args);
    if (!p.error.empty()) return UsageError(err, *info, p.error);
    if (p.help) {
        PrintUsage(out, *info);
        out << "  " << info->summary << "\n";
        if (info->takesSession) out << kSessionHelp;
        out << info->formatHelp;
        if (info->writesFile) out << kOutputHelp;
        return kExitOk;
    }
    if (p.session) {
        // Checked before reading so a malformed number is reported without touching the file.
        std::size_t k = 0;
        const std::string& t = *p.session;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), k);
        // The upper bound is unknown until the file is read, so only a whole number of at least 1
        // is checked here. "0" or "-1" stops here; "9" passes and is refused later against the
        // real session count.
        if (r.ec != std::errc() || r.ptr != t.data() + t.size() || k < 1) {
            return UsageError(err, *info, "session number must be 1 or more, not '" + t + "'");
        }
    }

    // An output file that must not be written is refused before the DataLog is read.
    if (p.output) {
        // A refusal from CheckOutputFile is returned as the exit status, with its message already
        // on err.
        if (auto refused = CheckOutputFile(name, *p.output, p.force, err)) return *refused;
    }

    const std::string& file = p.files.front();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!viewer::ReadDataLogFile(file, bytes, error)) {
        Message(err, name) << error << "\n";
        return kExitFailure;
    }
    // With -o the output is made in memory and written as the file in one step at the end.
    std::ostringstream buffer;
    // Every writer below writes to `target`, so each command works the same with and without -o.
    std::ostream& target = p.output ? buffer : out;
    viewer::DataLog log = viewer::ParseDataLog(std::move(bytes));
    // A file that decodes is printed as it decodes; what looks wrong with it goes to stderr once
    // the output is written, where a terminal shows it last.
    const std::vector<viewer::FileWarning> warnings = viewer::CheckDataLog(log);

    // Cleared so that the strerror after the flush reports only an error set while the output was
    // written.
    errno = 0;
    // The hex dump, the header and the event log need no session model; they are written
    // straight from the file so a large file costs no more memory than itself.
    if (name == "events") {
        viewer::WriteEventLog(target, log);
    } else if (name == "hexdump") {
        viewer::WriteHexDump(target, log);
    } else if (name == "header") {
        PrintHeader(target, log);
    } else {
        // The DataLog is moved into the model and is not used after this line.
        const SessionModel model(std::move(log));
        // The sessions --session K names (numbered as the session list numbers them): K alone,
        // else every session.
        std::size_t first = 0;
        std::size_t end = model.SessionCount();
        if (p.session) {
            const auto k = SessionNumber(*p.session, model.SessionCount());
            if (!k) {
                return UsageError(err, *info,
                                  file + " has no session " + *p.session + " (it has " +
                                      std::to_string(model.SessionCount()) + ")");
            }
            // For K = 2 this gives first = 1 and end = 2, so the loops below visit only index 1.
            first = *k - 1;
            end = *k;
        }
        // "sessions" takes no --session, so it ignores first and end and lists every session.
        if (name == "sessions") {
            PrintSessions(target, model);
        } else if (name == "minutes") {
            viewer::ChunkedWriter w(target);
            for (std::size_t i = first; i < end; ++i) PrintMinutes(w, model.SessionAt(i));
        } else if (name == "summary") {
            std::vector<viewer::SessionSummary> summaries;
            for (std::size_t i = first; i < end; ++i) {
                summaries.push_back(viewer::Summarise(model, i));
            }
            if (p.json) {
                viewer::WriteSummariesJson(target, summaries);
            } else {
                viewer::ChunkedWriter w(target);
                for (std::size_t i = 0; i < summaries.size(); ++i) {
                    if (i > 0) w.Put('\n');
                    // The heading number is first + i + 1, so "--session 3" prints "Session 3" and
                    // not "Session 1".
                    PrintSummary(w, first + i + 1, summaries[i]);
                }
            }
        } else if (p.csv) {
            viewer::WriteCsv(target, model);
        } else {
            viewer::WriteJson(target, model);
        }
    }
    // The file is written only after every byte is in the buffer. Its name is printed on `out`
    // only when the write succeeded, and a failed write returns its own status.
    if (p.output) {
        const std::string text = buffer.str();
        const int status = WriteOutputFile(
            name, *p.output, std::vector<uint8_t>(text.begin(), text.end()), p.force, err);
        if (status != kExitOk) return status;
        out << *p.output << "\n";
    }
    // Flushing first makes a failed write of buffered output show in the stream state. With -o,
    // `out` has carried only the file name.
    out.flush();
    if (!out) {
        Message(err, name) << "cannot write the output";
        if (errno != 0) err << ": " << std::strerror(errno);
        err << "\n";
        return kExitFailure;
    }
    // Warnings come only on success, after the output; a failed read or write has already returned
    // without them.
    for (const viewer::FileWarning& w : warnings) {
        Message(err, name) << "warning: " << w.text << "\n";
    }
    return kExitOk;
}

void PrintFileCommandsHelp(std::ostream& out) {
    for (const CommandInfo& c : kCommands) {
        std::string usage = c.usage;
        // A long synopsis has its summary on the next line, in the summaries' column.
        usage.resize(std::max<std::size_t>(usage.size(), 30), ' ');
        // A usage longer than 30 characters, such as export's, is printed alone. The summary
        // follows on the next line after 32 spaces plus the separator, in the same column 33.
        if (usage.size() > 30) usage = std::string(c.usage) + "\n" + std::string(32, ' ');
        out << "  " << usage << " " << c.summary << "\n";
    }
}

}  // namespace tw::cli
