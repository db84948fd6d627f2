// Quorvane PRO: the main window under the crash hook.
#include "app/quorvane_pro.h"
#include "app/startup.h"

int main(int argc, char** argv) {
    return qv::run_program(argc, argv, [] { return std::make_unique<qv::QuorvanePro>(); });
}
