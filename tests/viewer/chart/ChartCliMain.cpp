// The chart command alone in a program of its own, so the tests can run it as a separate
// process in an environment without a display.
#include <iostream>
#include <string>
#include <vector>

#include "cli/ChartCommand.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        tw::cli::PrintChartCommandsHelp(std::cerr);
        return 2;
    }
    const std::vector<std::string> rest(argv + 2, argv + argc);
    return tw::cli::RunChartCommand(argv[1], rest, std::cout, std::cerr);
}
