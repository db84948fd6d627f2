/*
 * Installs the system language's translations on construction; notify catches any exception from
 * event delivery, reports it and returns false, so the loop goes on.
 */
#include "app/application.h"

#include "app/crash_hook.h"
#include "texts/strings.h"

namespace qv {

CrashSafeApplication::CrashSafeApplication(int& argc, char** argv) : QApplication(argc, argv) {
    install_translations(system_language());
}

bool CrashSafeApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        report_current_exception();
    }
    return false;
}

}  // namespace qv
