#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "CJsonLineWriter.h"

namespace {

std::string Dumped(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

std::string Written(double value) {
    CJsonLineWriter line;
    line.Double(value);
    return line.Buffer();
}

double FromBits(std::uint64_t bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Traces recorded before the writer existed must still compare equal, so
// every double is written as nlohmann's dump wrote it, digit for digit.
TEST(JsonLineWriter, DoublesAreWrittenAsTheTraceAlwaysWroteThem) {
    const double cases[] = {0.0, -0.0, 0.5, -2.25, 1048576.5, 0.1 + 0.2, 1e15, 1e16, 123456789012345.0,
                            1234567890123456.0, 1e20, 1e-4, 1e-5, 1.5e-7, 1e300, 5e-324,
                            std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
    for (const double value : cases) EXPECT_EQ(Written(value), Dumped(value)) << value;
    std::mt19937_64 random(17);
    for (int i = 0; i < 20000; ++i) {
        const double value = FromBits(random());
        ASSERT_EQ(Written(value), Dumped(value)) << value;
    }
}

TEST(JsonLineWriter, AWholeLineIsTheOrderedDump) {
    nlohmann::ordered_json expected = nlohmann::ordered_json::object();
    expected["event"] = "IPC_GET_FLAGS";
    expected["code"] = 1032;
    expected["min"] = std::numeric_limits<std::int64_t>::min();
    expected["flags"] = nlohmann::ordered_json::array();
    expected["flags"].push_back({{"id", 100}, {"vec1", {{"x", -52.5}, {"tag", 0}}}});
    expected["flags"].push_back(nlohmann::ordered_json::object());
    expected["ids"] = nlohmann::ordered_json::array();
    expected["text"] = "say \"hi\"\t\\ \x01\x7f caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80";

    CJsonLineWriter line;
    line.BeginObject();
    line.Key("event"), line.Text("IPC_GET_FLAGS");
    line.Key("code"), line.Int(1032);
    line.Key("min"), line.Int(std::numeric_limits<std::int64_t>::min());
    line.Key("flags"), line.BeginArray();
    line.BeginObject();
    line.Key("id"), line.Int(100);
    line.Key("vec1"), line.BeginObject(), line.Key("x"), line.Double(-52.5), line.Key("tag"), line.Int(0);
    line.EndObject();
    line.EndObject();
    line.BeginObject(), line.EndObject();
    line.EndArray();
    line.Key("ids"), line.BeginArray(), line.EndArray();
    line.Key("text"), line.Text(expected["text"].get<std::string>());
    line.EndObject();
    line.EndLine();
    EXPECT_EQ(line.Buffer(), Dumped(expected) + "\n");

    // A second line after EndLine starts without a separator.
    line.BeginObject(), line.EndObject();
    EXPECT_EQ(line.Buffer().substr(line.Buffer().size() - 2), "{}");
    line.Clear();
    EXPECT_EQ(line.Buffer(), "");
}

TEST(JsonLineWriter, DoubleBitsCarryEveryBitBack) {
    const std::uint64_t cases[] = {0x0000000000000000, 0x8000000000000000, 0x3ff0000000000000,
                                   0x7ff0000000000000, 0x7ff4000000000001, 0xfff8000000000000,
                                   0x7fffffffffffffff, 0x0000000000000001};
    for (const std::uint64_t bits : cases) {
        CJsonLineWriter line;
        line.DoubleBits(FromBits(bits));
        const std::string& text = line.Buffer();
        ASSERT_EQ(text.size(), 20u);
        double back = 0;
        ASSERT_TRUE(DoubleFromBits(std::string_view(text).substr(1, 18), back)) << text;
        std::uint64_t backBits = 0;
        std::memcpy(&backBits, &back, sizeof backBits);
        EXPECT_EQ(backBits, bits) << text;
    }
    EXPECT_EQ([] { CJsonLineWriter l; l.DoubleBits(1.0); return l.Buffer(); }(), "\"0x3ff0000000000000\"");
    double ignored = 0;
    for (const char* bad : {"", "0x3ff000000000000", "0x3ff00000000000000", "0X3ff0000000000000",
                            "0x3FF0000000000000", "0x3ff000000000000g", "1x3ff0000000000000"}) {
        EXPECT_FALSE(DoubleFromBits(bad, ignored)) << bad;
    }
}

}  // namespace
