#pragma once
// The options of quorvane-cli itself that take a whole number (the
// vectorisation parameters come from the parameter table): read by the
// parser, shown by --help.
#include <functional>
#include <vector>

#include "cli/cli_options.h"

namespace qv::cli {

// Options of the tool itself; the vectorisation parameters come from the
// parameter table.
struct IntOption {
    const char* name;
    int min, max;
    const char* help;
    const char* default_text;
    std::function<void(Options&, int)> set;
};

// In the order of --help.
const std::vector<IntOption>& int_options();

// The option of a name ("--jobs"); the first one when no option has it.
const IntOption& int_option(const char* name);

}  // namespace qv::cli
