#pragma once
// The commands of quorvane-cli: each a name and the library calls it makes.
#include <QString>

#include "cli/cli_options.h"

namespace qv::cli {

struct Command {
    const char* name;
    int (*run)(const Options&);  // the exit status
};

// trace, mask, import, convert-splines.
const Command* find_command(const QString& name);

int run_trace(const Options& o);
int run_mask(const Options& o);
int run_import(const Options& o);
int run_convert_splines(const Options& o);

}  // namespace qv::cli
