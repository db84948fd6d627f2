/*
 * Builds the JSON export as a string, by concatenation, in working-image pixels. The base
 * json_text writes width, height, tracer and contours. The ordered variant rebuilds the contours
 * through their cut steps. Both that variant and with_open_paths extend an object by dropping its
 * final closing brace, appending a key and closing again, so each relies on its input ending in
 * '}'.
 */
#include "export/json_writer.h"

#include "export/text_file.h"
#include "platform/numbers/number_text.h"

namespace qv {

// Every coordinate goes through shortest_text; a contour with no points gives [], and no contours
// give "contours":[].
std::string json_text(const Contours& contours, int width, int height, bool fallback) {
    std::string s = "{\"width\":" + std::to_string(width) +
                    ",\"height\":" + std::to_string(height) + ",\"tracer\":\"" +
                    (fallback ? "fallback" : "potrace") + "\",\"contours\":[";
    for (std::size_t i = 0; i < contours.size(); ++i) {
        if (i) s += ',';
        s += '[';
        const auto& c = contours[i];
        for (std::size_t j = 0; j < c.size(); ++j) {
            if (j) s += ',';
            s += '[' + shortest_text(c[j].x) + ',' + shortest_text(c[j].y) + ']';
        }
        s += ']';
    }
    s += "]}";
    return s;
}

std::string json_text(const Contours& contours, int width, int height, bool fallback,
                      const std::vector<CutStep>& order, const std::vector<int>* depth) {
    Contours ordered;
    ordered.reserve(order.size());
    // Only the contours named in order are written, each started and directed by apply_step; every
    // step's index must lie within contours.
    for (const CutStep& step : order)
        ordered.push_back(apply_step(contours[static_cast<std::size_t>(step.index)], step));
    std::string s = json_text(ordered, width, height, fallback);
    if (!depth) return s;
    s.pop_back();  // the closing brace
    s += ",\"contour_info\":[";
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The depth is looked up by the contour's original index: even means outer and odd means
        // hole, so depth 2, an island inside a hole, is outer again.
        const int d = (*depth)[static_cast<std::size_t>(order[i].index)];
        if (i) s += ',';
        s += std::string("{\"role\":\"") + (d % 2 ? "hole" : "outer") +
             "\",\"depth\":" + std::to_string(d) + '}';
    }
    s += "]}";
    return s;
}

std::string json_text(const Contours& contours, int width, int height, bool fallback,
                      const Contours& open_paths) {
    return with_open_paths(json_text(contours, width, height, fallback), open_paths);
}

std::string with_open_paths(std::string s, const Contours& open_paths,
                            const std::vector<CutStep>* order) {
    // With no open paths the text comes back unchanged, so the "open_paths" key is left out
    // entirely.
    if (open_paths.empty()) return s;
    s.pop_back();  // the closing brace
    s += ",\"open_paths\":[";
    // With order, its length sets how many paths are written and in which sequence, not the size
    // of open_paths.
    const std::size_t n = order ? order->size() : open_paths.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i) s += ',';
        s += "{\"open\":true,\"points\":[";
        const Contour c =
            order ? apply_step(open_paths[static_cast<std::size_t>((*order)[i].index)], (*order)[i])
                  : open_paths[i];
        for (std::size_t j = 0; j < c.size(); ++j) {
            if (j) s += ',';
            s += '[' + shortest_text(c[j].x) + ',' + shortest_text(c[j].y) + ']';
        }
        s += "]}";
    }
    s += "]}";
    return s;
}

void write_json_file(const Contours& contours, int width, int height, bool fallback,
                     const QString& path) {
    write_file_atomic(path, json_text(contours, width, height, fallback));
}

}  // namespace qv
