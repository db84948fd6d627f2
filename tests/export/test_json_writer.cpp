// The JSON writer's numbers: the shortest text that reads back to the same double.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>
#include <string>

#include "export/json_writer.h"

namespace {

TEST(JsonWriter, NumbersAreShortestAndReadBackExactly) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {216.1, "216.1"},
        {0.1 + 0.2, "0.30000000000000004"},  // not 0.3: that is another double
        {150.0, "150"},
        {-0.5, "-0.5"},
        {1e-7, "1e-07"},
        {123456789.125, "123456789.125"},
        {5.6 - 1e-15, "5.599999999999999"},
    };
    for (const auto& c : cases) {
        const qv::Contours contours{{{c.value, 2.0}, {3.0, 4.0}}};
        const std::string s = qv::json_text(contours, 10, 20, false);
        EXPECT_NE(s.find(std::string("[[") + c.text + ",2]"), std::string::npos) << s;
        // A JSON reader gets the very same double back.
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(s)).object();
        EXPECT_EQ(o["contours"].toArray()[0].toArray()[0].toArray()[0].toDouble(), c.value) << s;
        EXPECT_EQ(std::strtod(c.text, nullptr), c.value) << c.text;
    }
}

}  // namespace
