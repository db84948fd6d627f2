/*
 * Picks the reader by the path's ending: .dxf drawings are rasterised, and every other file goes
 * to read_asset, which may also fill the note.
 */
#include "workimage/source_image.h"

#include "platform/fileio/regular_file.h"
#include "platform/imageio/imageio.h"
#include "workimage/dxf_raster.h"

namespace qv {

ImportedAsset import_asset(const QString& path, const std::atomic<bool>* cancel, bool keep_grey,
                           bool luminance) {
    // Checked before anything is read.
    regular_file_info(path);
    ImportedAsset asset;
    if (path.toLower().endsWith(QLatin1String(".dxf"))) {
        asset.image = load_dxf_as_image(path);
    } else {
        asset.image = read_asset(path, &asset.note, cancel, keep_grey, luminance);
    }
    return asset;
}

}  // namespace qv
