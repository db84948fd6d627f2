// Quorvane PRO: the main window under the crash hook. The command line holds
// Qt's own options and, after them, a file to open.
#include <QCoreApplication>

#include "app/main_window.h"
#include "app/startup.h"

int main(int argc, char** argv) {
    return qv::run_program(argc, argv, [] {
        auto window = std::make_unique<qv::MainWindow>();
        window->open_command_line(QCoreApplication::arguments().mid(1));
        return window;
    });
}
