/*
 * Tests the lyric text format and the CTextBlock functions that read and change it. A string is a
 * row of at most eight runs, each a marker byte 4, a code byte and then its text; a run's index is
 * its line number. Where no code is given, a default is used: 0x0D, or 0x1D while the left
 * alignment option is on. That option lives in the shared document settings, so tests that depend
 * on it hold a RunsAlign for their duration.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "model/score/DocumentSettings.h"
#include "notation/layout/TextBlock.h"

namespace lyr {
namespace {

using TB = CTextBlock;

// Runs the test with the Align Lyrics to the Left option as given, then puts it back.
class RunsAlign {
public:
    // The whole byte is saved, not just bit 0x20, so restoring it also leaves the other options as
    // they were.
    explicit RunsAlign(bool left) : m_saved(DocumentSettings().Byte(44)) {
        DocumentSettings().SetByte(44, static_cast<std::uint8_t>(left ? (m_saved | 0x20) : (m_saved & ~0x20)));
    }
    ~RunsAlign() { DocumentSettings().SetByte(44, m_saved); }

private:
    std::uint8_t m_saved;
};

// Builds strings from numbers because a hex escape in a literal takes in every hex digit after it:
// "\x0Dab" would not be a code followed by "ab".
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

// Run 0 covers bytes 0 to 3 and run 1 bytes 4 to 7.
const std::string kTwoRuns = Bytes({4, 0x0D, 'a', 'b', 4, 0x0E, 'c', 'd'});

// A single empty run with code 0x0D or 0x1D counts as no line at all, while an empty run with 0x0E
// counts as one.
TEST(TextRunsTest, LineCountsOfEmptyAndFilledStrings) {
    const struct {
        std::string text;
        int lines;
    } cases[] = {
        {"", 0},
        {Bytes({4, 0x0D}), 0},
        {Bytes({4, 0x1D}), 0},
        {Bytes({4, 0x0E}), 1},
        {kTwoRuns, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(TB::GetLineCount(CStringItem(c.text)), c.lines) << c.text.size();
}

TEST(TextRunsTest, RunOffsetsLengthsLinesAndCodes) {
    const CStringItem item(kTwoRuns);
    EXPECT_EQ(TB::GetRunLength(item, 0), 4);
    EXPECT_EQ(TB::GetRunLength(item, 1), 4);
    EXPECT_EQ(TB::GetRunLength(item, 2), 2);  // no such run
    EXPECT_EQ(TB::GetRunLength(item, -1), 0);
    EXPECT_EQ(TB::GetRunOffset(item, 1), 4);
    EXPECT_EQ(TB::GetRunOffset(item, 5), 8);  // fewer runs: the length

    std::string line;
    EXPECT_EQ(*TB::GetLine(item, &line, 1), "cd");
    EXPECT_EQ(*TB::GetLine(item, &line, 2), "");
    char code = 0;
    EXPECT_EQ(*TB::GetLineCode(item, &code, 1), 0x0E);
    EXPECT_EQ(*TB::GetLineCode(item, &code, 9), 0x0D);  // beyond 8: the default

    // The search starts inside run 0, finds the marker at 4 and leaves `pos` at 6, behind the
    // marker and its code, ready for the next search.
    int pos = 1;
    EXPECT_EQ(TB::FindRunMarker(item, &code, &pos), 4);
    EXPECT_EQ(code, 0x0E);
    EXPECT_EQ(pos, 6);
    EXPECT_EQ(TB::FindRunMarker(item, nullptr, &pos), -1);
}

TEST(TextRunsTest, PositionsOutsideTheStringAreRefused) {
    CStringItem item(kTwoRuns);
    char out = 0;
    EXPECT_EQ(*TB::GetCharAt(item, &out, 4), 0x0E);
    EXPECT_THROW(TB::GetCharAt(item, &out, 8), std::invalid_argument);
    // Byte 7 exists, but the code would go into byte 8, past the end.
    EXPECT_THROW(TB::SetRunCode(item, 7, "\x0F"), std::invalid_argument);
    EXPECT_EQ(TB::SetRunCode(item, 4, "\x0F"), 6);
    EXPECT_EQ(item.m_text[5], 0x0F);
}

TEST(TextRunsTest, ReplaceLinePadsWithDefaultRunsAndNullDeletes) {
    RunsAlign align(false);
    CStringItem item(Bytes({4, 0x0D, 'a'}));
    // Runs 1 and 2 do not exist yet, so they are filled in as empty default runs; the null code
    // gives run 3 the default too.
    EXPECT_TRUE(TB::ReplaceLine(item, 3, "x", nullptr));
    EXPECT_EQ(item.m_text, Bytes({4, 0x0D, 'a', 4, 0x0D, 4, 0x0D, 4, 0x0D, 'x'}));
    EXPECT_TRUE(TB::ReplaceLine(item, 1, nullptr, nullptr));
    EXPECT_EQ(TB::GetLineCount(item), 3);
    // Line numbers run from 0 to 7.
    EXPECT_FALSE(TB::ReplaceLine(item, 8, "y", nullptr));

    EXPECT_TRUE(TB::SetLineCode(item, 0, "\x0E"));
    EXPECT_EQ(item.m_text.substr(0, 3), Bytes({4, 0x0E, 'a'}));
}

TEST(TextRunsTest, AppendInsertAndDeleteKeepAtMostEightRuns) {
    RunsAlign align(false);
    CStringItem item;
    TB::SetText(item, nullptr);
    // The string starts with one empty default run, which counts as no line, so the first append
    // takes its place and returns 0.
    for (int n = 0; n < 8; ++n) EXPECT_EQ(TB::AppendLine(item, std::string(1, static_cast<char>('a' + n)).c_str(), "\x0E"), n);
    const std::string full = item.m_text;
    EXPECT_EQ(TB::AppendLine(item, "z", nullptr), -1);
    EXPECT_EQ(item.m_text, full);
    EXPECT_FALSE(TB::InsertLine(item, 0, false, nullptr));
    EXPECT_TRUE(TB::InsertLine(item, 0, true, "\x0F"));  // the last run goes
    std::string line;
    EXPECT_EQ(*TB::GetLine(item, &line, 7), "g");
    EXPECT_EQ(TB::GetRunLength(item, 0), 2);

    EXPECT_TRUE(TB::DeleteLine(item, 0));
    EXPECT_EQ(*TB::GetLine(item, &line, 0), "a");
    EXPECT_FALSE(TB::DeleteLine(item, 7));

    // Trailing empty word ends are trimmed; run 0 stays.
    CStringItem trailing(Bytes({4, 0x0E, 'a', 4, 0x0D, 4, 0x1D}));
    TB::TrimEmptyRuns(trailing);
    EXPECT_EQ(trailing.m_text, Bytes({4, 0x0E, 'a'}));
}

TEST(TextRunsTest, SetTextConvertsTheImportFormAndKeepsOtherTexts) {
    {
        RunsAlign align(false);
        CStringItem item;
        // Import codes 1, 2 and 3 become 4 followed by the code plus 12, so 1 gives 0x0D and 2
        // gives 0x0E.
        TB::SetText(item, Bytes({1, 'l', 'a', 2, 'l', 'i'}).c_str());
        EXPECT_EQ(item.m_text, Bytes({4, 0x0D, 'l', 'a', 4, 0x0E, 'l', 'i'}));
        TB::SetText(item, "plain");
        EXPECT_EQ(item.m_text, "plain");
    }
    RunsAlign align(true);
    CStringItem item;
    TB::SetText(item, nullptr);
    EXPECT_EQ(item.m_text, Bytes({4, 0x1D}));
    TB::SetText(item, Bytes({3, 'x'}).c_str());  // the import codes drop the 0x10 bit
    EXPECT_EQ(item.m_text, Bytes({4, 0x0F, 'x'}));
}

TEST(TextRunsTest, DisplayTextJoinsRunsWithConnectorMarks) {
    std::string out;
    // Byte 25 stands between runs, and a run with code 0x0D ends in a space. The 0x0F run shows as
    // '_' in place of its letters.
    EXPECT_EQ(*TB::GetDisplayText(CStringItem(Bytes({4, 0x0F, 'l', 'o', 'v', 'e', 4, 0x0D})), &out), Bytes({'_', 25, ' '}));
    EXPECT_EQ(*TB::GetDisplayText(CStringItem(kTwoRuns), &out), Bytes({'a', 'b', ' ', 25, 'c', 'd'}));
    EXPECT_EQ(*TB::GetDisplayText(CStringItem(""), &out), "");
}

TEST(TextRunsTest, AFinalMarkerWithoutCodeIsAnEmptyRun) {
    const CStringItem item(Bytes({4, 0x0E, 'a', 4}));
    EXPECT_EQ(TB::GetLineCount(item), 2);
    std::string line = "?";
    EXPECT_EQ(*TB::GetLine(item, &line, 1), "");
    char code = 0;
    EXPECT_EQ(*TB::GetLineCode(item, &code, 1), TB::DefaultCode());
}

}  // namespace
}  // namespace lyr
