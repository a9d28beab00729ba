/*
 * Runs the command line's device commands. Each command is looked up in one table that gives its
 * synopsis, help text and allowed options; its arguments are parsed into Options, and
 * RunDeviceCommand sends it to a Run function. Every command except hash-password loads the
 * settings file into a Session first. write-settings, the service commands and download check
 * their option values, the password or the target file before StartSession opens the box, so a
 * refusal never touches the device. StartSession fills the Session's device and context, which the
 * instrument calls then use together with the Session's state; exit statuses are kExitOk,
 * kExitFailure for device or file trouble, and kExitUsage for wrong usage or refusal.
 */
#include "cli/DeviceCommands.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

#include "cli/Console.h"
#include "cli/Device.h"
#include "cli/DownloadTarget.h"
#include "cli/ExitStatus.h"
#include "cli/Messages.h"
#include "cli/OptionWords.h"
#include "instrument/core/Commands.h"
#include "instrument/core/Download.h"
#include "instrument/core/ReadInstrument.h"
#include "instrument/core/Replies.h"
#include "instrument/core/Service.h"
#include "instrument/core/WriteInstrument.h"
#include "link/MsgRecord.h"
#include "platform/AppFolders.h"
#include "platform/DateFormat.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"
#include "shell/core/Password.h"

