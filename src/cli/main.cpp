// quorvane-cli: the vectorisation engine without a window, for batch work and
// automation. Its outputs are byte for byte what the window writes for the same
// file and settings. The commands are in commands.h; this file sets up the
// streams, parses the command line and runs the command it names.
#include <QCoreApplication>
#include <csignal>
#include <memory>

#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/std_streams.h"
#include "cli/stderr_filter.h"
#include "cli/wildcards.h"
#include "platform/allocator.h"
#include "texts/error_text.h"
#include "texts/strings.h"

namespace {

using qv::cli::Options;

// Qt's warnings (image plug-ins' complaints about the files they read) would
// break the one line per failed file on standard error; our messages say what
// failed. Critical and fatal messages always get through: Qt aborts right
// after a fatal one.
void quiet_qt_messages(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type == QtFatalMsg || type == QtCriticalMsg || qEnvironmentVariableIsSet("QV_CLI_DEBUG"))
        qv::cli::print_err(msg + '\n');
}

// --help, --help-output and --version: the text to print, or empty.
QString info_text(const Options& o) {
    if (o.help) return qv::cli::usage_text();
    if (o.help_output) return qv::cli::output_usage_text();
    if (o.version) return qv::cli::version_text();
    return {};
}

// Standard input ("-") copied into a temporary file that stands for it.
// False when it cannot be read (said on standard error).
bool take_stdin(Options& o, std::unique_ptr<qv::cli::StdinFile>& piped_input) {
    if (o.inputs.front() != qv::cli::kStdStream) return true;
    try {
        piped_input = std::make_unique<qv::cli::StdinFile>();
    } catch (const std::exception& e) {
        qv::cli::print_err(qv::cli::file_line(qv::cli::kStdStream, qv::error_text_or_what(e)) +
                           '\n');
        return false;
    }
    qv::cli::set_stdin_copy(piped_input->path());
    o.inputs.front() = piped_input->path();
    return true;
}

int run(const QStringList& args) {
    Options o = qv::cli::parse_arguments(args);
    if (const QString info = info_text(o); !info.isEmpty()) {
        qv::cli::print_out(info);
        return 0;
    }
#if defined(_WIN32)
    // The Windows shell leaves quoted and unquoted patterns alike to the program.
    o.inputs = qv::cli::expand_wildcards(o.inputs);
#endif
#if !defined(_WIN32)
    // A reader that stops early (head) is a failed write, not a killed process
    // that leaves its temporary files behind.
    if (o.output == qv::cli::kStdStream) std::signal(SIGPIPE, SIG_IGN);
#endif
    std::unique_ptr<qv::cli::StdinFile> piped_input;
    if (!take_stdin(o, piped_input)) return 1;
    return qv::cli::find_command(o.command)->run(o);  // the parser checked the name
}

}  // namespace

int main(int argc, char** argv) {
    qv::tune_allocator();
    qv::cli::hold_closed_stdout();
    if (!qEnvironmentVariableIsSet("QV_CLI_DEBUG"))
        qv::cli::set_error_stream(qv::cli::filter_library_chatter());
    qInstallMessageHandler(quiet_qt_messages);
    QCoreApplication app(argc, argv);
    qv::install_translations(qv::system_language());
    qv::cli::remove_temporaries_on_signals();
    try {
        return run(app.arguments().mid(1));
    } catch (const qv::cli::UsageError& e) {
        qv::cli::print_err(QStringLiteral("quorvane-cli: %1\nTry 'quorvane-cli --help'.\n")
                               .arg(qv::error_text_or_what(e)));
        return 2;
    } catch (const std::exception& e) {
        qv::cli::print_err(QStringLiteral("quorvane-cli: %1\n").arg(qv::error_text_or_what(e)));
        return 1;
    }
}
