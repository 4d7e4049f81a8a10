#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <utility>

#include "hostkit/CJsonLineWriter.h"

namespace {

std::string Dumped(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

std::string Written(double value) {
    CJsonLineWriter line;
    line.Double(value);
    return std::string(line.Buffer());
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
    // Whole numbers take a short cut; it must land on the same digits.
    for (double value = 1; value < 2e15; value = value * 7 + 3) {
        for (const double nearby : {value, -value, value + 0.5, std::nextafter(value, 0.0)}) {
            ASSERT_EQ(Written(nearby), Dumped(nearby)) << nearby;
        }
    }
    // So do thousandths, the usual coordinates; every value with three
    // decimals up to 2,000 and a million up to 10^9.
    std::mt19937_64 random(17);
    for (long long n = -2000000; n <= 2000000; ++n) ASSERT_EQ(Written(n / 1000.0), Dumped(n / 1000.0)) << n;
    for (int i = 0; i < 1000000; ++i) {
        const double value = static_cast<double>(random() % 1000000000000ULL) / 1000;
        ASSERT_EQ(Written(value), Dumped(value)) << value;
    }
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
    // The bits, and the text that carries them: the zeros that end them left
    // out, down to one digit.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0x0000000000000000, "\"0x0\""},
        {0x8000000000000000, "\"0x8\""},
        {0x3ff0000000000000, "\"0x3ff\""},
        {0x3ff8000000000000, "\"0x3ff8\""},
        {0x4010000000000000, "\"0x401\""},
        {0x7ff0000000000000, "\"0x7ff\""},
        {0x7ff4000000000001, "\"0x7ff4000000000001\""},
        {0xfff8000000000000, "\"0xfff8\""},
        {0x7fffffffffffffff, "\"0x7fffffffffffffff\""},
        {0x0000000000000001, "\"0x0000000000000001\""},
        {0x0123456789abcdef, "\"0x0123456789abcdef\""},
        {0x0123456789abcde0, "\"0x0123456789abcde\""},
    };
    for (const auto& [bits, shown] : cases) {
        // Kept in memory throughout: the x87 registers of 32-bit x86 would
        // quiet a signalling NaN on its way.
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        CJsonLineWriter line;
        line.DoubleBits(value);
        const std::string text(line.Buffer());
        EXPECT_EQ(text, shown);
        double back = 0;
        ASSERT_TRUE(DoubleFromBits(std::string_view(text).substr(1, text.size() - 2), back)) << text;
        std::uint64_t backBits = 0;
        std::memcpy(&backBits, &back, sizeof backBits);
        EXPECT_EQ(backBits, bits) << text;
    }
    double value = 0;
    ASSERT_TRUE(DoubleFromBits("0x3ff0000000000000", value));  // the digits in full read the same
    EXPECT_EQ(value, 1.0);
    double ignored = 0;
    for (const char* bad : {"", "0x", "0x3ff00000000000000", "0X3ff", "0x3FF", "0x3ff000000000000g", "1x3ff",
                            "3ff"}) {
        EXPECT_FALSE(DoubleFromBits(bad, ignored)) << bad;
    }
}

}  // namespace
