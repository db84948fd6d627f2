// Number texts of the writers, reports and messages, checked against Python's
// correctly rounded formatting on a table of awkward and random doubles.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/numbers/number_text.h"
#include "testutil.h"

namespace {

// Writes the exact binary value in C's %a hexadecimal form, so both the oracle's input file and
// each failure message name the double with no decimal rounding of their own.
std::string hex_of(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

// Values whose fourth or fifth decimal is a tie or near-tie, values around
// powers of ten, and random values over the magnitudes an export meets.
std::vector<double> oracle_values() {
    // Hand-picked values: fifth decimals on or next to a tie, signed halves for whole-number
    // rounding, values near powers of ten, and large values with a .5 fraction whose integer text
    // must still come out exact.
    std::vector<double> v = {0.0,
                             0.03125,
                             0.09375,
                             0.00015,
                             0.00025,
                             0.00005,
                             0.00035,
                             1.00005,
                             2.00015,
                             0.5,
                             1.5,
                             2.5,
                             3.5,
                             -0.5,
                             -1.5,
                             -2.5,
                             0.49999999999999994,
                             20.0,
                             0.04,
                             0.1,
                             0.2,
                             0.3,
                             1e-5,
                             1e-4,
                             9.99995,
                             99999.0,
                             12345.67895,
                             123456.78125,
                             0.0001,
                             0.00009999999999999999,
                             4e6 + 0.5,
                             1e14 + 0.5};
    // Exact binary ties at the fifth decimal: k / 32 for odd k.
    for (int k = 1; k < 64; k += 2) v.push_back(k / 32.0);
    // A fixed seed keeps the table the same on every run, so a failing value shows up again on the
    // next run.
    std::mt19937_64 rng(20261216);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> exp10(-6, 12);
    for (int i = 0; i < 3000; ++i) {
        // Magnitudes span 10^-6 to 10^12, and every third value (i divisible by 3) is negated so
        // the signed paths are compared too.
        const double mag = std::pow(10.0, exp10(rng));
        double x = unit(rng) * mag;
        if (i % 3 == 0) x = -x;
        v.push_back(x);
    }
    // Decimals written with 5 places: the binary value decides the rounding.
    std::uniform_int_distribution<long long> digits(0, 99999999);
    // Integers up to 99999999 divided by 100000 give texts of up to 999.99999. Most are not exact
    // in binary, so rounding at the fourth decimal depends on which side of the tie the stored
    // double falls.
    for (int i = 0; i < 1000; ++i) v.push_back(static_cast<double>(digits(rng)) / 100000.0);
    // Halves of plotter units.
    for (int k = -41; k <= 41; ++k) v.push_back(k + 0.5);
    // Order matters: the oracle's output rows are matched to this vector by index.
    return v;
}

TEST(NumberText, MatchesPythonRoundingOnTableOfDoubles) {
    const std::vector<double> values = oracle_values();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString input = dir.filePath("values.txt");
    {
        QFile f(input);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One hex line per value, so row i of the oracle's output belongs to values[i].
        for (double x : values) f.write((hex_of(x) + "\n").c_str());
    }
    // For each value the script prints three tab-separated fields: the shortest text of the value
    // rounded to four decimals, the four-decimal fixed text, and the whole-number text.
    const auto r = qvtest::python_oracle("export_numbers.py", {input});
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    const QList<QByteArray> rows = r.out.trimmed().split('\n');
    // A count mismatch would shift every later row onto the wrong value, so the loop must not run.
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(values.size()));

    int failures = 0;
    // Stops after 20 reported failures, so a broken formatter yields a readable log rather than
    // thousands of lines.
    for (std::size_t i = 0; i < values.size() && failures < 20; ++i) {
        const QList<QByteArray> f = rows[static_cast<qsizetype>(i)].split('\t');
        ASSERT_EQ(f.size(), 3) << rows[static_cast<qsizetype>(i)].toStdString();
        const double x = values[i];
        const double rounded = qv::round_decimal4(x);
        // Python writes a rounded negative zero as "-0.0"; positive values only
        // reach the shortest text in the files (sizes and stroke widths).
        const std::string want_short = f[0].toStdString();
        // For negative x the sign is taken off both sides: the formatter gets -rounded and the
        // oracle text loses its leading '-'. So -0.00001, which the oracle writes as "-0.0", is
        // compared as "0.0".
        const std::string got_short =
            x >= 0 ? qv::shortest_decimal_text(rounded) : qv::shortest_decimal_text(-rounded);
        const std::string want_short_abs =
            x >= 0 ? want_short : (want_short[0] == '-' ? want_short.substr(1) : want_short);
        const std::string got_fixed = qv::fixed4_text(x);
        const std::string got_int = qv::integer_text(x);
        const bool ok = got_short == want_short_abs && got_fixed == f[1].toStdString() &&
                        got_int == f[2].toStdString();
        if (!ok) {
            ++failures;
            ADD_FAILURE() << "value " << hex_of(x) << " (" << std::to_string(x) << "): round4 "
                          << got_short << " vs " << want_short_abs << ", fixed4 " << got_fixed
                          << " vs " << f[1].toStdString() << ", integer " << got_int << " vs "
                          << f[2].toStdString();
        }
    }
}

// Whole-number texts round halves to even (0.5→0, 1.5→2, 2.5→2, -1.5→-2). 0.03125, an exact binary
// tie at the fifth decimal, becomes 0.0312 by the same rule.
TEST(NumberText, FixedCases) {
    struct Case {
        double value;
        const char* shortest;  // of round_decimal4(value)
        const char* fixed4;
        const char* integer;
    };
    const Case cases[] = {
        {0.0, "0.0", "0.0000", "0"},
        {-0.0, "0.0", "0.0000", "0"},
        {-0.00001, "0.0", "0.0000", "0"},
        {20.0, "20.0", "20.0000", "20"},
        {0.04, "0.04", "0.0400", "0"},
        {1.0, "1.0", "1.0000", "1"},
        {0.03125, "0.0312", "0.0312", "0"},
        {0.5, "0.5", "0.5000", "0"},
        {1.5, "1.5", "1.5000", "2"},
        {2.5, "2.5", "2.5000", "2"},
        {-0.5, "-0.5", "-0.5000", "0"},
        {-1.5, "-1.5", "-1.5000", "-2"},
        {-360.0, "-360.0", "-360.0000", "-360"},
        {123456789012.5, "123456789012.5", "123456789012.5000", "123456789012"},
    };
    // SCOPED_TRACE names the value in hex, so a failing expectation says which row produced it.
    for (const Case& c : cases) {
        SCOPED_TRACE(hex_of(c.value));
        EXPECT_EQ(qv::shortest_decimal_text(qv::round_decimal4(c.value)), c.shortest);
        EXPECT_EQ(qv::fixed4_text(c.value), c.fixed4);
        EXPECT_EQ(qv::integer_text(c.value), c.integer);
    }
    // Large whole values stay positional.
    EXPECT_EQ(qv::shortest_decimal_text(1e20), "100000000000000000000.0");
}

// All three formatters throw qv::Error for NaN and both infinities, unlike fixed_text below, which
// writes "nan" and "-inf".
TEST(NumberText, NonFiniteValuesAreRejected) {
    for (double v :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(qv::shortest_decimal_text(v), qv::Error);
        EXPECT_THROW(qv::fixed4_text(v), qv::Error);
        EXPECT_THROW(qv::integer_text(v), qv::Error);
    }
}

// The forms the writers, the cut report, the JSON and the messages write.
TEST(NumberText, SharedForms) {
    // Drop writes a result that rounds to zero without its minus sign, and Keep leaves the sign.
    // So -0.0001 at three places gives "0.000" or "-0.000", and -0.0 at zero places gives "0" or
    // "-0". Nonzero results are the same under both.
    struct Fixed {
        double value;
        int decimals;
        const char* drop;  // ZeroSign::Drop
        const char* keep;  // ZeroSign::Keep
    };
    const Fixed fixed[] = {
        {-0.0001, 3, "0.000", "-0.000"},
        {-0.0, 1, "0.0", "-0.0"},
        {-0.0, 0, "0", "-0"},
        {2.5, 0, "2", "2"},
        {-7.25, 1, "-7.2", "-7.2"},
        {0.125, 2, "0.12", "0.12"},
        {1234.5678, 3, "1234.568", "1234.568"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "nan", "nan"},
        {-std::numeric_limits<double>::infinity(), 2, "-inf", "-inf"},
    };
    for (const Fixed& c : fixed) {
        SCOPED_TRACE(hex_of(c.value));
        EXPECT_EQ(qv::fixed_text(c.value, c.decimals), c.drop);
        EXPECT_EQ(qv::fixed_text(c.value, c.decimals, qv::ZeroSign::Keep), c.keep);
    }
    // Every finite double fits, written out in full.
    EXPECT_EQ(qv::fixed_text(1e100, 1).size(), 103u);
    // The largest double needs the sign, 309 integer digits, the point and three decimals, 314
    // characters in all. 1e100 above needs 101 digits, the point and one decimal, 103 characters.
    EXPECT_EQ(qv::fixed_text(-1.7976931348623157e308, 3).size(), 314u);

    // shortest_text drops a trailing ".0" (20 gives "20"), uses exponent form for 1e-7 and keeps
    // the sign of -0.0, unlike shortest_decimal_text.
    const std::pair<double, const char*> shortest[] = {
        {0.1, "0.1"},
        {20.0, "20"},
        {1e-7, "1e-07"},
        {-0.0, "-0"},
        {0.30000000000000004, "0.30000000000000004"}};
    for (const auto& [v, text] : shortest) EXPECT_EQ(qv::shortest_text(v), text);

    struct Decimal {
        double value;
        int places;
        const char* text;
    };
    // decimal_text trims trailing zeros and a bare point (12.5 at 3 places gives "12.5", and -3.0
    // gives "-3"). A result that rounds to zero, as -0.0004 at 3 places does, loses its minus
    // sign.
    const Decimal decimals[] = {
        {12.5, 3, "12.5"},  {-3.0, 3, "-3"},           {-0.0004, 3, "0"}, {0.05, 1, "0"},
        {-7.25, 1, "-7.2"}, {1234.5678, 2, "1234.57"}, {0.0, 4, "0"},     {-0.5, 3, "-0.5"},
    };
    for (const Decimal& c : decimals) {
        SCOPED_TRACE(hex_of(c.value));
        EXPECT_EQ(qv::decimal_text(c.value, c.places), c.text);
    }
    // Unlike fixed_text, decimal_text throws for NaN instead of writing "nan".
    EXPECT_THROW(qv::decimal_text(std::numeric_limits<double>::quiet_NaN(), 3), qv::Error);
}

}  // namespace
