/*
 * Turns a CutReport into the two forms it is shown in: a few lines of English text for people and
 * one flat JSON object for scripts. Both read the same fields and the same time estimate from
 * CutReport::seconds(), and every decimal goes through one fixed-point formatter, so the text and
 * the JSON print numbers alike and differ only in how many decimals each field gets.
 */
#include <string>

#include "export/shop_output.h"
#include "platform/numbers/number_text.h"

namespace qv {

namespace {

// Every number in both outputs passes through here; the call sites pick the decimals, 1 or 2 for
// the text and 3 for the JSON, except seconds at 1.
std::string number(double v, int decimals) {
    return fixed_text(v, decimals, ZeroSign::Keep);
}

}  // namespace

double CutReport::seconds() const {
    // The negated comparisons also reject NaN, so a zero, negative or NaN speed gives no estimate
    // (0), and the text then leaves the time line out.
    if (!(speed_mm_s > 0.0) || !(travel_speed_mm_s > 0.0)) return 0.0;
    // For example 1200 mm cut at 20 mm/s and 300 mm travel at 100 mm/s give 60 + 3 = 63 s.
    return cut_mm / speed_mm_s + travel_mm / travel_speed_mm_s;
}

std::string cut_report_text(const CutReport& r) {
    const double s = r.seconds();
    std::string t;
    // The total is the sum of the three kinds: 3 outer, 2 holes and 1 open read "contours: 6 (3
    // outer, 2 holes, 1 open)".
    t += "contours: " + std::to_string(r.outer + r.holes + r.open) + " (" +
         std::to_string(r.outer) + " outer, " + std::to_string(r.holes) + " holes";
    if (r.open) t += ", " + std::to_string(r.open) + " open";
    t += ")\n";
    t += "nodes: " + std::to_string(r.nodes) + "\n";
    t += "cut length: " + number(r.cut_mm, 1) + " mm\n";
    if (r.open)
        t += "open paths: " + std::to_string(r.open) + ", " + std::to_string(r.open_nodes) +
             " nodes, " + number(r.open_mm, 1) + " mm (in the totals)\n";
    t += "travel: " + number(r.travel_mm, 1) +
         " mm (as traced: " + number(r.travel_as_traced_mm, 1) + " mm)\n";
    t += "artwork: " + number(r.width_mm, 2) + " x " + number(r.height_mm, 2) + " mm\n";
    if (r.holes_dropped || r.outlines_merged)
        t += "kerf: " + std::to_string(r.holes_dropped) + " holes closed up, " +
             std::to_string(r.outlines_merged) + " outlines merged\n";
    if (r.open && r.kerf_skipped_open) t += "kerf: not applied to the open paths\n";
    if (s > 0.0) {
        // Rounded to whole seconds before splitting, so 125.6 s reads "2 min 6 s".
        const long long whole = std::llround(s);
        t += "time: " + std::to_string(whole / 60) + " min " + std::to_string(whole % 60) +
             " s (cut " + number(r.speed_mm_s, 1) + " mm/s, travel " +
             number(r.travel_speed_mm_s, 1) + " mm/s)\n";
    }
    return t;
}

std::string cut_report_json(const CutReport& r) {
    std::string j =
        "{\"outer\":" + std::to_string(r.outer) + ",\"holes\":" + std::to_string(r.holes) +
        ",\"open\":" + std::to_string(r.open) + ",\"nodes\":" + std::to_string(r.nodes) +
        ",\"cut_mm\":" + number(r.cut_mm, 3) + ",\"travel_mm\":" + number(r.travel_mm, 3) +
        ",\"travel_spec_mm\":" + number(r.travel_as_traced_mm, 3) +
        ",\"width_mm\":" + number(r.width_mm, 3) + ",\"height_mm\":" + number(r.height_mm, 3) +
        ",\"holes_dropped\":" + std::to_string(r.holes_dropped) +
        ",\"outlines_merged\":" + std::to_string(r.outlines_merged) +
        ",\"speed_mm_s\":" + number(r.speed_mm_s, 3) +
        ",\"travel_speed_mm_s\":" + number(r.travel_speed_mm_s, 3) +
        ",\"seconds\":" + number(r.seconds(), 1);
    // These keys appear only when there are open paths, so readers of the JSON must treat them as
    // optional.
    if (r.open)
        j += ",\"open_nodes\":" + std::to_string(r.open_nodes) +
             ",\"open_mm\":" + number(r.open_mm, 3) +
             ",\"open_kerf_skipped\":" + (r.kerf_skipped_open ? "true" : "false");
    return j + "}";
}

}  // namespace qv
