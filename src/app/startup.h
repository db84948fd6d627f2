#pragma once
// Start-up of the program: crash hook, locale from the environment, the Qt
// application, the window, the event loop. A failure anywhere in it is logged
// (and shown once the application exists) and gives exit status 1.
#include <QWidget>
#include <functional>
#include <memory>

namespace qv {

using WindowFactory = std::function<std::unique_ptr<QWidget>()>;

// Runs the program with the window that make_window builds; returns the exit status.
int run_program(int& argc, char** argv, const WindowFactory& make_window);

}  // namespace qv
