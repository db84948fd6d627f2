#include "export/export_run.h"

#include "export/dxf_writer.h"
#include "export/mm_mapping.h"
#include "export/plt_writer.h"
#include "export/svg_writer.h"

namespace qv {

bool export_contours(ExportKind kind, const ExportInput& in, const QString& path) {
    const MmContours mm =
        map_to_mm(*in.contours, in.img_w, in.img_h, in.total_width_mm, in.origin_index);
    switch (kind) {
        case ExportKind::Dxf:
            write_dxf_contours(mm, path);
            return true;
        case ExportKind::Svg:
            if (mm.empty()) return false;
            write_svg_file(mm, path);
            return true;
        case ExportKind::Plt:
            write_plt_file(mm, path);
            return true;
    }
    return false;
}

}  // namespace qv
