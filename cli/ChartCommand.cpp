/*
 * Implements the chart command: it parses the words after the command name, checks every option,
 * reads and decodes one DataLog file, builds a chart model the way the viewer shows one session,
 * and exports it to the picture OUT names. The order of checks matters. Usage errors return before
 * any file is opened, and an existing OUT without --force is refused before the log is read.
 * Warnings about the file are printed only after the picture is written. Parse only gathers raw
 * strings, and RunChartCommand turns them into numbers and a size.
 */
#include "cli/ChartCommand.h"

#include <QSize>
#include <QString>
#include <charconv>
#include <filesystem>
#include <memory>
#include <optional>
#include <tuple>

#include "cli/ExitStatus.h"
#include "cli/GuiContext.h"
#include "cli/Messages.h"
#include "cli/OutputFile.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"
#include "viewer/chart/ChartExport.h"
#include "viewer/chart/SessionChart.h"
#include "viewer/core/DataLog.h"
#include "viewer/core/FileCheck.h"
#include "viewer/core/SessionModel.h"

namespace tw::cli {

namespace {

constexpr const char* kName = "chart";
constexpr const char* kUsage =
    "chart FILE --session K -o OUT.png|.pdf|.svg [--force] [--width W --height H]";
constexpr const char* kSummary = "draw session K's chart (PDF: a print on an A4 page)";
constexpr int kDefaultWidth = 1600;
constexpr int kDefaultHeight = 900;
// A width or height given on the command line must lie in 320..10000 inclusive; the defaults are
// used without that check.
constexpr int kMinSide = 320;
constexpr int kMaxSide = 10000;

// Numbers are kept here as the text that was typed, so an error message can quote it. A non-empty
// `error` means wrong usage.
struct Options {
    bool help = false;
    std::string error;
    std::vector<std::string> files;
    std::optional<std::string> session;
    std::optional<std::string> output;
    std::optional<std::string> width;
    std::optional<std::string> height;
    std::optional<std::string> settingsPath;
    bool force = false;
};

// Words that do not start with '-', the lone "-", an empty word, and everything after "--" count
// as files. Parsing stops at the first unknown option or at an option without its value. A missing
// FILE, --session or -o is found only after the loop, and --help skips those checks.
Options Parse(const std::vector<std::string>& args) {
    Options o;
    bool optionsDone = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsDone || a.empty() || a[0] != '-' || a == "-") {
            o.files.push_back(a);
            continue;
        }
        // "--opt VALUE" and "--opt=VALUE".
        auto value = [&](const char* opt, std::optional<std::string>& slot) {
            const std::string name = opt;
            if (a == name) {
                if (i + 1 >= args.size()) {
                    o.error = "option " + name + " needs a value";
                    return true;
                }
                slot = args[++i];
                return true;
            }
            // This is a prefix test, so "-o=x.png" is accepted as well as "--output=x.png".
            // "--width=" sets an empty value, which fails as a number later.
            if (a.rfind(name + "=", 0) == 0) {
                slot = a.substr(name.size() + 1);
                return true;
            }
            return false;
        };
        if (a == "--") {
            optionsDone = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--force") {
            o.force = true;
        } else if (a == "--simulator") {
            // A program-wide option; drawing a file needs no box.
        } else if (a == "--password-file") {
            // The value of --password-file is skipped unread; when it is the last word, ++i simply
            // ends the loop.
            ++i;
        } else if (value("--settings", o.settingsPath) || value("--session", o.session) ||
                   value("-o", o.output) || value("--output", o.output) ||
                   value("--width", o.width) || value("--height", o.height)) {
            if (!o.error.empty()) return o;
        } else {
            o.error = "unknown option '" + a + "'";
            return o;
        }
    }
    if (o.help) return o;
    if (o.files.size() != 1) {
        o.error = o.files.empty() ? "missing FILE" : "only one FILE can be given";
    } else if (!o.session) {
        o.error = "missing --session K";
    } else if (!o.output || o.output->empty()) {
        o.error = "missing -o OUT";
    }
    return o;
}

// from_chars must consume the whole text. "12px", "", " 5", "+5" and values outside int therefore
// give nullopt. "-3" parses, and the callers reject it.
std::optional<int> ParseNumber(const std::string& text) {
    int v = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return v;
}

int UsageError(std::ostream& err, const std::string& message) {
    Message(err, kName) << message << "\n"
                        << "Usage: tarnwick-cli " << kUsage << "\n";
    return kExitUsage;
}

}  // namespace

bool IsChartCommand(const std::string& name) { return name == kName; }

