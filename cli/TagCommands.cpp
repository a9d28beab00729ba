/*
 * Carries out "tag read" and "tag write". ParseOptions fills TagOptions from the words;
 * RunTagCommand checks a write's text, loads the settings, opens the interface box or the
 * simulator and hands its link to RunRead or RunWrite. RunWrite writes the tag and reads it back;
 * both print kind and text through PrintTag with control characters escaped. Exit statuses: 0
 * done, 1 box or read-back failure, 2 wrong usage or a refused text.
 */
#include "cli/TagCommands.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>

#include "cli/Device.h"
#include "cli/Messages.h"
#include "cli/OptionWords.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"
#include "tagwriter/core/TagOperations.h"

namespace tw::cli {
namespace {

using tagwriter::TagKind;

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// kind and text are set together by one of --name, --team and --base; action holds the first
// "read" or "write" word.
struct TagOptions {
    std::string action;  // "read" or "write"
    bool help = false;
    bool simulator = false;
    std::optional<std::string> settingsPath;
    std::optional<TagKind> kind;  // write: the kind given
    std::string text;             // write: its text
};

void PrintUsage(std::ostream& out) {
    out << "Usage: tarnwick-cli [--simulator] [--settings FILE] tag read\n"
           "       tarnwick-cli [--simulator] [--settings FILE] tag write --name TEXT\n"
           "       tarnwick-cli [--simulator] [--settings FILE] tag write --team TEXT\n"
           "       tarnwick-cli [--simulator] [--settings FILE] tag write --base NNNNNNNN\n"
           "\n"
           "Reads the ID tag on the interface box and prints its kind and text, or writes a tag\n"
           "and prints what the tag holds afterwards.\n"
           "\n"
           "Options of 'tag write' (exactly one):\n"
           "  --name TEXT          a firefighter's name tag, at most 18 characters\n"
           "  --team TEXT          a team or truck tag, at most 10 characters\n"
           "  --base NNNNNNNN      a base-station tag: eight digits, 00000000 to 16777215\n"
           "Tag texts hold Western European (Windows-1252) characters.\n"
           "\n"
           "Global options:\n"
           "  --simulator          use the built-in simulated interface box\n"
           "  --settings FILE      settings file (default: tarnwick.ini beside the program)\n"
           "\n"
           "Exit status: 0 success, 1 interface box failure, 2 wrong usage or a text that cannot\n"
           "be written.\n";
}

bool UsageError(const std::string& text, std::ostream& err) {
    Message(err, "tag") << text << "\nTry 'tarnwick-cli tag --help'.\n";
    return false;
}

// Since arg is the part before '=', options also take inline values ("--team=T7"). Only the first
// "read" or "write" becomes the action; a second reaches the unknown branch, which quotes the
// whole word.
bool ParseOptions(const std::vector<std::string>& args, TagOptions& o, std::ostream& err) {
    for (size_t i = 0; i < args.size(); ++i) {
        const OptionWord word = SplitOptionWord(args[i]);
        const std::string& arg = word.name;
        const auto value = [&](std::string& into) {
            const std::optional<std::string> taken = TakeOptionValue(word, args, i);
            if (!taken) return UsageError("option " + arg + " needs a value", err);
            into = *taken;
            return true;
        };
        // Set for every word, so the three tag options share one branch, and a second one is
        // refused however it is spelt.
        std::optional<TagKind> kind;
        if (arg == "--name") kind = TagKind::Name;
        if (arg == "--team") kind = TagKind::Team;
        if (arg == "--base") kind = TagKind::BaseStation;

        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--simulator") {
            o.simulator = true;
        } else if (arg == "--settings") {
            std::string path;
            if (!value(path)) return false;
            o.settingsPath = path;
        } else if (arg == "--password-file") {
            // A global option of the program; the tag writer needs no access level.
            std::string ignored;
            if (!value(ignored)) return false;
        } else if (kind) {
            if (o.kind) return UsageError("give only one of --name, --team and --base", err);
            if (!value(o.text)) return false;
            o.kind = kind;
        } else if (o.action.empty() && (arg == "read" || arg == "write")) {
            o.action = arg;
        } else {
            return UsageError("unknown option or argument '" + args[i] + "'", err);
        }
    }
    // --help skips the action checks, so "tag --help" needs neither read nor write.
    if (o.help) return true;
    if (o.action.empty()) return UsageError("say 'read' or 'write'", err);
    if (o.action == "read" && o.kind) {
        return UsageError("'tag read' takes no --name, --team or --base", err);
    }
    if (o.action == "write" && !o.kind) {
        return UsageError("'tag write' needs one of --name, --team and --base", err);
    }
    return true;
}

// A tag text for the terminal: control characters left inside it are shown as \xNN.
std::string Printable(const std::string& utf8) {
    std::string r;
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            r += buf;
        } else {
            r += ch;
        }
    }
    return r;
}

