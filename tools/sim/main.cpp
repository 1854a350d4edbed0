/*
 * Runs one simulation from the command line, with progress on stderr and the table on stdout. The
 * table is printed before the optional CSV and chart are written, so a file that can't be written
 * doesn't cost the user the result. The exit code is 2 for bad arguments, 1 for a failed run or
 * file, and 0 for success or help.
 */
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/sim/EconomySimulation.h"
#include "tools/sim/SimOptions.h"
#include "tools/sim/SimProgress.h"
#include "tools/sim/SimulationReport.h"

int main(int argc, char** argv) {
    const ParsedOptions parsed = parseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
    // Tested first, because a help request leaves options empty too.
    if (parsed.help) {
        std::cout << simUsage();
        return 0;
    }
    if (!parsed.options) {
        std::cerr << "lanternhill-sim: " << parsed.error << "\n" << simUsage();
        return 2;
    }
    const SimOptions& options = *parsed.options;
    SimResult result;
    std::string error;
    {
        EconomySimulation simulation(options);
        SimProgress progress(options.days, std::cerr, ::isatty(STDERR_FILENO) != 0, [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        });
        // The callback refers to progress, so it must not be called once this block has ended.
        if (!options.quiet) simulation.onDayDone([&progress](int days) { progress.dayDone(days); });
        const bool ran = simulation.run(result, error);
        // Ends a line drawn in place, so that an error message starts on its own line.
        progress.finish();
        if (!ran) {
            std::cerr << "lanternhill-sim: " << error << "\n";
            return 1;
        }
    }
    if (!options.quiet) std::cout << "document: " << options.documentPath << "\n";
    simulation_report::printTable(result, options, std::cout);
    if (!options.csvPath.empty()) {
        std::ofstream csv(options.csvPath);
        simulation_report::writeCsv(result, csv);
        // A failed open shows up here too, since the stream keeps its error state.
        if (!csv) {
            std::cerr << "lanternhill-sim: cannot write " << options.csvPath << "\n";
            return 1;
        }
    }
    if (!options.chartPath.empty()) {
        std::ofstream chart(options.chartPath);
        simulation_report::writeSvgChart(result, chart);
        if (!chart) {
            std::cerr << "lanternhill-sim: cannot write " << options.chartPath << "\n";
            return 1;
        }
    }
    return 0;
}
