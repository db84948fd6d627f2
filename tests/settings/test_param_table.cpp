// The parameter table: every row reaches its field, defaults lie in range.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "settings/param_table.h"

namespace {

// For each row the test checks four things. Names and flags are unique. Both lookups return this
// very row by address. The range and the default are consistent. A Choice row has max + 1 choice
// names, one for each index from 0 to max. Setting one row to its maximum must leave every other
// row at its default, so no two rows share a field.
TEST(ParamTable, RowsReachTheirFieldsWithDefaultsInRange) {
    std::set<std::string> names, flags;
    for (const qv::ParamRow& row : qv::param_table()) {
        SCOPED_TRACE(row.name);
        // set::insert reports false in .second when the name is already there.
        EXPECT_TRUE(names.insert(row.name).second);
        // This is an ASSERT because the flag is turned into a std::string just below.
        ASSERT_NE(row.flag, nullptr);
        EXPECT_TRUE(flags.insert(row.flag).second);
        EXPECT_EQ(qv::find_param(row.name), &row);
        EXPECT_EQ(qv::find_param_flag(row.flag), &row);
        EXPECT_LE(row.min, row.max);
        const double def = qv::param_default(row);
        EXPECT_GE(def, row.min);
        EXPECT_LE(def, row.max);
        if (row.kind == qv::ParamKind::Choice) {
            // For example, bw_method runs from 0 to 4, so it needs five choice names.
            EXPECT_EQ(row.choices.size(), row.max + 1);
        }

        // Setting the maximum changes this field only.
        qv::VectorizeParams p;
        qv::set_param_value(p, row, row.max);
        EXPECT_EQ(qv::param_value(p, row), row.max);
        for (const qv::ParamRow& other : qv::param_table()) {
            if (&other != &row) {
                EXPECT_EQ(qv::param_value(p, other), qv::param_default(other));
            }
        }
    }
    EXPECT_EQ(qv::find_param("hide_bg"), nullptr);  // window state, not a setting
    EXPECT_EQ(qv::find_param_flag("--no-such"), nullptr);
}

// The expected ranges and defaults are compared with exact EXPECT_EQ on doubles, so the table must
// hold exactly these values.
TEST(ParamTable, KnownRangesAndKinds) {
    const struct {
        const char* name;
        qv::ParamKind kind;
        double min, max, def;
    } cases[] = {
        {"mm_width", qv::ParamKind::Double, 0.1, 99999.0, 500.0},
        {"thresh", qv::ParamKind::Int, 0, 255, 86},
        {"block", qv::ParamKind::Int, 5, 100, 17},
        {"brightness", qv::ParamKind::Int, -100, 100, 0},
        {"bw_method", qv::ParamKind::Choice, 0, 4, 0},
        {"canny", qv::ParamKind::Bool, 0, 1, 0},
    };
    for (const auto& c : cases) {
        const qv::ParamRow* row = qv::find_param(c.name);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->kind, c.kind) << c.name;
        EXPECT_EQ(row->min, c.min) << c.name;
        EXPECT_EQ(row->max, c.max) << c.name;
        EXPECT_EQ(qv::param_default(*row), c.def) << c.name;
    }
    qv::VectorizeParams p;
    // Index 3 of bw_method becomes BwMethod::Green: a choice number is stored as the enumerator at
    // that position.
    qv::set_param_value(p, *qv::find_param("bw_method"), 3);
    EXPECT_EQ(p.bw_method, qv::BwMethod::Green);
}

// check_layer_name returns null for a name it takes and a non-null text for one it refuses. The
// limit of 255 counts characters: 254 "x" plus the two-byte "ó" is 255 characters but 256 bytes,
// and it passes. An empty name passes, while blanks only, tabs, DEL, C1 controls and invalid UTF-8
// are refused.
TEST(ParamTable, LayerNames) {
    const struct {
        std::string name;
        bool ok;
    } cases[] = {
        {"", true},
        {"CUT", true},
        {"Warstwa otworów 2", true},
        {std::string(255, 'x'), true},
        {std::string(254, 'x') + "ó", true},  // characters, not bytes
        {std::string(256, 'x'), false},
        {"   ", false},
        {"a\tb", false},
        {"a\x7f", false},
        {"a\xc2\x85", false},  // U+0085, a C1 control
        {"\xff\xfe", false},   // not UTF-8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qv::check_layer_name(c.name) == nullptr, c.ok);
    }
    // Each listed punctuation character is refused even after a valid first letter. Iterating the
    // string_view does not include a terminating zero.
    for (const char bad : std::string_view("<>/\\\":;?*|=,`")) {
        SCOPED_TRACE(bad);
        EXPECT_NE(qv::check_layer_name(std::string("a") + bad), nullptr);
    }
}

}  // namespace