namespace tw::cli {
namespace {

using namespace tw::instrument;

// ---------------------------------------------------------------------------------------------
// Options

struct Options {
    std::string command;  // the command's name, for its messages
    bool help = false;
    bool simulator = false;
    // Empty means the program's default settings file; when set, LoadSettingsFile requires the
    // file to exist.
    std::optional<std::string> settingsPath;
    // When set, ObtainPassword reads the first line of this file and never prompts.
    std::optional<std::string> passwordFile;
    // read-settings
    bool json = false;
    // download
    std::optional<std::string> outFile;
    // Lets -o replace an existing file. It is checked before the download starts and also passed
    // on as replaceTarget.
    bool force = false;
    bool quiet = false;
    // reset, clear-log
    bool yes = false;
    // write-settings
    std::optional<std::string> date;
    std::optional<std::string> time;
    // ParseWriteChanges refuses this flag together with --date or --time.
    bool pcClock = false;
    bool dryRun = false;
    // The write-settings values keep the text as typed; ParseWriteChanges checks and converts them
    // before anything is sent.
    std::optional<std::string> cylinder;
    std::optional<std::string> timeRemaining;
    std::optional<std::string> temperatureAlarm;
    std::optional<std::string> tagMemory;
    // hash-password
    std::optional<std::string> level;
};

// One row of the command table. `name` is what FindCommand matches, synopsis and summary feed both
// help texts, `options` lists the words ParseOptions accepts for this command besides the global
// ones, and optionHelp is printed under "Options:" only when it is not empty.
struct CommandInfo {
    const char* name;
    const char* synopsis;
    const char* summary;
    std::set<std::string> options;  // command options besides the global ones
    const char* optionHelp;
};

// The table is built once, on the first call, as a function-local static. Its order is the order
// of the general help listing in PrintDeviceCommandsHelp.
const std::vector<CommandInfo>& Commands() {
    static const std::vector<CommandInfo> commands = {
        {"identity", "identity", "read the instrument's identity and clock", {}, ""},
        {"box-version", "box-version", "read the interface box's firmware version", {}, ""},
        {"read-settings",
         "read-settings [--json]",
         "read identity, clock, radio module and the five settings; saves Work/eeprom.dump",
         {"--json"},
         "  --json                     print the values as one JSON object\n"},
        {"write-settings",
         "write-settings [OPTIONS]",
         "set the instrument's clock and settings (reads them first)",
         {"--date", "--time", "--pc-clock", "--cylinder", "--time-remaining", "--temperature-alarm",
          "--tag-memory", "--dry-run"},
         "  --date DATE                instrument date in the short date format (yyyy-mm-dd)\n"
         "  --time HH:NN               instrument time\n"
         "  --pc-clock                 set date and time from this computer's clock\n"
         "  --cylinder 4500|3000|2216  cylinder type (access level 2)\n"
         "  --time-remaining 0psi|low-alarm\n"
         "                             basis of the time-remaining calculation\n"
         "  --temperature-alarm off|on|<°F>\n"
         "                             alarm off, on with the threshold the instrument holds,\n"
         "                             or on with a threshold of 120 to 180 °F (level 2)\n"
         "  --tag-memory delete-24h|keep\n"
         "                             duration of the ID tag memory\n"
         "  --dry-run                  print what would change and write nothing\n"
         "Values not given are written back as read; the regulator location always is.\n"},
        {"selftest", "selftest", "start the instrument's self-test (access level 2)", {}, ""},
        {"calibrate", "calibrate", "start a pressure calibration (access level 2)", {}, ""},
        {"reset",
         "reset [--yes]",
         "reset the instrument (access level 2; asks first)",
         {"--yes"},
         "  --yes                      reset without asking (needed when standard input is\n"
         "                             not a terminal)\n"},
        {"clear-log",
         "clear-log [--yes]",
         "clear the instrument's log data memory (access level 2; asks first)",
         {"--yes"},
         "  --yes                      clear without asking (needed when standard input is\n"
         "                             not a terminal)\n"},
        {"download",
         "download [-o FILE [--force]] [--quiet]",
         "download the data memory into a DataLog file and print its path",
         {"-o", "--output", "--force", "--quiet"},
         "  -o, --output FILE          write the DataLog file here instead of the DataLog "
         "folder\n"
         "  --force                    replace FILE when it exists (without it the download\n"
         "                             is refused before it starts)\n"
         "  --quiet                    no progress line (it is shown on standard error only\n"
         "                             when that is a terminal)\n"
         "In the DataLog folder the file is named <serial>_<yyyymmdd>_<hhnn>.DataLog; a name\n"
         "taken already (a second download within the minute) gets _2, _3, ... before\n"
         ".DataLog. No file there is ever replaced.\n"
         "A download that breaks off leaves FILE as it was and takes no name of a complete\n"
         "download: the pages that came are kept beside it as <name>_partial.DataLog\n"
         "(nothing when no page came), the message says how many of how many pages came,\n"
         "and the exit status is 1.\n"},
        {"hash-password",
         "hash-password [--level 1|2]",
         "print the settings file line for an access password",
         {"--level"},
         "  --level 1|2                access level the password is for (default 2)\n"},
    };
    return commands;
}

// Linear search by exact, case-sensitive name. It returns null for an unknown command, which both
// IsDeviceCommand and RunDeviceCommand test for.
const CommandInfo* FindCommand(const std::string& name) {
    for (const CommandInfo& c : Commands()) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

// Options in this set need a value; every other accepted option is a flag. The set is shared by
// all commands, so it only matters once the option has passed the per-command check in
// ParseOptions.
bool TakesValue(const std::string& option) {
    static const std::set<std::string> withValue = {
        "--settings",   "--password-file",  "-o",
        "--output",     "--date",           "--time",
        "--cylinder",   "--time-remaining", "--temperature-alarm",
        "--tag-memory", "--level"};
    return withValue.count(option) != 0;
}

// Parses the arguments of one command; on a usage error writes it to `err` and returns false.
bool ParseOptions(const CommandInfo& cmd, const std::vector<std::string>& args, Options& o,
                  std::ostream& err) {
    // Accepted by every command. --help and -h only set `help`, which RunDeviceCommand acts on
    // before settings, password or box.
    static const std::set<std::string> global = {"--simulator", "--settings", "--password-file",
                                                 "--help", "-h"};
    for (size_t i = 0; i < args.size(); ++i) {
        const OptionWord word = SplitOptionWord(args[i]);
        const std::string& arg = word.name;
        // Anything in neither set is refused, positional words included, since no command takes
        // one. For example, 'identity --json' stops here because --json belongs to read-settings
        // alone.
        if (global.count(arg) == 0 && cmd.options.count(arg) == 0) {
            err << "tarnwick-cli " << cmd.name << ": unknown option or argument '" << args[i]
                << "'\n";
            return false;
        }
        std::string value;
        if (TakesValue(arg)) {
            const std::optional<std::string> taken = TakeOptionValue(word, args, i);
            // An option that needs a value but gets none from TakeOptionValue is a usage error.
            if (!taken) {
                err << "tarnwick-cli " << cmd.name << ": option " << arg << " needs a value\n";
                return false;
            }
            value = *taken;
        } else if (word.inlineValue) {
            err << "tarnwick-cli " << cmd.name << ": option " << arg << " takes no value\n";
            return false;
        }
        // A repeated value option overwrites the earlier one, so the last one counts; a repeated
        // flag simply stays true.
        if (arg == "--help" || arg == "-h")
            o.help = true;
        else if (arg == "--simulator")
            o.simulator = true;
        else if (arg == "--settings")
            o.settingsPath = value;
        else if (arg == "--password-file")
            o.passwordFile = value;
        else if (arg == "--json")
            o.json = true;
        else if (arg == "-o" || arg == "--output")
            o.outFile = value;
        else if (arg == "--force")
            o.force = true;
        else if (arg == "--quiet")
            o.quiet = true;
        else if (arg == "--yes")
            o.yes = true;
        else if (arg == "--date")
            o.date = value;
        else if (arg == "--time")
            o.time = value;
        else if (arg == "--pc-clock")
            o.pcClock = true;
        else if (arg == "--dry-run")
            o.dryRun = true;
        else if (arg == "--cylinder")
            o.cylinder = value;
        else if (arg == "--time-remaining")
            o.timeRemaining = value;
        else if (arg == "--temperature-alarm")
            o.temperatureAlarm = value;
        else if (arg == "--tag-memory")
            o.tagMemory = value;
        else if (arg == "--level")
            o.level = value;
    }
    return true;
}

// Help goes to `out` and the command then exits with kExitOk. A full stop is appended to the
// summary, so the table's summaries carry none.
void PrintCommandHelp(const CommandInfo& cmd, std::ostream& out) {
    out << "Usage: tarnwick-cli [--simulator] [--settings FILE] " << cmd.synopsis << "\n\n"
        << cmd.summary << ".\n";
    // Commands without options of their own have an empty optionHelp and get no "Options:"
    // section.
    if (*cmd.optionHelp != '\0') out << "\nOptions:\n" << cmd.optionHelp;
    out << "\nGlobal options:\n"
           "  --simulator                use the built-in simulated box and instrument\n"
           "  --settings FILE            settings file (default: tarnwick.ini beside the program,\n"
           "                             or the user's or the system's when installed)\n"
           "  --password-file FILE       read the password from the first line of FILE instead\n"
           "                             of asking for it\n"
           "\nExit status: 0 success; 1 device or file failure, or the question not answered\n"
           "yes; 2 wrong usage or refused (access level, --yes or --force needed).\n";
}

// ---------------------------------------------------------------------------------------------
// Passwords

// The password from --password-file (its first line) or typed at a prompt. False with a message
// on `err` when there is none.
bool ObtainPassword(const Options& o, const Console& console, bool confirm, std::string& password,
                    std::ostream& err) {
    // The file is opened in binary mode and only its first line is taken. A trailing carriage
    // return is removed, so a file with CRLF line ends gives the same password as one with LF.
    if (o.passwordFile) {
        std::ifstream file(PathFromUtf8(*o.passwordFile), std::ios::binary);
        if (!file) {
            Message(err, o.command)
                << "cannot read the password file '" << *o.passwordFile << "'\n";
            return false;
        }
        std::getline(file, password);
        if (!password.empty() && password.back() == '\r') password.pop_back();
    } else {
        // ReadLineWithoutEcho returns false only at the end of the input, which here means no
        // password was given at all.
        if (!ReadLineWithoutEcho("Password: ", console, password, err)) {
            Message(err, o.command) << "no password given\n";
            return false;
        }
        // Typed blind, a password is asked twice; a pipe brings it once.
        if (confirm && console.isTerminal) {
            std::string again;
            const bool same =
                ReadLineWithoutEcho("Repeat password: ", console, again, err) && again == password;
            // The repeated entry is wiped as soon as it has been compared; the first one is wiped
            // too when the two differ.
            WipeString(again);
            if (!same) {
                WipeString(password);
                Message(err, o.command) << "the two passwords differ\n";
                return false;
            }
        }
    }
    // This check runs after both sources, so an empty first line in the password file fails just
    // like an empty line typed at the prompt.
    if (password.empty()) {
        Message(err, o.command) << "the password is empty\n";
        return false;
    }
    return true;
}

// Access level 2 for the functions the window offers only there. False with a message when the
// password is missing or grants less.
bool RequireLevel2(const Options& o, const Console& console, const ProgramSettings& settings,
                   std::ostream& err) {
    // Without a level-2 hash there is nothing to compare against, so the user is not asked for a
    // password at all.
    if (settings.passwordLevel2Hash.empty()) {
        Message(err, o.command)
            << "this needs access level 2, and the settings file holds no "
               "PasswordLevel2 in section [Access] (see 'tarnwick-cli hash-password')\n";
        return false;
    }
    std::string password;
    if (!ObtainPassword(o, console, /*confirm=*/false, password, err)) return false;
    // Only level 2 passes. Level 0 gives the invalid-password message, and any other level says
    // that level 2 is required.
    const int level =
        AccessLevelForPassword(password, settings.passwordLevel1Hash, settings.passwordLevel2Hash);
    // The password is wiped right after the check, before any message or return.
    WipeString(password);
    if (level == 2) return true;
    Message(err, o.command) << (level == 0 ? "Invalid value for password."
                                           : "Access level 2 is required.")
                            << "\n";
    return false;
}

// ---------------------------------------------------------------------------------------------
// Output helpers

std::string JsonString(const std::string& s) {
    std::string r = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                r += "\\\"";
                break;
            case '\\':
                r += "\\\\";
                break;
            case '\n':
                r += "\\n";
                break;
            case '\r':
                r += "\\r";
                break;
            case '\t':
                r += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    r += buf;
                } else {
                    r += static_cast<char>(c);
                }
        }
    }
    return r + "\"";
}

