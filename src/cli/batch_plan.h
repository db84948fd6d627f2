#pragma once
// What a trace command writes: one job per input, each with its output and
// format, and the outputs that may not be written (over an input, or twice
// on one file) refused before anything is traced.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

#include "cli/cli_options.h"

namespace qv::cli {

struct Job {
    QString input, output, format;
    QString refused;  // why nothing is written for this input
};

struct BatchPlan {
    std::vector<Job> jobs;
    bool batch = false;  // several inputs, or an output folder
    QString failure;     // the line that stops the run before any job, if any
};

// Throws UsageError when the command line cannot be planned (no format, a
// layer name the DXF version cannot hold, a single output over an input).
BatchPlan plan_trace(const Options& o);

// Refuses (UsageError) an output that is one of the inputs, however spelled.
void refuse_overwrite(const QString& output, const QStringList& inputs);

}  // namespace qv::cli
