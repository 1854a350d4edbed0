#pragma once

#include <iosfwd>
#include <string>

#include "tools/sim/EconomySimulation.h"

// The simulator's outputs: the progression table, the CSV rows and the SVG chart.
namespace simulation_report {

void printTable(const SimResult& result, const SimOptions& options, std::ostream& out);
void writeCsv(const SimResult& result, std::ostream& out);
void writeSvgChart(const SimResult& result, std::ostream& out);
// Coins in the short form the table uses: 950, 12.3k, 4.56M, 7.89G.
std::string shortNumber(double value);

}  // namespace simulation_report
