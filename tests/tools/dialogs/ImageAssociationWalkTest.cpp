/*
 * Checks how score pages are paired with pages of image files: the texts shown for both, the
 * sorted list of image pages still free, and the selection after each pairing. The walk works on
 * the caller's vector of rows, so the tests pair through Associate and then read the result from
 * their own `rows`. A pairing needs a selected row and a selected image page.
 */
#include "tools/dialogs/ImageAssociationWalk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lyr {
namespace {

// A row without an image: the path is empty and both image numbers are 0. Part and page count from
// 0 here, while the texts count from 1.
ImageAssociation Page(int part, int page) {
    return ImageAssociation{"", 0, 0, static_cast<std::uint16_t>(part), static_cast<std::uint16_t>(page)};
}

std::vector<std::string> Texts(const std::vector<ImageAssociation>& entries) {
    std::vector<std::string> texts;
    for (const ImageAssociation& entry : entries) texts.push_back(ImageText(entry));
    return texts;
}

TEST(ImageAssociationWalkTest, RowsNameTheirScorePartOnlyWhenThereAreSeveral) {
    const std::vector<ImageAssociation> pages{Page(0, 0), Page(0, 1), Page(1, 0)};
    std::vector<std::string> single, several;
    for (const ImageAssociation& entry : pages) {
        single.push_back(PageRowText(entry, 1));
        several.push_back(PageRowText(entry, 2));
    }
    // With one part the part number is dropped, so Page(0, 0) and Page(1, 0) both read "page 1".
    EXPECT_EQ(single, (std::vector<std::string>{"page 1", "page 2", "page 1"}));
    EXPECT_EQ(several, (std::vector<std::string>{"part 1, page 1", "part 1, page 2", "part 2, page 1"}));
}

TEST(ImageAssociationWalkTest, TheImageColumnShowsTheFileAndItsPage) {
    struct Case {
        ImageAssociation entry;
        const char* text;
    };
    // The numbers after the path are the image page and the file's page count. A count of 0 gives
    // an empty text whatever the image page, a count of 1 leaves out the page number, and a
    // backslash also ends the folder part.
    const Case cases[] = {
        {{"/scans/a.tif", 2, 0, 0, 0}, ""},  // the file was not found
        {{"/scans/cover.bmp", 1, 1, 0, 0}, "cover.bmp"},
        {{"/scans/sonata.tif", 3, 3, 0, 0}, "sonata.tif, p. 3"},
        {{"C:\\Scans\\old.tif", 1, 2, 0, 0}, "old.tif, p. 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(ImageText(c.entry), c.text) << c.entry.path;
}

TEST(ImageAssociationWalkTest, ImagePagesAreKeptInTheOrderOfTheirTexts) {
    std::vector<ImageAssociation> rows{Page(0, 0)};
    ImageAssociationWalk walk(rows, 1);
    // AddFile returns how many image pages it added, so a file with 0 pages adds none.
    EXPECT_EQ(walk.AddFile("/s/b.tif", 3), 3);
    EXPECT_EQ(walk.AddFile("/s/a.bmp", 1), 1);
    EXPECT_EQ(walk.AddFile("/s/broken.tif", 0), 0);
    EXPECT_EQ(Texts(walk.Items()), (std::vector<std::string>{"a.bmp", "b.tif, p. 1", "b.tif, p. 2", "b.tif, p. 3"}));
    EXPECT_EQ(walk.Items()[2].imagePage, 2);
    EXPECT_EQ(walk.Items()[2].filePages, 3);
}

TEST(ImageAssociationWalkTest, AssociateWalksDownThePages) {
    std::vector<ImageAssociation> rows{Page(0, 0), Page(0, 1), Page(0, 2)};
    // This row already has an image, to show that Associate replaces it but keeps the row's own
    // part and page.
    rows[1] = ImageAssociation{"/old.tif", 4, 5, 0, 1};
    ImageAssociationWalk walk(rows, 1);
    EXPECT_EQ(walk.SelectedRow(), 0);
    EXPECT_FALSE(walk.Associate());  // no image page selected
    walk.AddFile("/s/b.tif", 3);
    walk.SelectItem(0);
    // Each click removes item 0 and the next one slides into its place, still selected, while the
    // row moves down by one. That pairs p. 1 to p. 3 with rows 0 to 2 without selecting again.
    for (int click = 0; click < 3; ++click) EXPECT_TRUE(walk.Associate()) << click;
    EXPECT_EQ(Texts(rows), (std::vector<std::string>{"b.tif, p. 1", "b.tif, p. 2", "b.tif, p. 3"}));
    EXPECT_EQ(rows[1].part, 0);
    EXPECT_EQ(rows[1].page, 1);
    EXPECT_TRUE(walk.Items().empty());
    EXPECT_EQ(walk.SelectedItem(), -1);
    EXPECT_EQ(walk.SelectedRow(), 2);  // the last row stays selected
    EXPECT_FALSE(walk.Associate());
}

TEST(ImageAssociationWalkTest, TheItemAtTheSamePlaceIsSelectedNext) {
    std::vector<ImageAssociation> rows{Page(0, 0), Page(0, 1)};
    ImageAssociationWalk walk(rows, 1);
    walk.AddFile("/s/b.tif", 3);
    // Item 2 is the last of three; once it is taken, two remain and index 2 is past the end, so
    // the selection becomes -1.
    walk.SelectItem(2);
    walk.SelectRow(1);
    EXPECT_TRUE(walk.Associate());
    EXPECT_EQ(ImageText(rows[1]), "b.tif, p. 3");
    EXPECT_EQ(walk.SelectedItem(), -1);  // nothing is left at that place
    walk.SelectItem(0);
    walk.SelectRow(0);
    EXPECT_TRUE(walk.Associate());
    EXPECT_EQ(walk.SelectedItem(), 0);
    EXPECT_EQ(ImageText(walk.Items()[0]), "b.tif, p. 2");
}

}  // namespace
}  // namespace lyr
