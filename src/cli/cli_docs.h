#pragma once
// The manual pages of both programs and the bash completion of quorvane-cli,
// made at build time from the option table that --help shows, so that none of
// them can name an option the program does not take.
#include <QString>

namespace qv::cli {

// quorvane-cli(1) and quorvane-pro(1), in man(7) markup.
QString cli_man_page();
QString window_man_page();

// A bash completion script for quorvane-cli (commands, options, the names a
// choice takes, files where a file is asked for).
QString bash_completion();

}  // namespace qv::cli
