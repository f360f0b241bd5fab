// The lines of the Begin Recognition list: their texts, the sorted places of
// added pages, moves, removal, grouping, the buttons they allow and the
// result handed to the recognition.

#include "document/recognition/RecognitionPageLines.h"

#include <gtest/gtest.h>

namespace lyr {
namespace {

// Copies the line texts in list order, so that a whole list can be compared at once.
std::vector<std::string> Texts(const RecognitionPageLines& lines) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < lines.Size(); ++i) texts.push_back(lines.Text(i));
    return texts;
}

TEST(RecognitionPageLinesTest, LinesNameTheFileAndPageAndSortWithoutCase) {
    // The page number is padded to two places, giving two spaces before 1 and one before 12. A
    // file with a single page gets no page number, and both slash and backslash end the folder
    // part.
    EXPECT_EQ(PageLineText("/scans/x.tif", 1, 3), "x.tif p  1");
    EXPECT_EQ(PageLineText("/scans/x.tif", 12, 30), "x.tif p 12");
    EXPECT_EQ(PageLineText("C:\\scans\\y.tif", 1, 1), "y.tif");
    EXPECT_EQ(GroupLineText("Violin"), "PART: Violin");
    // The page number goes along with the extension, not just ".tif".
    EXPECT_EQ(LineWithoutExtension("x.tif p  1"), "x");

    RecognitionPageLines lines;
    lines.AddPage("/s/b.tif", 1, 1);
    lines.AddPage("/s/A.tif", 1, 1);
    lines.AddPage("/s/c.tif", 1, 1);
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"A.tif", "b.tif", "c.tif"}));

    // The pages of a long file sort as text: 100 between 10 and 11.
    RecognitionPageLines book;
    // AddPage puts each page at its sorted place, so the order in which the pages are added does
    // not decide the order of the list.
    for (int page = 1; page <= 120; ++page) book.AddPage("/s/book.tif", page, 120);
    const auto texts = Texts(book);
    const auto at = [&](const char* text) { return std::find(texts.begin(), texts.end(), text) - texts.begin(); };
    EXPECT_EQ(at("book.tif p 100"), at("book.tif p 10") + 1);
    EXPECT_EQ(at("book.tif p 11"), at("book.tif p 100") + 10);  // 100 … 109, then 11
}

TEST(RecognitionPageLinesTest, MovesStopAtTheEndsAndKeepTheSelection) {
    RecognitionPageLines lines;
    for (const char* name : {"a.tif", "b.tif", "c.tif", "d.tif", "e.tif"}) lines.AddPage(name, 1, 1);
    const auto before = Texts(lines);
    EXPECT_EQ(lines.MoveUp({0, 2, 3}), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(Texts(lines), before);
    // Each selected line changes places with the one above it: b with a, then d with c. The result
    // holds the new places of the selected lines, 0 and 2.
    EXPECT_EQ(lines.MoveUp({1, 3}), (std::vector<int>{0, 2}));
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"b.tif", "a.tif", "d.tif", "c.tif", "e.tif"}));
    EXPECT_EQ(lines.MoveDown({3, 4}), (std::vector<int>{3, 4}));
    EXPECT_EQ(lines.MoveDown({0, 2}), (std::vector<int>{1, 3}));
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"a.tif", "b.tif", "c.tif", "d.tif", "e.tif"}));
}

TEST(RecognitionPageLinesTest, RemovalSelectsTheLineNowAtTheFirstPlaceOrTheLast) {
    RecognitionPageLines lines;
    for (const char* name : {"a.tif", "b.tif", "c.tif", "d.tif"}) lines.AddPage(name, 1, 1);
    // With b and c gone, d stands at place 1, where the first removed line was, and that place is
    // returned.
    EXPECT_EQ(lines.Remove({1, 2}), 1);
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"a.tif", "d.tif"}));
    // Nothing follows the removed d, so the last remaining line, 0, is returned. Removing that one
    // too leaves no line to select, hence -1.
    EXPECT_EQ(lines.Remove({1}), 0);
    EXPECT_EQ(lines.Remove({0}), -1);
    EXPECT_EQ(lines.Size(), 0u);
}

TEST(RecognitionPageLinesTest, GroupsTakeTheirPagesAndTheButtonsFollowTheKinds) {
    RecognitionPageLines lines;
    lines.AddPage("/s/x.tif", 1, 3);
    lines.AddPage("/s/x.tif", 2, 3);
    lines.AddPage("/s/x.tif", 3, 3);
    lines.AddPage("/s/y.tif", 1, 1);
    EXPECT_TRUE(lines.Enables({0}).begin);
    // Pages 1 and 3 leave the list and become the pages of one group line, in their old order. The
    // group stands at place 0, where the first of them was.
    EXPECT_EQ(lines.Group({0, 2}, "Flute"), 0);
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"PART: Flute", "x.tif p  2", "y.tif"}));
    ASSERT_TRUE(lines.Item(0).IsGroup());
    ASSERT_EQ(lines.Item(0).pages->Size(), 2u);
    EXPECT_EQ(lines.Item(0).pages->At(1).page, 3);

    // A group and loose pages: no recognition, no grouping of the group.
    const PageListEnables mixed = lines.Enables({0});
    EXPECT_FALSE(mixed.begin);
    EXPECT_FALSE(mixed.group);
    EXPECT_TRUE(mixed.remove && mixed.moveDown && mixed.saveAs);
    EXPECT_FALSE(mixed.moveUp);
    // Begin is off here because of the mixed list, not because nothing is selected: with groups
    // alone it is on below for the same empty selection.
    EXPECT_EQ(lines.Enables({}), (PageListEnables{false, false, false, true, false, false}));
    RecognitionPageList refused;
    // A refused call leaves the result empty and the lines in place, so the test can go on
    // grouping them.
    EXPECT_FALSE(lines.TakeResult(refused, "x"));
    EXPECT_EQ(refused.Size(), 0u);

    lines.Group({1, 2}, "Oboe");
    ASSERT_TRUE(lines.Enables({}).begin);
    RecognitionPageList result;
    ASSERT_TRUE(lines.TakeResult(result, "unused"));
    EXPECT_EQ(lines.Size(), 0u);
    std::vector<std::string> walked;
    // First and Next walk the groups and their pages as one flat sequence, each group ahead of its
    // own pages, until a null pointer ends it. A group's path holds its name.
    for (RecognitionPageItem* item = result.First(); item; item = result.Next())
        walked.push_back(item->IsGroup() ? "group " + item->path : item->path + " " + std::to_string(item->page));
    EXPECT_EQ(walked, (std::vector<std::string>{"group Flute", "/s/x.tif 1", "/s/x.tif 3", "group Oboe",
                                                "/s/x.tif 2", "/s/y.tif 1"}));
}

}  // namespace
}  // namespace lyr
