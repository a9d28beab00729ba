// tarnwick-cli: the device link and the DataLog decoding without a window.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <iostream>
#include <string>
#include <vector>

#ifdef TW_WITH_ARCHIVE
#include "cli/ArchiveCommands.h"
#endif
#include "cli/DeviceCommands.h"
#include "cli/FileCommands.h"
#include "cli/IncidentCommand.h"
#include "cli/TagCommands.h"
#ifdef TW_WITH_CHART
#include "cli/ChartCommand.h"
#endif
#include "platform/VersionInfo.h"

namespace {

void PrintUsage(std::ostream& out) {
    out << "Usage: tarnwick-cli [--simulator] [--settings FILE] COMMAND [OPTIONS]\n"
           "\n"
           "Service tool for the QEL control module: talks to the instrument through the\n"
           "interface box (or the built-in simulator) and decodes DataLog files.\n"
           "\n"
           "Instrument and interface box:\n";
    tw::cli::PrintDeviceCommandsHelp(out);
    out << "\nID tags on the interface box:\n";
    tw::cli::PrintTagCommandsHelp(out);
    out << "\nDataLog files (no interface box needed):\n";
    tw::cli::PrintFileCommandsHelp(out);
    out << "\nIncidents (DataLog files or the fleet archive):\n";
    tw::cli::PrintIncidentCommandsHelp(out);
#ifdef TW_WITH_CHART
    tw::cli::PrintChartCommandsHelp(out);
#endif
#ifdef TW_WITH_ARCHIVE
    out << "\nFleet archive:\n";
    tw::cli::PrintArchiveCommandsHelp(out);
#endif
    out << "\nGlobal options:\n"
           "  --simulator        use the built-in simulated interface box and instrument\n"
           "  --settings FILE    read this settings file instead of the default tarnwick.ini\n"
           "  --help             show this help; COMMAND --help shows a command's options\n"
           "  --version          show the program's version\n"
           "\n"
           "Settings, Work and DataLog: see tarnwick-cli(1).\n"
           "Report bugs to: support@vek-orvane.example\n";
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The exports write their own line ends (CSV: CRLF); the console must not add CRs.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    // The command is the first word that is not an option (or an option's value).
    std::string command;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (command.empty() && (a == "--help" || a == "-h")) {
            PrintUsage(std::cout);
            return 0;
        }
        if (command.empty() && a == "--version") {
            const tw::VersionInfo v = tw::BuiltInVersionInfo();
            std::cout << "tarnwick-cli (" << v.productName << ") " << v.fileVersion << "\n"
                      << v.legalCopyright << "\n";
            return 0;
        }
        if (command.empty() && !a.empty() && a[0] != '-') {
            command = a;
            continue;
        }
        // Before the command only the global options are known. Anything else is refused
        // without looking at the words after it (they may be a secret typed by mistake).
        if (command.empty() && a != "--simulator" && a != "--settings" && a != "--password-file") {
            std::cerr << "tarnwick-cli: unknown option '" << a.substr(0, a.find('=')) << "'\n"
                      << "Try 'tarnwick-cli --help'.\n";
            return 2;
        }
        rest.push_back(a);
        // Options of the command line that take a value.
        if ((a == "--settings" || a == "--password-file") && i + 1 < args.size()) {
            rest.push_back(args[++i]);
        }
    }
    if (command.empty()) {
        PrintUsage(std::cerr);
        return 2;
    }
    if (tw::cli::IsDeviceCommand(command)) {
        return tw::cli::RunDeviceCommand(command, rest, std::cout, std::cerr);
    }
    if (tw::cli::IsTagCommand(command)) {
        return tw::cli::RunTagCommand(command, rest, std::cout, std::cerr);
    }
#ifdef TW_WITH_CHART
    if (tw::cli::IsChartCommand(command)) {
        return tw::cli::RunChartCommand(command, rest, std::cout, std::cerr);
    }
#endif
#ifdef TW_WITH_ARCHIVE
    if (tw::cli::IsArchiveCommand(command)) {
        return tw::cli::RunArchiveCommand(rest, std::cout, std::cerr,
                                          tw::cli::SystemArchiveDefaults());
    }
#endif
    if (tw::cli::IsIncidentCommand(command)) {
#ifdef TW_WITH_ARCHIVE
        return tw::cli::RunIncidentCommand(command, rest, std::cout, std::cerr,
                                           tw::cli::SystemArchiveDefaults());
#else
        return tw::cli::RunIncidentCommand(command, rest, std::cout, std::cerr, {});
#endif
    }
    if (tw::cli::IsFileCommand(command)) {
        return tw::cli::RunFileCommand(command, rest, std::cout, std::cerr);
    }
    std::cerr << "tarnwick-cli: unknown command '" << command << "'\n"
              << "Try 'tarnwick-cli --help'.\n";
    return 2;
}
