/*
 * Writes contours as HP-GL text. The text opens with IN and a pen select. For each contour it
 * writes a pen-up move to its first point, then one pen-down command through the rest. Closed
 * contours are returned to the start and, with an overcut, carried on along their first edges. PU
 * and SP0 end it. Coordinates are millimetres times kHpglUnit, written as integers.
 */
#include "export/plt_writer.h"

#include <cmath>
#include <vector>

#include "export/text_file.h"
#include "platform/numbers/number_text.h"

namespace qv {
namespace {

std::string plotter_pair(const MmPoint& p) {
    return integer_text(p.x * kHpglUnit) + "," + integer_text(p.y * kHpglUnit);
}

// The points along the contour from its first point for `length` mm.
std::vector<MmPoint> overcut_points(const MmContour& contour, double length) {
    // Walks from point 0, with the last edge leading back to point 0, taking whole vertices until
    // the remaining length falls within an edge, then the point that far along it. For example, 3
    // mm over edges of 2 and 4 mm gives the vertex at 2 mm and a point a quarter along the second
    // edge. Zero-length edges are skipped, and the walk ends after one lap.
    std::vector<MmPoint> out;
    const std::size_t n = contour.size();
    for (std::size_t i = 1; i <= n && length > 0.0; ++i) {
        const MmPoint& a = contour[i - 1];
        const MmPoint& b = contour[i % n];
        const double seg = std::hypot(b.x - a.x, b.y - a.y);
        if (seg <= 0.0) continue;
        if (seg >= length) {
            const double t = length / seg;
            out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
            break;
        }
        out.push_back(b);
        length -= seg;
    }
    return out;
}

}  // namespace

std::string plt_text(const MmContours& contours) {
    return plt_text(contours, PltStyle{});
}

std::string plt_text(const MmContours& contours, const PltStyle& style,
                     const std::vector<char>* open) {
    std::vector<std::string> lines;
    lines.reserve(contours.size() * 3 + 4);
    lines.emplace_back("IN;");
    lines.emplace_back("SP" + std::to_string(style.pen) + ";");
    for (std::size_t k = 0; k < contours.size(); ++k) {
        const MmContour& contour = contours[k];
        if (contour.size() < 2) continue;
        // A contour is open only where the mask exists, reaches index k and holds a nonzero entry;
        // otherwise it is closed.
        const bool is_open = open && k < open->size() && (*open)[k] != 0;
        const std::string first = plotter_pair(contour.front());
        lines.push_back("PU" + first + ";");
        std::string down = "PD";
        // All remaining points go in one PD command, comma-separated.
        for (std::size_t i = 1; i < contour.size(); ++i) {
            if (i != 1) down += ',';
            down += plotter_pair(contour[i]);
        }
        down += ';';
        lines.push_back(std::move(down));
        if (is_open) continue;
        // Closes the outline at the first point, where the overcut then starts.
        lines.push_back("PD" + first + ";");
        if (style.overcut_mm > 0.0) {
            std::string over = "PD";
            bool any = false;
            for (const MmPoint& p : overcut_points(contour, style.overcut_mm)) {
                if (any) over += ',';
                over += plotter_pair(p);
                any = true;
            }
            if (any) lines.push_back(over + ";");
        }
    }
    lines.emplace_back("PU;");
    lines.emplace_back("SP0;");
    return join_lines(lines);
}

void write_plt_file(const MmContours& contours, const QString& path) {
    write_file_atomic(path, plt_text(contours));
}

// Cuts the PU;/SP0; tail off the contours' text, adds each open path as a PU move and one PD run
// without closing it, then puts the tail back. With no open paths, or text not ending in that
// tail, the text is returned unchanged.
std::string plt_text(const MmContours& contours, const MmContours& open_paths) {
    std::string text = plt_text(contours);
    const std::string tail = std::string(kLineEnd) + "PU;" + std::string(kLineEnd) + "SP0;";
    if (open_paths.empty() || text.size() < tail.size() ||
        text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
        return text;
    text.resize(text.size() - tail.size());
    for (const MmContour& path : open_paths) {
        if (path.size() < 2) continue;
        text += kLineEnd;
        text += "PU" + plotter_pair(path.front()) + ";";
        text += kLineEnd;
        std::string down = "PD";
        for (std::size_t i = 1; i < path.size(); ++i) {
            if (i != 1) down += ',';
            down += plotter_pair(path[i]);
        }
        text += down + ";";
    }
    return text + tail;
}

}  // namespace qv