// The instrument clock from its BCD fields, as yyyy-mm-dd hh:nn whether or not it is a date.
std::string ClockText(const InstrumentFields& f) {
    // Puts the field strings d[5], d[4] and d[3] in the year, month and day places after "20", and
    // d[1] and d[2] in the hour and minute places. Nothing is checked, so the fields appear
    // exactly as read.
    return "20" + f.d[5] + "-" + f.d[4] + "-" + f.d[3] + " " + f.d[1] + ":" + f.d[2];
}

// An outcome without text of its own falls back to the generic kCommunicationError.
void ReportFailure(const std::string& command, const Outcome& outcome, std::ostream& err) {
    // The command line reports every failure, also those the window leaves to its debug log.
    MessageLines(err, command, outcome.HasMessage() ? outcome.message : kCommunicationError);
}

// ---------------------------------------------------------------------------------------------
// A command's run: settings, folders and the open device.

struct Session {
    std::string command;  // the command's name, for its messages
    ProgramSettings settings;
    std::unique_ptr<Device> device;
    // Made by StartSession from the open link; it stays null until then, so the Run functions use
    // it only after StartSession succeeds.
    std::unique_ptr<InstrumentContext> context;
    // Filled by ReadInstrument and then read or changed by the later instrument calls of the same
    // run.
    InstrumentState state;
};

