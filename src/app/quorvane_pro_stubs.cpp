// Placeholders of the operations that the import, edit, scheduling and export
// code provides.
#include <QCloseEvent>

#include "app/quorvane_pro.h"

namespace qv {

void QuorvanePro::load_asset() {}
void QuorvanePro::reset_to_full() {}
void QuorvanePro::clear_preview() {}
void QuorvanePro::apply_denoise() {}
void QuorvanePro::_on_crop(int, int, int, int) {}
void QuorvanePro::export_dxf() {}
void QuorvanePro::export_svg() {}
void QuorvanePro::export_plt() {}
void QuorvanePro::_convert_dxf_splines() {}
void QuorvanePro::process_image(int, bool) {}
void QuorvanePro::_process_with_cursor(bool) {}
void QuorvanePro::_do_process() {}
void QuorvanePro::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
}

}  // namespace qv
