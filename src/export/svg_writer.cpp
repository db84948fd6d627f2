/*
 * Writes contours in millimetres as SVG text. bounds_of gives the box of every contour of 2 points
 * or more, size_of turns that box into the canvas and the default stroke, and opening_lines starts
 * the file. Each entry point then adds one path line per contour, or per piece of the caller's
 * path data, and closes the group and the svg element. Points are moved into the canvas frame: x
 * is measured from the box's left edge and y is flipped from its top, since SVG's y grows
 * downwards. The variant with open paths reuses the plain text and rewrites its later path lines.
 */
#include "export/svg_writer.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "export/text_file.h"
#include "platform/error.h"
#include "platform/geom/plane.h"
#include "platform/numbers/number_text.h"

namespace qv {
namespace {

// The box of the contours of 2 points or more.
geom::Box2 bounds_of(const MmContours& contours) {
    geom::Box2 b;
    // Set only by a contour that passed the size check, so a list of single points still throws.
    bool any = false;
    for (const MmContour& contour : contours) {
        if (contour.size() < 2) continue;
        for (const MmPoint& p : contour) b.add(p);
        any = any || !contour.empty();
    }
    if (!any) throw Error(ErrorCode::NoContours);
    return b;
}

SvgSize size_of(const geom::Box2& b) {
    SvgSize s;
    s.width = round_decimal4(b.x1 - b.x0);
    s.height = round_decimal4(b.y1 - b.y0);
    // Taken from the already rounded sides: a 250 by 100 mm box gives a stroke of 0.5 mm.
    s.stroke = round_decimal4(std::max(s.width, s.height) * 0.002);
    return s;
}

// The lines before the paths: the declaration, the svg element of the
// canvas in millimetres and the layer group; room for `paths` more.
std::vector<std::string> opening_lines(const SvgSize& size, std::size_t paths) {
    const std::string w = shortest_decimal_text(size.width);
    const std::string h = shortest_decimal_text(size.height);
    std::vector<std::string> lines;
    // Three opening lines, then the paths, then the two closing lines.
    lines.reserve(paths + 5);
    lines.emplace_back(R"(<?xml version="1.0" encoding="utf-8"?>)");
    lines.push_back(std::string(R"(<svg xmlns=")") + kSvgNamespace + R"(" width=")" + w +
                    R"(mm" height=")" + h + R"(mm" viewBox="0 0 )" + w + " " + h +
                    R"(" xmlns:inkscape=")" + kInkscapeNamespace + R"(">)");
    lines.emplace_back(R"(  <g inkscape:label="laser" inkscape:groupmode="layer" id="layer1">)");
    return lines;
}

}  // namespace

SvgSize svg_size(const MmContours& contours) {
    return size_of(bounds_of(contours));
}

std::string svg_text(const MmContours& contours) {
    return svg_text(contours, SvgStyle{});
}

std::string svg_text(const MmContours& contours, const SvgStyle& style,
                     const std::vector<char>* open) {
    const geom::Box2 b = bounds_of(contours);
    const SvgSize size = size_of(b);
    const std::string s =
        shortest_decimal_text(style.stroke_mm > 0.0 ? style.stroke_mm : size.stroke);

    std::vector<std::string> lines = opening_lines(size, contours.size());
    for (std::size_t i = 0; i < contours.size(); ++i) {
        const MmContour& contour = contours[i];
        if (contour.size() < 2) continue;
        // Indexed by the contour's position, with skipped short contours included; a shorter or
        // null list leaves the remaining contours closed.
        const bool is_open = open && i < open->size() && (*open)[i] != 0;
        std::string line = R"(    <path d="M )";
        bool first = true;
        for (const MmPoint& p : contour) {
            if (!first) line += " L ";
            first = false;
            line += fixed4_text(p.x - b.x0);
            line += ',';
            // Flipped, so a point on the box's top edge gets y 0.
            line += fixed4_text(b.y1 - p.y);
        }
        line += is_open ? R"(" fill="none" stroke-linecap="round" stroke-linejoin="round" stroke=")"
                        : R"( Z" fill="none" stroke=")";
        line += style.color;
        line += R"(" stroke-width=")";
        line += s;
        line += R"("/>)";
        lines.push_back(std::move(line));
    }
    lines.emplace_back("  </g>");
    lines.emplace_back("</svg>");
    return join_lines(lines);
}

std::string svg_text_with_paths(
    const MmContours& extent,
    const std::function<std::vector<std::string>(double min_x, double max_y)>& paths) {
    return svg_text_with_paths(extent, paths, SvgStyle{});
}

std::string svg_text_with_paths(
    const MmContours& extent,
    const std::function<std::vector<std::string>(double min_x, double max_y)>& paths,
    const SvgStyle& style, const std::vector<char>* open) {
    const geom::Box2 b = bounds_of(extent);
    const SvgSize size = size_of(b);
    const std::string s =
        shortest_decimal_text(style.stroke_mm > 0.0 ? style.stroke_mm : size.stroke);
    // The callback gets the box's left and top edges so it can shift its own points the same way.
    const std::vector<std::string> data = paths(b.x0, b.y1);

    std::vector<std::string> lines = opening_lines(size, data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        const bool is_open = open && i < open->size() && (*open)[i] != 0;
        lines.push_back(R"(    <path d=")" + data[i] +
                        (is_open ? R"(" fill="none" stroke-linecap="round" stroke-linejoin="round")"
                                 : R"(" fill="none")") +
                        R"( stroke=")" + style.color + R"(" stroke-width=")" + s + R"("/>)");
    }
    lines.emplace_back("  </g>");
    lines.emplace_back("</svg>");
    return join_lines(lines);
}

void write_svg_file(const MmContours& contours, const QString& path) {
    write_file_atomic(path, svg_text(contours));
}

std::string svg_text(const MmContours& contours, const MmContours& open_paths) {
    // With no open paths the text is exactly that of the contours alone.
    if (open_paths.empty()) return svg_text(contours);
    // Drawn as contours first (same canvas, same path lines), then the path
    // lines of the open ones lose their "Z".
    MmContours all = contours;
    all.insert(all.end(), open_paths.begin(), open_paths.end());
    const std::string text = svg_text(all);
    std::size_t closed = 0;
    for (const MmContour& c : contours) closed += c.size() >= 2 ? 1 : 0;
    const std::string path_start = R"(    <path d="M )";
    const std::string closing = R"( Z" fill="none")";
    const std::string open = R"(" fill="none" stroke-linecap="round" stroke-linejoin="round")";
    std::string out;
    out.reserve(text.size());
    std::size_t paths = 0, from = 0;
    while (from <= text.size()) {
        std::size_t to = text.find(kLineEnd, from);
        if (to == std::string::npos) to = text.size();
        std::string line = text.substr(from, to - from);
        // The counter grows only on path lines, because && skips the increment for the others.
        if (line.compare(0, path_start.size(), path_start) == 0 && paths++ >= closed) {
            const std::size_t z = line.rfind(closing);
            // rfind lands on the Z after the point list, the only place the closing text appears
            // in a path line, since the points are only numbers, commas and L.
            if (z != std::string::npos) line.replace(z, closing.size(), open);
        }
        out += line;
        // The last piece ends the text, so no line end is added after it, keeping the text's own
        // ending.
        if (to == text.size()) break;
        out += kLineEnd;
        from = to + kLineEnd.size();
    }
    return out;
}

}  // namespace qv