// Creates "Work" and "DataLog" where the desktop program keeps them (beside the program, or in
// the user's data folder when the program is installed) and opens the box. Returns the exit
// status of a failure, or nullopt.
std::optional<int> StartSession(const Options& o, Session& s, std::ostream& err) {
    NormalizeShortDateFormat();
    const AppFolders folders = SystemAppFolders();
    const std::string work = folders.WorkFolder();
    const std::string dataLog = folders.DataLogFolder();
    // Both folders are made before the box opens. Their paths go into the context below, together
    // with the link and the settings' readPageCount.
    EnsureFolder(work);
    EnsureFolder(dataLog);
    s.device = OpenDevice(o.command, o.simulator, s.settings, err);
    // OpenDevice has already written its reason to `err`, so only the exit status is returned
    // here.
    if (!s.device) return kExitFailure;
    s.context = std::make_unique<InstrumentContext>(
        InstrumentContext{s.device->link(), work, dataLog, s.settings.readPageCount});
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Commands

int RunIdentity(Session& s, std::ostream& out, std::ostream& err) {
    auto record = std::make_unique<TCQelMsgRecord>();
    // A failed send carries no message of its own, so the generic communication failure is
    // reported.
    if (!SendCommand(s.device->link(), *record, 0, Cmd::ReadIdentity)) {
        ReportFailure(s.command, CommunicationFailure(), err);
        return kExitFailure;
    }
    const IdentityReply id = DecodeIdentity(record->DataBuf.data());
    // Each byte is printed as two hex digits. Because the clock fields are BCD, their hex digits
    // read as decimal: a month byte 0x12 prints as 12.
    out << "Address: " << Hex2(id.address) << "\n"
        << "Clock: 20" << Hex2(id.year) << "-" << Hex2(id.month) << "-" << Hex2(id.day) << " "
        << Hex2(id.hour) << ":" << Hex2(id.minute) << "\n"
        << "Serial number: " << id.SerialNumber() << "\n"
        << "FF 1: " << Hex2(id.ff1) << "\n"
        << "FF 2: " << Hex2(id.ff2) << "\n"
        << "Type: " << Hex2(id.type) << "\n";
    return kExitOk;
}

int RunBoxVersion(Session& s, std::ostream& out, std::ostream& err) {
    auto record = std::make_unique<TCQelMsgRecord>();
    // This is a request to the box itself rather than to the instrument, with no payload.
    record->Command = kBoxReadVersion;
    record->PayloadCount = 0;
    if (!RunBoxRequest(s.device->link(), *record)) {
        Message(err, s.command) << "Error reading Version\n";
        return kExitFailure;
    }
    // Prints ReplyBuf[6] before the dot, then ReplyBuf[7] and ReplyBuf[8] after it with nothing
    // between them, all as decimal numbers. Bytes 1, 2 and 3 therefore print as 1.23.
    out << "Version: " << static_cast<int>(record->ReplyBuf[6]) << "."
        << static_cast<int>(record->ReplyBuf[7]) << static_cast<int>(record->ReplyBuf[8]) << "\n";
    return kExitOk;
}

// The identity and clock lines are always printed. The radio module lines appear only when the
// read shows one, and the settings lines only when the settings page was read.
void PrintSettingsText(const InstrumentState& st, std::ostream& out) {
    const InstrumentFields& f = st.fields;
    out << "Instr. ID: " << f.iID << "\n"
        << "Serial ID: " << f.serialId << "\n"
        << "Clock: " << ClockText(f) << "\n"
        << "Date: " << f.iDate << "\n"
        << "Time: " << f.iTime << "\n"
        << "FF 1: " << f.d[9] << "\n"
        << "FF 2: " << f.d[10] << "\n"
        << "Type: " << f.d[11] << "\n";
    if (f.radioModuleVisible) {
        out << "Radiomodul serial ID: " << f.rm1 << "\n"
            << "Radiomodul firmware version: " << f.rm2 << "\n"
            << "Preferred base ID: " << f.rm3 << "\n";
    }
    if (!st.settingsRead) return;
    const InstrumentSettings& v = *st.settingsRead;
    out << "Cylinder Type: " << CylinderText(v.cylinder) << "\n"
        << "Set Time Remaining Calculation: " << TimeRemainingText(v.timeRemaining) << "\n"
        << "Temperature Alarm: " << TemperatureText(v.temperatureRaw) << "\n"
        << "Duration of ID Tag Memory: " << TagMemoryText(v.tagMemory) << "\n"
        << "Location of regulator: " << RegulatorText(v.regulator) << "\n";
}

// Holds the same data as the text form, but parts that are absent are written as null instead of
// being left out. The object therefore always has the same keys.
void PrintSettingsJson(const InstrumentState& st, std::ostream& out) {
    const InstrumentFields& f = st.fields;
    out << "{\n"
        << "  \"instrumentId\": " << JsonString(f.iID) << ",\n"
        << "  \"serialId\": " << JsonString(f.serialId) << ",\n"
        << "  \"clock\": " << JsonString(ClockText(f)) << ",\n"
        << "  \"date\": " << JsonString(f.iDate) << ",\n"
        << "  \"time\": " << JsonString(f.iTime) << ",\n"
        << "  \"ff1\": " << JsonString(f.d[9]) << ",\n"
        << "  \"ff2\": " << JsonString(f.d[10]) << ",\n"
        << "  \"type\": " << JsonString(f.d[11]) << ",\n";
    if (f.radioModuleVisible) {
        out << "  \"radioModule\": {\"serialId\": " << JsonString(f.rm1)
            << ", \"firmwareVersion\": " << JsonString(f.rm2)
            << ", \"preferredBaseId\": " << JsonString(f.rm3) << "},\n";
    } else {
        out << "  \"radioModule\": null,\n";
    }
    if (st.settingsRead) {
        const InstrumentSettings& v = *st.settingsRead;
        const SettingsControls& c = st.controls;
        // The alarm flag and the threshold come from the controls derived from the read, while the
        // raw byte comes from the settings themselves. StrToIntDef prints a threshold text that is
        // not a number as 0.
        out << "  \"settings\": {\n"
            << "    \"cylinderType\": " << JsonString(CylinderText(v.cylinder)) << ",\n"
            << "    \"timeRemainingCalculation\": "
            << JsonString(TimeRemainingText(v.timeRemaining)) << ",\n"
            << "    \"temperatureAlarm\": " << (c.temperatureAlarm ? "true" : "false") << ",\n"
            << "    \"temperatureThresholdF\": " << StrToIntDef(c.tempL, 0) << ",\n"
            << "    \"temperatureRaw\": " << static_cast<int>(v.temperatureRaw) << ",\n"
            << "    \"tagMemoryDuration\": " << JsonString(TagMemoryText(v.tagMemory)) << ",\n"
            << "    \"regulatorLocation\": " << JsonString(RegulatorText(v.regulator)) << "\n"
            << "  }\n";
    } else {
        out << "  \"settings\": null\n";
    }
    out << "}\n";
}

int RunReadSettings(const Options& o, Session& s, std::ostream& out, std::ostream& err) {
    // Reads the identity and the settings page. A read that did not get the identity or did not
    // finish is a failure, and nothing is printed.
    const ReadOutcome read = ReadInstrument(*s.context, s.state, /*withSettingsPage=*/true);
    if (!read.identityRead || !read.completed) {
        ReportFailure(s.command, read.outcome, err);
        return kExitFailure;
    }
    if (o.json) {
        PrintSettingsJson(s.state, out);
    } else {
        PrintSettingsText(s.state, out);
    }
    // The settings were read, but the dump could not be saved.
    if (!read.outcome.ok) {
        ReportFailure(s.command, read.outcome, err);
        return kExitFailure;
    }
    return kExitOk;
}

// Option values of write-settings, checked before anything is sent.
struct WriteChanges {
    std::optional<Cylinder> cylinder;
    std::optional<TimeRemaining> timeRemaining;
    std::optional<TagMemory> tagMemory;
    std::optional<bool> alarm;
    std::optional<int> threshold;
    // Set by --cylinder and by a numeric --temperature-alarm threshold, the two values the help
    // marks as access level 2.
    bool needsLevel2 = false;
};

bool ParseWriteChanges(const Options& o, WriteChanges& ch, std::ostream& err) {
    // Writes the usage message and returns false, so each check can simply return its result.
    const auto bad = [&](const char* option, const std::string& value, const char* expected) {
        err << "tarnwick-cli write-settings: invalid value '" << value << "' for " << option
            << " (expected " << expected << ")\n";
        return false;
    };
    // Checked first, because the PC clock together with an explicit date or time would set the
    // clock in two ways.
    if (o.pcClock && (o.date || o.time)) {
        err << "tarnwick-cli write-settings: --pc-clock cannot be combined with --date or "
               "--time\n";
        return false;
    }
    if (o.cylinder) {
        // Only these three exact strings are accepted; "4500 " with a trailing blank is refused.
        static const std::map<std::string, Cylinder> m = {
            {"4500", Cylinder::Psi4500}, {"3000", Cylinder::Psi3000}, {"2216", Cylinder::Psi2216}};
        const auto it = m.find(*o.cylinder);
        if (it == m.end()) return bad("--cylinder", *o.cylinder, "4500, 3000 or 2216");
        ch.cylinder = it->second;
        ch.needsLevel2 = true;
    }
    if (o.timeRemaining) {
        if (*o.timeRemaining == "0psi") {
            ch.timeRemaining = TimeRemaining::ZeroPsi;
        } else if (*o.timeRemaining == "low-alarm") {
            ch.timeRemaining = TimeRemaining::LowAlarmSetPoint;
        } else {
            return bad("--time-remaining", *o.timeRemaining, "0psi or low-alarm");
        }
    }
    if (o.tagMemory) {
        if (*o.tagMemory == "delete-24h") {
            ch.tagMemory = TagMemory::Delete24h;
        } else if (*o.tagMemory == "keep") {
            ch.tagMemory = TagMemory::KeepUntilNextRead;
        } else {
            return bad("--tag-memory", *o.tagMemory, "delete-24h or keep");
        }
    }
    if (o.temperatureAlarm) {
        const std::string& v = *o.temperatureAlarm;
        if (v == "off") {
            ch.alarm = false;
        } else if (v == "on") {
            ch.alarm = true;
        } else {
            // StrToIntDef gives -1 for text that is not a number, which then fails the range
            // check. The first-character test also refuses a sign, as in "+150". Any value within
            // kTempLMin to kTempLMax turns the alarm on with that threshold and needs level 2.
            const int32_t f = StrToIntDef(v, -1);
            if (v.empty() || v[0] < '0' || v[0] > '9' || f < kTempLMin || f > kTempLMax) {
                return bad("--temperature-alarm", v, "off, on or 120 to 180");
            }
            ch.alarm = true;
            ch.threshold = f;
            ch.needsLevel2 = true;
        }
    }
    if (o.date) {
        LocalDateTime d;
        // Date and time are only checked here. ApplyWriteChanges parses them again, after the
        // instrument has been read.
        if (!TryStrToDate(*o.date, d)) {
            Message(err, o.command) << InvalidDateMessage(*o.date) << "\n";
            return false;
        }
    }
    if (o.time) {
        LocalDateTime t;
        const std::string& v = *o.time;
        // The time must be exactly five characters, as in 09:05. "9:05" has four and is refused
        // before TryStrToTime is even called.
        if (v.size() != 5 || !TryStrToTime(v, t)) {
            Message(err, o.command) << InvalidTimeMessage(v) << "\n";
            return false;
        }
    }
    return true;
}

// Overwrites only what the user gave in the state just read, so the write sends every other value
// back as read. The date and time are parsed again without checking the result, so
// ParseWriteChanges must have accepted them first. The date is formatted in the global short date
// format and the time as hh:nn.
void ApplyWriteChanges(const Options& o, const WriteChanges& ch, InstrumentState& st) {
    if (o.date) {
        LocalDateTime d;
        TryStrToDate(*o.date, d);
        st.fields.iDate = FormatDateTime(GlobalFormatSettings().shortDateFormat, d);
    }
    if (o.time) {
        LocalDateTime t;
        TryStrToTime(*o.time, t);
        st.fields.iTime = FormatDateTime("hh:nn", t);
    }
    SettingsControls& c = st.controls;
    if (ch.cylinder) c.cylinder = *ch.cylinder;
    if (ch.timeRemaining) c.timeRemaining = *ch.timeRemaining;
    if (ch.tagMemory) c.tagMemory = *ch.tagMemory;
    if (ch.alarm) c.temperatureAlarm = *ch.alarm;
    // A new threshold also sets trackPosition to what TempLChanged derives from the threshold
    // text.
    if (ch.threshold) {
        c.tempL = std::to_string(*ch.threshold);
        c.trackPosition = TempLChanged(c.tempL);
    }
}

// Prints each value the prepared commands would change on the instrument; returns how many.
int PrintDifferences(const InstrumentState& before, const std::vector<WriteCommand>& commands,
                     std::ostream& out) {
    const InstrumentFields& f = before.fields;
    // settingsRead is dereferenced, so this may only be called on a state read together with the
    // settings page.
    const InstrumentSettings& v = *before.settingsRead;
    int changes = 0;
    // A line is printed and counted only when the two texts differ, so a command that sends the
    // value already held adds nothing.
    const auto line = [&](const std::string& name, const std::string& from, const std::string& to) {
        if (from == to) return;
        out << name << ": " << from << " -> " << to << "\n";
        ++changes;
    };
    for (const WriteCommand& c : commands) {
        switch (c.command) {
            case Cmd::SetDate:
                // Both sides are built as 20yy-mm-dd text: the read fields on one side, and on the
                // other the command's arguments in hex, with arg3 as the year, arg2 as the month
                // and arg1 as the day.
                line("Date", "20" + f.d[5] + "-" + f.d[4] + "-" + f.d[3],
                     "20" + Hex2(c.arg3) + "-" + Hex2(c.arg2) + "-" + Hex2(c.arg1));
                break;
            case Cmd::SetTime:
                line("Time", f.d[1] + ":" + f.d[2], Hex2(c.arg1) + ":" + Hex2(c.arg2));
                break;
            case Cmd::SetCylinderType:
                line("Cylinder Type", CylinderText(v.cylinder), CylinderText(c.arg1));
                break;
            case Cmd::SetRegulatorLocation:
                line("Location of regulator", RegulatorText(v.regulator), RegulatorText(c.arg1));
                break;
            case Cmd::SetTemperatureAlarm: {
                // The raw byte is part of both compared strings, so any change of the byte counts
                // as a difference, even where the text alone is the same.
                const auto raw = [](uint8_t r) {
                    return TemperatureText(r) + " (raw " + std::to_string(r) + ")";
                };
                line("Temperature Alarm", raw(v.temperatureRaw), raw(c.arg1));
                break;
            }
            case Cmd::SetTimeRemainingBasis:
                line("Set Time Remaining Calculation", TimeRemainingText(v.timeRemaining),
                     TimeRemainingText(c.arg1));
                break;
            case Cmd::SetTagMemoryDuration:
                line("Duration of ID Tag Memory", TagMemoryText(v.tagMemory),
                     TagMemoryText(c.arg1));
                break;
            // Any other command is not compared and adds no line.
            default:
                break;
        }
    }
    return changes;
}

int RunWriteSettings(const Options& o, const Console& console, Session& s, std::ostream& out,
                     std::ostream& err) {
    // Everything the user typed is checked before the instrument is touched.
    WriteChanges changes;
    // Bad values and a refused password return kExitUsage before the box is opened.
    if (!ParseWriteChanges(o, changes, err)) return kExitUsage;
    if (changes.needsLevel2 && !RequireLevel2(o, console, s.settings, err)) return kExitUsage;
    if (auto failed = StartSession(o, s, err)) return *failed;

    const ReadOutcome read = ReadInstrument(*s.context, s.state, /*withSettingsPage=*/true);
    if (!read.identityRead || !read.completed) {
        ReportFailure(s.command, read.outcome, err);
        return kExitFailure;
    }
    if (!read.outcome.ok)
        ReportFailure(s.command, read.outcome, err);  // dump not saved; settings were read

    // This copy of the state as read, taken before the user's values are applied, is the "from"
    // side of the printed differences.
    const InstrumentState before = s.state;
    ApplyWriteChanges(o, changes, s.state);
    // Fix the clock values now, so what is printed is exactly what is sent.
    const PreparedWrite prepared = PrepareWrite(s.state, o.pcClock, s.device->link().clock());
    // A failed preparation is reported as a refusal (kExitUsage), not as a device failure.
    if (!prepared.outcome.ok) {
        ReportFailure(s.command, prepared.outcome, err);
        return kExitUsage;
    }
    // The differences are printed on every run, with or without --dry-run, before anything is
    // written.
    if (PrintDifferences(before, prepared.commands, out) == 0) {
        out << "No value differs from what the instrument holds.\n";
    }
    if (o.dryRun) return kExitOk;

    // PrepareWrite has already fixed the clock values, --pc-clock included, so the write is told
    // not to take the PC date again.
    const WriteOutcome written = WriteInstrument(*s.context, s.state, /*usePcDate=*/false);
    if (!written.outcome.ok) {
        ReportFailure(s.command, written.outcome, err);
        return kExitFailure;
    }
    out << "Settings written; the instrument clock was set to " << written.clockSent << ".\n";
    return kExitOk;
}

// A service function, and for those that reset or erase something what is asked before.
struct ServiceCommand {
    ServiceFunction function;
    const char* caption;
    const char* question;  // asked on a terminal, with the serial number; null: not asked
    const char* effect;    // why --yes is needed without a terminal
};

// The keys are command names from the Commands table. RunDeviceCommand checks a name against this
// map before calling RunService, whose at() would throw for any other name.
const std::map<std::string, ServiceCommand>& ServiceCommands() {
    static const std::map<std::string, ServiceCommand> commands = {
        {"selftest", {ServiceFunction::SelfTest, "Selftest", nullptr, nullptr}},
        {"calibrate", {ServiceFunction::StartCalibration, "Start Calibration", nullptr, nullptr}},
        {"reset",
         {ServiceFunction::Reset, "Reset Instrument", "Reset the instrument",
          "this resets the instrument"}},
        {"clear-log",
         {ServiceFunction::ClearLog, "Clear Log Data Memory",
          "Clear the log data memory of the instrument",
          "this erases the instrument's log data memory"}},
    };
    return commands;
}

int RunService(const std::string& name, const Options& o, const Console& console, Session& s,
               std::ostream& out, std::ostream& err) {
    const ServiceCommand& command = ServiceCommands().at(name);
    // Only reset and clear-log have a question, and --yes skips it.
    const bool ask = command.question != nullptr && !o.yes;
    // Without a terminal nobody can answer: refused before the password and the box.
    if (ask && !console.isTerminal) {
        err << "tarnwick-cli " << name << ": " << command.effect
            << "; confirm with --yes when not run from a terminal\n";
        return kExitUsage;
    }
    // Every service command, selftest and calibrate included, needs level 2, and this is checked
    // before the box is opened.
    if (!RequireLevel2(o, console, s.settings, err)) return kExitUsage;
    if (auto failed = StartSession(o, s, err)) return *failed;
    // The window needs an instrument read first; so does the command line. It also gives the
    // serial number the question names.
    const ReadOutcome read = ReadInstrument(*s.context, s.state, /*withSettingsPage=*/false);
    // The settings page is not read here, and only the completion of the read is checked.
    if (!read.completed) {
        ReportFailure(s.command, read.outcome, err);
        return kExitFailure;
    }
    // The question names the serial number just read, as in "Reset the instrument with serial
    // number <serial>? [y/N]". Any answer but yes, or the end of the input, cancels with exit
    // status 1.
    if (ask && !AskYesNo(std::string(command.question) + " with serial number " +
                             s.state.fields.serialId + "?",
                         console, err)) {
        Message(err, name) << "Cancelled: the instrument was not changed.\n";
        return kExitFailure;
    }
    const ServiceOutcome result = RunServiceFunction(*s.context, s.state, command.function);
    if (!result.outcome.ok) {
        ReportFailure(s.command, result.outcome, err);
        return kExitFailure;
    }
    out << command.caption << ": acknowledged by the instrument.\n";
    return kExitOk;
}

int RunDownload(const Options& o, const Console& console, Session& s, std::ostream& out,
                std::ostream& err) {
    // A file that cannot or must not be written is refused before the download starts.
    if (o.outFile) {
        // Returns the exit status to stop with, or nothing when the target may be written.
        if (auto refused = CheckDownloadTarget(*o.outFile, o.force, err)) return *refused;
    }
    if (auto failed = StartSession(o, s, err)) return *failed;
    const ReadOutcome read = ReadInstrument(*s.context, s.state, /*withSettingsPage=*/false);
    if (!read.completed) {
        ReportFailure(s.command, read.outcome, err);
        return kExitFailure;
    }
    // Pages, per cent and time left on one line that rewrites itself, for a person watching.
    const bool progress = console.errorIsTerminal && !o.quiet;
    if (progress) {
        s.context->onDownloadProgress = [&err](const DownloadProgress& p) {
            // The carriage return goes back to the start of the line, and ESC [K erases what is
            // left of an older, longer line, so the figures overwrite each other in place. Each
            // update is flushed.
            err << "\r" << ProgressFigures(p) << "\x1b[K" << std::flush;
        };
    }
    // Without -o the file gets a free name in the DataLog folder; with -o an existing file is
    // replaced only with --force, also when it appeared during the download.
    const DownloadOutcome result = DownloadDataMemory(
        *s.context, s.state, o.outFile.value_or(std::string()), /*replaceTarget=*/o.force);
    // Ends the progress line so the messages that follow start on a fresh line.
    if (progress) err << "\n";
    // Standard output names only a complete download; what came of a broken-off one is said
    // with the failure, and -o FILE is then left as it was.
    if (result.fileWritten) out << result.path << "\n";
    // A broken-off download gets its own message and a retry hint instead of the generic failure
    // report.
    if (result.brokeOff) {
        err << "tarnwick-cli download: " << result.outcome.message
            << "\nRun the command again to retry.\n";
        return kExitFailure;
    }
    if (!result.outcome.ok) {
        ReportFailure(s.command, result.outcome, err);
        return kExitFailure;
    }
    return kExitOk;
}

int RunHashPassword(const Options& o, const Console& console, std::ostream& out,
                    std::ostream& err) {
    // The level defaults to 2, and only the exact strings "1" and "2" are accepted.
    const std::string level = o.level.value_or("2");
    if (level != "1" && level != "2") {
        err << "tarnwick-cli hash-password: --level must be 1 or 2\n";
        return kExitUsage;
    }
    std::string password;
    // With confirm set, a password typed at a terminal has to be entered twice.
    if (!ObtainPassword(o, console, /*confirm=*/true, password, err)) return kExitUsage;
    const std::optional<std::string> hash = HashPassword(password);
    WipeString(password);
    if (!hash) {
        err << "tarnwick-cli hash-password: the password could not be hashed\n";
        return kExitFailure;
    }
    // Prints the line ready for the settings file, e.g. PasswordLevel2=<hash>.
    out << "PasswordLevel" << level << "=" << *hash << "\n";
    return kExitOk;
}

}  // namespace

