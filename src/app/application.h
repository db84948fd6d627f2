#pragma once
// The Qt application of the window: its texts in the system language (the
// catalogue is installed on construction); exceptions that escape an event
// handler or a slot are handed to the crash hook and the event loop goes on.
#include <QApplication>

namespace qv {

class CrashSafeApplication : public QApplication {
    Q_OBJECT
  public:
    CrashSafeApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace qv
