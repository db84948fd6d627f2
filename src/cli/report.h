#pragma once
// The cut reports of a trace command: as text on standard output (on
// standard error when standard output carries a file), as JSON into the file
// asked for ("-": standard output).
#include <QString>
#include <optional>
#include <vector>

#include "cli/batch_plan.h"
#include "cli/cli_options.h"
#include "export/shop_output.h"

namespace qv::cli {

// One report per job, filled as the jobs finish; a failed job has none and
// its failure instead.
struct ReportSet {
    std::vector<std::optional<CutReport>> reports;
    std::vector<QString> failures;
};

// Every input has its entry, a failed one with its error. Returns 1 when a
// report cannot be written, else 0.
int write_reports(const Options& o, const std::vector<Job>& jobs, const ReportSet& set);

// A JSON string of `s`: quotes and backslashes escaped, control characters
// as \u00XX.
QString json_string(const QString& s);

}  // namespace qv::cli
