// New drawings: the R2000 skeleton, filled in.
#include <QFile>

#include <algorithm>
#include <string>

#include "platform/dxf/detail/doc_impl.h"
#include "platform/dxf/detail/skeleton.h"
#include "platform/dxf/dxf.h"
#include "platform/error.h"

namespace qv::dxf {

namespace detail {

namespace {

std::string builtin_text(const char* path) {
    QFile f(QString::fromLatin1(path));
    if (!f.open(QIODevice::ReadOnly))
        throw Error(std::string("DXF: the built-in drawing template ") + path + " is missing");
    const QByteArray bytes = f.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The skeleton as "code value" lines with %MARK% places for the parts.
const std::string& skeleton() {
    static const std::string text = builtin_text(":/qv/dxf/r2000.txt");
    return text;
}

// The viewport table entry of a drawing that has none of its own.
const std::string& active_vport() {
    static const std::string text = builtin_text(":/qv/dxf/active_vport.txt");
    return text;
}

}  // namespace

std::string fill(const Parts& p) {
    std::string t = skeleton();
    auto rep = [&](std::string_view key, const std::string& v) {
        const auto at = t.find(key);
        if (at != std::string::npos) t.replace(at, key.size(), v);
    };
    // Sections built with Out are complete DXF text; the skeleton is "code value" lines.
    Out o;
    std::string result;
    std::string vports = p.vports;
    if (p.nvport == 0) {
        Out active;
        active.lines(active_vport());
        vports = active.take();
    }
    const std::string marks[] = {"%EXTRAHEADER%", "%VPORTS%",       "%LTYPES%", "%LAYERS%",
                                 "%STYLES%",      "%VIEWS%",        "%UCSS%",   "%APPIDS%",
                                 "%DIMSTYLES%",   "%BLOCKRECORDS%", "%BLOCKS%", "%ENTITIES%"};
    const std::string* vals[] = {&p.extra_header, &vports,          &p.ltypes, &p.layers,
                                 &p.styles,       &p.views,         &p.ucss,   &p.appids,
                                 &p.dimstyles,    &p.block_records, &p.blocks, &p.entities};
    rep("%CODEPAGE%", p.codepage);
    rep("%HANDSEED%", DocImpl::hex(p.handseed));
    rep("%NVPORT%", std::to_string(std::max(p.nvport, 1)));
    rep("%NVIEW%", std::to_string(p.nview));
    rep("%NUCS%", std::to_string(p.nucs));
    rep("%NLTYPE%", std::to_string(p.nltype));
    rep("%NLAYER%", std::to_string(p.nlayer));
    rep("%NSTYLE%", std::to_string(p.nstyle));
    rep("%NAPPID%", std::to_string(p.nappid));
    rep("%NDIMSTYLE%", std::to_string(p.ndimstyle));
    rep("%NBLOCKREC%", std::to_string(p.nblockrec));
    rep("%LAYER0COLOR%", std::to_string(p.layer0_color));
    // Convert the skeleton piecewise, splicing in the ready-made parts.
    std::size_t pos = 0;
    while (true) {
        std::size_t best = std::string::npos;
        int which = -1;
        for (int i = 0; i < static_cast<int>(std::size(marks)); ++i) {
            const auto at = t.find(marks[i], pos);
            if (at < best) best = at, which = i;
        }
        o.lines(std::string_view(t).substr(pos, best == std::string::npos ? t.npos : best - pos));
        result += o.take();
        if (which < 0) break;
        result += *vals[which];
        pos = best + marks[which].size();
    }
    return result;
}

std::string new_r2000_text() {
    return fill(Parts{});
}

std::unique_ptr<DocImpl> load(std::string&& bytes) {
    auto d = std::make_unique<DocImpl>();
    parse(*d, std::move(bytes));
    d->refresh();
    return d;
}

}  // namespace detail

Document Document::new_drawing_r2000() {
    Document doc(detail::load(detail::new_r2000_text()));
    // Empty: extents at the origin rather than the "nothing yet" values, which readers
    // that scale to the extents would take literally.
    doc.set_extents({0, 0, 0}, {0, 0, 0});
    return doc;
}

}  // namespace qv::dxf