void PrintTag(const tagwriter::TagReadOutcome& tag, std::ostream& out) {
    out << "Kind: " << tagwriter::TagKindText(tag.kind) << "\n"
        << "Text: " << Printable(tag.text) << "\n";
}

int RunRead(BoxLink& link, std::ostream& out, std::ostream& err) {
    const tagwriter::TagReadOutcome tag = tagwriter::ReadTag(link);
    if (!tag.ok) {
        Message(err, "tag") << tag.message << "\n";
        return kExitFailure;
    }
    PrintTag(tag, out);
    return kExitOk;
}

// A refusal from the tag writer is wrong usage and nothing else is reported. A failed write sets
// status 1 but the read-back is still printed; a failed read-back returns 1 without printing; the
// comparison with the written text is made only when the write succeeded.
int RunWrite(BoxLink& link, TagKind kind, const std::string& text, std::ostream& out,
             std::ostream& err) {
    const tagwriter::TagWriteResult r = tagwriter::WriteTagAndReadBack(link, kind, text);
    if (!r.refusal.empty()) {
        Message(err, "tag") << r.refusal << "\n";
        return kExitUsage;
    }
    int status = kExitOk;
    if (!r.write.ok) {
        Message(err, "tag") << r.write.message << "\n";
        status = kExitFailure;
    }
    // The tag is read back after a failed write too: it shows what the tag holds now.
    if (!r.readBack->ok) {
        Message(err, "tag") << r.readBack->message << "\n";
        return kExitFailure;
    }
    PrintTag(*r.readBack, out);
    if (status == kExitOk && !r.TagHoldsWritten()) {
        Message(err, "tag") << "The tag does not hold what was written.\n";
        status = kExitFailure;
    }
    return status;
}

}  // namespace

bool IsTagCommand(const std::string& name) { return name == "tag"; }

void PrintTagCommandsHelp(std::ostream& out) {
    // The same columns as the other commands' lines.
    const auto line = [&out](std::string synopsis, const char* summary) {
        // Synopses shorter than 30 characters are padded to 30 so the summaries line up with the
        // other commands' lines.
        if (synopsis.size() < 30) synopsis.resize(30, ' ');
        out << "  " << synopsis << " " << summary << "\n";
    };
    line("tag read", "read the ID tag on the interface box: its kind and text");
    line("tag write --name TEXT", "write a firefighter's name tag (at most 18 characters)");
    line("tag write --team TEXT", "write a team / truck tag (at most 10 characters)");
    line("tag write --base NNNNNNNN", "write a base-station tag (00000000 to 16777215)");
    out << "  " << std::string(30, ' ') << " ('tag write' prints what the tag holds afterwards)\n";
}

int RunTagCommand(const std::string& name, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
    // Any name but "tag" is wrong usage, said without the command prefix.
    if (!IsTagCommand(name)) {
        err << "tarnwick-cli: unknown command '" << name << "'\n";
        return kExitUsage;
    }
    TagOptions o;
    if (!ParseOptions(args, o, err)) return kExitUsage;
    if (o.help) {
        PrintUsage(out);
        return kExitOk;
    }
    // The text is built and checked before settings and box are touched, so a text too long or not
    // writable exits 2 without opening the box.
    if (o.action == "write") {
        // Refuse a text that cannot be written before the box is even opened.
        const tagwriter::TagWriteText text = tagwriter::BuildTagText(*o.kind, o.text);
        if (!text.ok()) {
            Message(err, "tag") << text.error << "\n";
            return kExitUsage;
        }
    }
    ProgramSettings settings;
    // Settings that cannot be loaded are wrong usage; a box that cannot be opened is a failure.
    if (!LoadSettingsFile(name, o.settingsPath, settings, err)) return kExitUsage;
    const std::unique_ptr<Device> device = OpenDevice(name, o.simulator, settings, err);
    if (!device) return kExitFailure;
    if (o.action == "read") return RunRead(device->link(), out, err);
    return RunWrite(device->link(), *o.kind, o.text, out, err);
}

}  // namespace tw::cli
