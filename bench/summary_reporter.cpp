/*
 * Gathers one time per benchmark function while the console report is printed, then turns those
 * times into a Markdown table. ReportRuns fills a map that PrintSummary reads through
 * Milliseconds, so runs must be reported before the table is printed. A negative time stands for a
 * missing figure.
 */
#include "bench/summary_reporter.h"

#include <unistd.h>

#include <cstdio>

SummaryReporter::SummaryReporter()
    : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred) continue;
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        // With repetitions, the separate iterations are skipped and their median aggregate counts
        // instead.
        const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
        if (!median && !single) continue;
        // The multiplier is units per second: 2,500,000 ns gives 2.5e6 * 1e3 / 1e9 = 2.5 ms. A
        // later run with the same function name replaces the earlier one.
        milliseconds_[run.run_name.function_name] =
            run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
}

double SummaryReporter::Milliseconds(const std::string& name) const {
    const auto found = milliseconds_.find(name);
    return found == milliseconds_.end() ? -1.0 : found->second;
}

void SummaryReporter::PrintSummary(std::ostream& out, const std::vector<SummaryFigure>& figures,
                                   const std::string& memcpyName,
                                   const std::string& copyFloorName) const {
    const double memcpyMs = Milliseconds(memcpyName);
    const double floorMs = Milliseconds(copyFloorName);
    auto cell = [](double value, const char* format) {
        if (value <= 0) return std::string("–");
        char text[32];
        std::snprintf(text, sizeof text, format, value);
        return std::string(text);
    };
    out << "\n| Figure | median ms | ÷ memcpy | OpenCV ÷ ours | ÷ copy floor |\n"
        << "|---|---:|---:|---:|---:|\n";
    for (const SummaryFigure& figure : figures) {
        const double ms = Milliseconds(figure.name);
        if (ms <= 0) {
            out << "| " << figure.name << " | not run | | | |\n";
            continue;
        }
        const double openCv = figure.openCvAnchor.empty() ? -1 : Milliseconds(figure.openCvAnchor);
        // At 6 ms, a memcpy of 2 ms gives 3.00× and an OpenCV time of 12 ms gives 2.0×; a missing
        // anchor passes -1, which becomes a dash.
        out << "| " << figure.name << " | " << cell(ms, "%.2f") << " | "
            << cell(memcpyMs > 0 ? ms / memcpyMs : -1, "%.2f×") << " | "
            << cell(openCv > 0 ? openCv / ms : -1, "%.1f×") << " | "
            << cell(figure.isRun && floorMs > 0 ? ms / floorMs : -1, "%.2f×") << " |\n";
    }
}
