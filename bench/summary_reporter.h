#pragma once
// The console report plus what the figures mean: each figure's median next
// to the anchors (memcpy of the picture, OpenCV's filter2D, the run's copy
// floor), printed once all benchmarks have run.
#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

struct SummaryFigure {
    std::string name;
    std::string openCvAnchor;  // the OpenCV figure with the same kernel, or empty
    bool isRun;                // a whole run: compared with the copy floor
};

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal.
    SummaryReporter();
    void ReportRuns(const std::vector<Run>& runs) override;

    // Median in milliseconds of a figure by name; negative when it did not run.
    double Milliseconds(const std::string& name) const;
    // A Markdown table: median, ratio to memcpy, OpenCV / ours, run / copy floor.
    void PrintSummary(std::ostream& out, const std::vector<SummaryFigure>& figures,
                      const std::string& memcpyName, const std::string& copyFloorName) const;

private:
    std::map<std::string, double> milliseconds_;
};
