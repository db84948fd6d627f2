#include "app/startup.h"

#include <QFont>
#include <clocale>

#include "app/application.h"
#include "app/crash_hook.h"
#include "platform/allocator.h"

namespace qv {

int run_program(int& argc, char** argv, const WindowFactory& make_window) {
    tune_allocator();
    install_crash_hook();
    std::unique_ptr<CrashSafeApplication> app;
    try {
        std::setlocale(LC_ALL, "");
        app = std::make_unique<CrashSafeApplication>(argc, argv);
        prepare_fatal_signal_log();
        // The interface font is Segoe UI with Arial as its fallback; where Segoe UI
        // is missing, make the fallback reach Arial or its metric twin.
        QFont::insertSubstitutions(QStringLiteral("Segoe UI"),
                                   {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
        std::unique_ptr<QWidget> window = make_window();
        window->showNormal();
        return app->exec();
    } catch (...) {
        // The application (when it was made) still exists here, so the box shows.
        report_current_exception();
        return 1;
    }
}

}  // namespace qv
