/*
 * Chooses the loader by the lower-cased path ending: a DXF drawing is rasterised, and anything
 * else goes to read_asset, which may set the note.
 */
#include "workimage/asset.h"

#include "platform/imageio/imageio.h"
#include "workimage/dxf_raster.h"

namespace qv {

ImportedAsset import_asset(const QString& path) {
    ImportedAsset asset;
    if (path.toLower().endsWith(QLatin1String(".dxf"))) {
        asset.image = load_dxf_as_image(path);
    } else {
        asset.image = read_asset(path, &asset.note);
    }
    return asset;
}

}  // namespace qv
