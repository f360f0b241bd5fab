/*
 * Checks how result codes become text, first by table lookup and then in the report built from a
 * stack of error entries.
 */
#include "imaging/library/ImageResultCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lyr {
namespace {

TEST(ImageResultCodesTest, TableEndsWithItsTerminatorAndLookupsFindTheFirstRow) {
    const auto table = ImageResultCodeTable();
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table.back().m_nCode, kImageResultTableEnd);
    EXPECT_STREQ(table.back().m_pszText, "");
    EXPECT_EQ(table.front().m_nCode, -2600);

    const struct {
        std::int32_t code;
        const char* text;
    } cases[] = {
        {-2600, "Alpha channel is not present"},
        {0, "Success"},
        {-1, "Failure"},
        {-2006, "The specified page is outside the valid range"},
        {-2010, "Could not detect the format of this file"},
        {-2040, "BMP image is compressed"},
        {-9999, nullptr},  // the terminator is no row
        {-12345, nullptr},
    };
    for (const auto& c : cases) {
        const char* text = LookupImageResultText(c.code);
        if (c.text) {
            EXPECT_STREQ(text, c.text) << c.code;
        } else {
            EXPECT_EQ(text, nullptr) << c.code;
        }
    }
}

TEST(ImageResultCodesTest, ReportOfTheLayersStackListsEveryEntryAsAFailure) {
    // An entry left at its defaults has code -1, value 0 and no name, which leaves two spaces
    // before the bracket.
    const std::string entry = "  (0) Code=-1 (0, 0)\r\nError-Failure\r\n\r\n";
    EXPECT_EQ(ErrorReportText(2), "[0]" + entry + "[1]" + entry);
    EXPECT_EQ(ErrorReportText(0), "");
    EXPECT_EQ(ErrorReportText(-1), "");
}

TEST(ImageResultCodesTest, EachEntryIsLookedUpByItself) {
    std::vector<ErrorStackEntry> entries(3);
    entries[0].m_nCode = -2010;
    entries[0].m_name = "LoadFromFile";
    entries[0].m_nValue = 7;
    entries[0].m_lValue1 = -3;
    // This value does not fit in 32 bits and must be printed whole.
    entries[0].m_lValue2 = 5000000000;
    // A code without a row gives "Undefined Error", without the "Error-" prefix that known texts
    // carry.
    entries[1].m_nCode = -4242;
    entries[2].m_nCode = 0;
    EXPECT_EQ(ErrorReportText(entries),
              "[0] LoadFromFile (7) Code=-2010 (-3, 5000000000)\r\nError-Could not detect the format of this file\r\n\r\n"
              "[1]  (0) Code=-4242 (0, 0)\r\nUndefined Error\r\n\r\n"
              "[2]  (0) Code=0 (0, 0)\r\nError-Success\r\n\r\n");
}

TEST(ImageResultCodesTest, LongFunctionNamesAreCut) {
    ErrorStackEntry entry;
    entry.m_name = std::string(600, 'f');
    const std::string text = FormatErrorStackEntry(0, entry);
    // The name is cut to 513 characters while the rest of the line stays complete. A single entry
    // ends in one line break; the report adds the blank line.
    EXPECT_EQ(text, "[0] " + std::string(513, 'f') + " (0) Code=-1 (0, 0)\r\nError-Failure\r\n");
}

}  // namespace
}  // namespace lyr
