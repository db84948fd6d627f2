#pragma once
// The command-line tool's own streams and the shape of its messages:
// "quorvane-cli: FILE: reason" on standard error, data on standard output.
#include <QString>
#include <cstdio>

#include "platform/error.h"

namespace qv::cli {

// Our own messages go to the original standard error stream; the libraries'
// stream is filtered (see stderr_filter.h) unless QV_CLI_DEBUG is set.
void set_error_stream(FILE* err);
FILE* error_stream();
// Whether the error stream is a terminal (the progress bar is drawn there).
bool error_stream_is_terminal();

void print_err(const QString& s);
void print_out(const QString& s);

// A text of the tool's own catalogue context, in the interface language.
QString tr(const char* text);

// The copy of standard input, shown as "-" in messages.
void set_stdin_copy(const QString& path);
QString shown_name(const QString& input);

// A message about one file: "quorvane-cli: FILE: reason".
QString file_line(const QString& input, const QString& reason);

// A failure of one file, with the prefix the window shows for it.
class FileError : public Error {
  public:
    explicit FileError(const QString& message) : Error(message.toStdString()) {}
};

// When standard output was closed at start-up, holds its number with a
// read-only handle, so that no file we open takes it over and every write to
// it fails as it would on the closed stream. Call first in main.
void hold_closed_stdout();

// Writes text to standard output; why it failed, or empty when it did not.
QString write_stdout(const QString& s);

}  // namespace qv::cli
