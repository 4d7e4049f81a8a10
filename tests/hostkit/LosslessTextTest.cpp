/*
 * Round trips byte texts through two forms: a JSON form that must read back byte for byte, and a
 * printable form meant for the eye. A UTF-8 text must come out as a plain JSON string, while a
 * text that is not UTF-8 must become an object with the key "bytes". The reader has to accept both
 * forms and refuse other JSON. The three helpers wrap the append and read calls so that a test can
 * compare whole strings.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "hostkit/LosslessText.h"

namespace {

std::string Lossless(const std::string& bytes) {
    std::string out;
    AppendLosslessText(out, bytes);
    return out;
}

std::string ReadBack(const std::string& json) {
    std::string bytes;
    std::string error;
    // A refusal marks the test as failed but does not stop it, so the caller still gets whatever
    // bytes hold. Text that is not JSON at all makes parse throw.
    EXPECT_TRUE(ReadLosslessText(nlohmann::json::parse(json), bytes, error)) << json << ": " << error;
    return bytes;
}

std::string Printable(const std::string& bytes) {
    std::string out;
    AppendPrintableText(out, bytes);
    return out;
}

// Texts that are not UTF-8: stray bytes, overlong forms, surrogates, code
// points past U+10FFFF, sequences cut short.
const std::vector<std::string> kNotUtf8 = {
    "Kick(\"\xfe\")", "Kick(\"\xff\")", "\x80", "\xc0\x80", "\xc1\xbf", "\xe0\x80\x80", "\xed\xa0\x80",
    "\xed\xbf\xbf", "\xf4\x90\x80\x80", "\xf5\x80\x80\x80", "\xe2\x82", "caf\xc3", "\xc3\xa9\xa9",
};

TEST(LosslessText, Utf8TextsStayTheStringsTheTraceAlwaysWrote) {
    for (const std::string text : {"", "GoToPoint(\"1.5\", \"-2\")", "tab\there\\", "\x01\x1f\x7f",
                                   "caf\xc3\xa9", "\xef\xbf\xbf", "\xf0\x9f\x98\x80", "\xf4\x8f\xbf\xbf"}) {
        EXPECT_EQ(Lossless(text), nlohmann::json(text).dump(-1, ' ', true)) << text;
        EXPECT_EQ(ReadBack(Lossless(text)), text);
    }
}

TEST(LosslessText, EveryOtherTextHasAFormOfItsOwnThatReadsBackExactly) {
    for (const std::string& text : kNotUtf8) {
        const std::string form = Lossless(text);
        EXPECT_EQ(form.rfind("{\"bytes\":\"", 0), 0u) << form;
        EXPECT_EQ(ReadBack(form), text) << form;
    }
    EXPECT_EQ(Lossless("Kick(\"\xfe\")"), "{\"bytes\":\"Kick(\\\"\\u00fe\\\")\"}");
    EXPECT_NE(Lossless("Kick(\"\xfe\")"), Lossless("Kick(\"\xff\")"));
    // Every byte a C text can hold, each beside a stray byte.
    for (int byte = 1; byte < 256; ++byte) {
        // The byte ff occurs in no UTF-8 text, so appending it forces the object form for all 255
        // values.
        const std::string text = std::string(1, static_cast<char>(byte)) + "\xff";
        EXPECT_EQ(ReadBack(Lossless(text)), text) << byte;
    }
}

TEST(LosslessText, TheReaderTakesNothingElse) {
    for (const char* json : {"17", "null", "[\"a\"]", "{}", "{\"bytes\":1}", "{\"byte\":\"a\"}",
                             "{\"bytes\":\"a\",\"more\":\"b\"}", "{\"bytes\":\"\\u0100\"}"}) {
        std::string bytes;
        std::string error;
        EXPECT_FALSE(ReadLosslessText(nlohmann::json::parse(json), bytes, error)) << json;
        EXPECT_FALSE(error.empty()) << json;
    }
    // The object form may spell a UTF-8 text too; it reads back to the same bytes.
    EXPECT_EQ(ReadBack("{\"bytes\":\"caf\\u00c3\\u00a9\"}"), "caf\xc3\xa9");
}

TEST(LosslessText, TheReadableFormEscapesWhatWouldHideOrBreakALine) {
    const std::pair<std::string, std::string> cases[] = {
        {"Kick(\"f\")", "Kick(\"f\")"},   {"a\\b", "a\\\\b"},         {"two\nlines", "two\\nlines"},
        {"\x1b[2J\r\t", "\\x1b[2J\\x0d\\x09"}, {"\x7f", "\\x7f"},     {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"Kick(\"\xfe\")", "Kick(\"\\xfe\")"}, {"\xc0\x80", "\\xc0\\x80"}, {"\xe2\x82", "\\xe2\\x82"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(Printable(text), shown);
}

}  // namespace
