// The reader of a parameter's value from text, from a stored number and from
// JSON: what each form takes and the fault of what it refuses.
#include <gtest/gtest.h>

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "settings/param_value.h"

namespace {

using qv::ValueFault;

// EXPECT rather than ASSERT, because gtest ASSERT macros cannot be used in a function that returns
// a value. A missing name is still recorded as a failure.
const qv::ParamRow& row(const char* name) {
    const qv::ParamRow* r = qv::find_param(name);
    EXPECT_NE(r, nullptr) << name;
    return *r;
}

// Flags take words in any case, with spaces trimmed. Whole-number rows take only integers as
// written, so "2.0" fails. Choices take a name, another accepted spelling or an index. An
// out-of-range whole number or index reports NotWhole, as blur 16 and bw_method 5 do. Lengths take
// a unit, so "12cm" is 120. A length below its minimum, or nan, reports NotNumber.
TEST(ParamValue, TextAsTyped) {
    const struct {
        const char* row;
        const char* text;
        ValueFault fault;
        double number;
    } cases[] = {
        {"invert", "yes", ValueFault::None, 1},
        {"invert", " OFF ", ValueFault::None, 0},
        {"invert", "2", ValueFault::NotFlag, 0},
        {"blur", "15", ValueFault::None, 15},
        {"blur", "16", ValueFault::NotWhole, 0},
        {"blur", "2.0", ValueFault::NotWhole, 0},  // whole numbers as written
        {"brightness", "-100", ValueFault::None, -100},
        {"bw_method", "blue", ValueFault::None, 4},
        {"bw_method", "3", ValueFault::None, 3},
        {"bw_method", "5", ValueFault::NotWhole, 0},
        {"out_origin", "center", ValueFault::None, 4},  // the other spelling
        {"out_origin", "centrum", ValueFault::NotWhole, 0},
        {"mm_width", "12cm", ValueFault::None, 120},  // lengths take a unit
        {"mm_width", "0.05", ValueFault::NotNumber, 0},
        {"mm_width", "nan", ValueFault::NotNumber, 0},
        {"speed_mm_s", "2mm", ValueFault::NotNumber, 0},  // not a length: no unit
        {"speed_mm_s", "2.5", ValueFault::None, 2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + c.text);
        const qv::ParamValue v = qv::read_param_text(row(c.row), QString::fromUtf8(c.text));
        EXPECT_EQ(v.fault, c.fault);
        // The number is compared only for accepted values; a refused value's number is not
        // checked.
        if (v.ok()) {
            EXPECT_DOUBLE_EQ(v.number, c.number);
        }
    }
    // A refused text row reports TextRefused, and its refusal holds the same message
    // check_layer_name gives for that text.
    const qv::ParamValue bad = qv::read_param_text(row("layer_outer"), QStringLiteral("a|b"));
    EXPECT_EQ(bad.fault, ValueFault::TextRefused);
    EXPECT_STREQ(bad.refusal, qv::check_layer_name("a|b"));
    qv::VectorizeParams p;
    // set_param stores the text row trimmed, so " Obrys " becomes "Obrys".
    qv::set_param(p, row("layer_outer"), qv::read_param_text(row("layer_outer"), " Obrys "));
    EXPECT_EQ(p.layer_outer, "Obrys");
}

// Stored numbers: any in the range (a flag by any but 0), never a name.
TEST(ParamValue, StoredNumbers) {
    // A stored 3.5 passes for blur, although the text "2.0" is refused: stored numbers skip the
    // whole-number spelling test.
    EXPECT_TRUE(qv::read_param_number(row("blur"), 3.5).ok());
    EXPECT_TRUE(qv::read_param_number(row("invert"), 0.5).ok());
    // A stored 999.0 for kerf_mm reports NotNumber, and 4.0 for svg_color reports NotWhole. For
    // flags, 0.5 passes while 1.5 reports NotFlag.
    EXPECT_EQ(qv::read_param_number(row("kerf_mm"), 999.0).fault, ValueFault::NotNumber);
    EXPECT_EQ(qv::read_param_number(row("svg_color"), 4.0).fault, ValueFault::NotWhole);
    EXPECT_EQ(qv::read_param_number(row("invert"), 1.5).fault, ValueFault::NotFlag);
    EXPECT_EQ(qv::read_param_number(row("mm_width"), std::nan("")).fault, ValueFault::NotNumber);
    // A stored number never fills a text row.
    EXPECT_EQ(qv::read_param_number(row("layer_outer"), 0.0).fault, ValueFault::NotText);
}

// JSON flags take true or a number, but not the string "true". Whole-number rows take 2.0 but not
// 2.5 or "2". Choice rows take a name string or an index. Lengths must be JSON numbers, so "120mm"
// is refused. Text rows need a string that check_layer_name passes.
TEST(ParamValue, Json) {
    using Json = nlohmann::ordered_json;
    const struct {
        const char* row;
        Json value;
        ValueFault fault;
        double number;
    } cases[] = {
        {"invert", true, ValueFault::None, 1},
        {"invert", 0, ValueFault::None, 0},
        {"invert", "true", ValueFault::NotFlag, 0},
        {"blur", 2.0, ValueFault::None, 2},
        {"blur", 2.5, ValueFault::NotWhole, 0},
        {"blur", "2", ValueFault::NotWhole, 0},
        {"bw_method", "red", ValueFault::None, 2},
        {"bw_method", 1, ValueFault::None, 1},
        {"mm_width", 120, ValueFault::None, 120},
        {"mm_width", "120mm", ValueFault::NotNumber, 0},
        {"layer_outer", 5, ValueFault::NotText, 0},
        {"layer_outer", "a;b", ValueFault::TextRefused, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + c.value.dump());
        const qv::ParamValue v = qv::read_param_json(row(c.row), c.value);
        EXPECT_EQ(v.fault, c.fault);
        if (v.ok()) {
            EXPECT_DOUBLE_EQ(v.number, c.number);
        }
    }
}

// The unit is optional and may be mm, cm or in, in any case, with spaces trimmed and exponents
// allowed; "4.7in" gives 4.7 × 25.4 = 119.38. Unknown units, a bare unit, empty text, nan or inf
// before a unit, and a comma as the decimal point all give no value.
TEST(ParamValue, LengthParsing) {
    const struct {
        const char* text;
        std::optional<double> mm;
    } cases[] = {
        {"120", 120.0},  {"120mm", 120.0}, {"12cm", 120.0}, {"4.7in", 4.7 * 25.4},
        {" 5 MM ", 5.0}, {"1e2mm", 100.0}, {"12ft", {}},    {"mm", {}},
        {"", {}},        {"nanmm", {}},    {"infin", {}},   {"12,5cm", {}},
    };
    for (const auto& c : cases) {
        const auto got = qv::length_mm_from_text(QString::fromUtf8(c.text));
        ASSERT_EQ(got.has_value(), c.mm.has_value()) << c.text;
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.mm) << c.text;
        }
    }
}

}  // namespace