int RunChartCommand(const std::string& name, const std::vector<std::string>& args,
                    std::ostream& out, std::ostream& err) {
    if (!IsChartCommand(name)) {
        err << "tarnwick-cli: unknown command '" << name << "'\n";
        return 2;
    }
    const Options o = Parse(args);
    if (!o.error.empty()) return UsageError(err, o.error);
    if (o.help) {
        out << "Usage: tarnwick-cli [--settings FILE] " << kUsage << "\n"
            << "  " << kSummary << "\n\n"
            << "Options:\n"
               "  --session K        the session to draw, counted from 1 in the order of the\n"
               "                     session list (tarnwick-cli sessions FILE)\n"
               "  -o, --output OUT   the picture to write; its extension picks the format\n"
               "  --force            replace OUT when it exists (without it the chart is\n"
               "                     refused and nothing is written)\n"
               "  --width W          picture width in pixels, "
            << kMinSide << " to " << kMaxSide << " (default " << kDefaultWidth
            << ")\n"
               "  --height H         picture height in pixels, "
            << kMinSide << " to " << kMaxSide << " (default " << kDefaultHeight
            << ")\n"
               "                     (PDF: the proportions of the chart on its page)\n"
               "  --settings FILE    settings file; its \"Version\" decides the axes\n";
        return 0;
    }

    // K counts from 1, so "0", "-1" and "abc" are usage errors. Its upper bound can be checked
    // only after the file is decoded.
    std::size_t session = 0;
    {
        const std::optional<int> k = ParseNumber(*o.session);
        if (!k || *k < 1) {
            return UsageError(err, "session number must be 1 or more, not '" + *o.session + "'");
        }
        session = static_cast<std::size_t>(*k);
    }
    QSize size(kDefaultWidth, kDefaultHeight);
    // Width and height share one check. An option that was not given keeps its default, so
    // "--width 800" alone gives 800×900.
    for (const auto& [text, label, isWidth] :
         {std::tuple{o.width, "width", true}, std::tuple{o.height, "height", false}}) {
        if (!text) continue;
        const std::optional<int> v = ParseNumber(*text);
        if (!v || *v < kMinSide || *v > kMaxSide) {
            return UsageError(err, std::string(label) + " must be a number of pixels from " +
                                       std::to_string(kMinSide) + " to " +
                                       std::to_string(kMaxSide) + ", not '" + *text + "'");
        }
        (isWidth ? size.rwidth() : size.rheight()) = *v;
    }
    const QString output = QString::fromStdString(*o.output);
    // A bad extension is rejected before the settings or the file are read.
    if (!viewer::chart::ExportFormatForPath(output)) {
        return UsageError(err, "OUT must end in .png, .pdf or .svg, not '" + *o.output + "'");
    }

    // Only a path given with --settings must exist; the default path is not checked here. The
    // version read from the settings sets up the axes below.
    std::string settingsPath = DefaultSettingsPath();
    if (o.settingsPath) {
        settingsPath = *o.settingsPath;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(PathFromUtf8(settingsPath), ec)) {
            Message(err, kName) << "settings file '" << settingsPath << "' not found\n";
            return kExitUsage;
        }
    }
    const ProgramSettings settings = ReadProgramSettings(settingsPath);
    // A picture that must not be written is refused before anything is read or drawn.
    if (auto refused = CheckOutputFile(kName, *o.output, o.force, err)) return *refused;

    const std::string& file = o.files.front();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!viewer::ReadDataLogFile(file, bytes, error)) {
        Message(err, kName) << error << "\n";
        return kExitFailure;
    }
    const viewer::SessionModel model(viewer::ParseDataLog(std::move(bytes)));
    // The session number is at least 1 here, so session - 1 is a valid index whenever it passes
    // this test. A file with 3 sessions accepts K = 1 to 3, and K = 4 is a usage error that quotes
    // the 3. A file with no sessions refuses every K.
    if (session > model.SessionCount()) {
        return UsageError(err, file + " has no session " + *o.session + " (it has " +
                                   std::to_string(model.SessionCount()) + ")");
    }

    // The viewer's show sequence, the selection of the session, and the title of a print.
    namespace chart = viewer::chart;
    chart::ChartModel c;
    chart::SetupSessionChart(c);
    chart::PrepareSessionChart(c, settings.version);
    chart::SetupAxes(c, settings.version);
    // SessionAt takes a 0-based index, so K = 1 selects the first session.
    chart::SelectSession(c, &model.SessionAt(session - 1));
    const viewer::SettingsArea area = model.Settings();
    // The title lines are built from the log's serial and from the cumulative pressurizations and
    // cumulative time of the settings area.
    for (std::string& line : chart::PrintTitleLines({viewer::SerialText(model.Log()),
                                                     viewer::CumulativePressurizationsText(area),
                                                     viewer::CumulativeTimeText(area)})) {
        c.titleLines.push_back(std::move(line));
    }

    // Created only after every check has passed and the file is decoded. It lives until return, so
    // it spans ExportChart.
    GuiContext gui(kName, err);
    QString why;
    // The picture is written under a temporary name and renamed over OUT when complete.
    if (!chart::ExportChart(c, output, size, &why)) {
        Message(err, kName) << why.toStdString() << "\n";
        return kExitFailure;
    }
    // On success only the output path goes to `out`, on one line, so a script can capture it.
    out << *o.output << "\n";
    // The chart shows what the file decodes to; what looks wrong with the file goes to stderr.
    for (const viewer::FileWarning& w : viewer::CheckDataLog(model.Log())) {
        Message(err, kName) << "warning: " << w.text << "\n";
    }
    return 0;
}

void PrintChartCommandsHelp(std::ostream& out) {
    // The synopsis is longer than the column: the summary goes on the next line.
    out << "  chart FILE --session K -o OUT [--force]\n" << std::string(33, ' ') << kSummary << "\n";
}

}  // namespace tw::cli