bool IsDeviceCommand(const std::string& name) { return FindCommand(name) != nullptr; }

void PrintDeviceCommandsHelp(std::ostream& out) {
    for (const CommandInfo& c : Commands()) {
        std::string synopsis = c.synopsis;
        // Synopses are padded with blanks to 30 characters so the summaries line up. Longer ones
        // are printed whole and push their summary to the right.
        if (synopsis.size() < 30) synopsis.resize(30, ' ');
        out << "  " << synopsis << " " << c.summary << "\n";
    }
}

int RunDeviceCommand(const std::string& name, const std::vector<std::string>& args,
                     std::ostream& out, std::ostream& err) {
    // Uses the process's standard input; the overload below takes any Console, such as one reading
    // from a stream.
    return RunDeviceCommand(name, args, out, err, StandardConsole());
}

int RunDeviceCommand(const std::string& name, const std::vector<std::string>& args,
                     std::ostream& out, std::ostream& err, const Console& console) {
    const CommandInfo* cmd = FindCommand(name);
    if (cmd == nullptr) {
        err << "tarnwick-cli: unknown command '" << name << "'\n";
        return kExitUsage;
    }
    Options o;
    o.command = name;
    if (!ParseOptions(*cmd, args, o, err)) {
        err << "Try 'tarnwick-cli " << name << " --help'.\n";
        return kExitUsage;
    }
    // Help takes precedence over every other option and needs neither the settings file nor the
    // box.
    if (o.help) {
        PrintCommandHelp(*cmd, out);
        return kExitOk;
    }
    // hash-password runs before the settings file is loaded, so it works without one and never
    // opens the box.
    if (name == "hash-password") return RunHashPassword(o, console, out, err);

    Session s;
    s.command = name;
    // A --settings file that does not exist is a usage error.
    if (!LoadSettingsFile(name, o.settingsPath, s.settings, err)) return kExitUsage;
    // These commands open the box themselves after their own checks; identity, box-version and
    // read-settings open it on the line below.
    if (name == "write-settings") return RunWriteSettings(o, console, s, out, err);
    if (ServiceCommands().count(name) != 0) return RunService(name, o, console, s, out, err);
    if (name == "download") return RunDownload(o, console, s, out, err);
    if (auto failed = StartSession(o, s, err)) return *failed;
    if (name == "identity") return RunIdentity(s, out, err);
    if (name == "box-version") return RunBoxVersion(s, out, err);
    // read-settings is the only command in the table not handled above.
    return RunReadSettings(o, s, out, err);
}

}  // namespace tw::cli
