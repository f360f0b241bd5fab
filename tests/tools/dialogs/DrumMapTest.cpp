/*
 * Checks the map on which a user links staff positions to drums with the mouse. It has 25 position
 * bands over a staff picture and 47 drum labels in columns on both sides, and a link is the note
 * stored for a position. Each test starts from the default drum set. A drag is LeftDown, MouseMove
 * and LeftUp in that order, and the sounder passed to these calls logs the notes started and
 * stopped into `sounds`. Most mouse points are the centres of item boxes, so those tests don't
 * depend on the layout's pixels.
 */
#include "tools/dialogs/DrumMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lyr {
namespace {

// A 240 x 380 staff picture: it lies at (110, 10)-(350, 390) in the drawing.
class DrumMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        DrumSetBlock defaults;
        DrumSetDefaults(defaults);
        // Takes one note for each of the 25 positions, then the picture's width and height.
        ASSERT_TRUE(map.Init(defaults.bytes, 240, 380));
        sounder.start = [this](int note) { sounds.push_back("on " + std::to_string(note)); };
        sounder.stop = [this](int note) { sounds.push_back("off " + std::to_string(note)); };
    }
    // The middle of an item's box.
    static POINT Centre(const DrumMapItem& item) {
        return POINT{(item.box.left + item.box.right) / 2, (item.box.top + item.box.bottom) / 2};
    }
    // The note must be one that has a label, 35 to 81, because the index found is used without a
    // check.
    POINT Drum(int note) const { return Centre(map.Drums()[static_cast<std::size_t>(map.DrumIndexOf(note))]); }
    POINT Band(int position) const { return Centre(map.Positions()[static_cast<std::size_t>(position)]); }
    // A whole drag without Shift, so it makes no sound.
    void Drag(POINT from, POINT to) {
        map.LeftDown(from, false, sounder);
        map.MouseMove(to, false, sounder);
        map.LeftUp(sounder);
    }

    DrumMap map;
    DrumMap::Sounder sounder;
    std::vector<std::string> sounds;
};

TEST_F(DrumMapTest, ItemsLieAroundTheCentredPicture) {
    EXPECT_EQ(map.Picture(), (RECT{110, 10, 350, 390}));
    // Notes 35 to 81, 81 - 35 + 1 = 47 labels.
    ASSERT_EQ(map.Drums().size(), 47u);
    ASSERT_EQ(map.Positions().size(), 25u);
    struct Case {
        const char* what;
        const DrumMapItem& item;
        RECT box;
        POINT first;
        POINT second;
    };
    // Both columns and the bands climb in steps of 15 pixels. Note 59 is 24 steps above note 35,
    // 375 - 360 = 15, and position 8 is 8 steps above position 0, 375 - 120 = 255. A label has one
    // anchor, on the side facing the picture, and -1, -1 stands for no second one. A band has an
    // anchor at either end.
    const Case cases[] = {
        {"note 35, right column bottom", map.Drums()[0], {358, 375, 458, 388}, {358, 381}, {-1, -1}},
        {"note 59, right column top", map.Drums()[24], {358, 15, 458, 28}, {358, 21}, {-1, -1}},
        {"note 60, left column bottom", map.Drums()[25], {2, 351, 102, 364}, {102, 357}, {-1, -1}},
        {"note 81, left column top", map.Drums()[46], {2, 36, 102, 49}, {102, 42}, {-1, -1}},
        {"position 0, below the staff", map.Positions()[0], {156, 375, 344, 389}, {156, 382}, {344, 382}},
        {"position 8, bottom line", map.Positions()[8], {116, 255, 344, 269}, {116, 262}, {344, 262}},
        {"position 17, above the staff", map.Positions()[17], {156, 120, 344, 134}, {156, 127}, {344, 127}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.item.box, c.box) << c.what;
        EXPECT_EQ(c.item.first, c.first) << c.what;
        EXPECT_EQ(c.item.second, c.second) << c.what;
    }
    EXPECT_EQ(map.Drums()[1].note, 36);
    EXPECT_EQ(map.Positions()[6].note, 38);
}

TEST_F(DrumMapTest, HitTestFindsLabelsAndBandsOnly) {
    struct Case {
        POINT point;
        bool found;
        int kind;
        int index;
    };
    // The points follow from the boxes in the test above. Position 0 starts at x 156, so 120
    // misses it, while position 8 starts at 116 and is hit. The lowest label ends at y 388, so 389
    // is just below it.
    const Case cases[] = {
        {{400, 380}, true, DrumMapItem::kDrum, 0},       // note 35
        {{50, 360}, true, DrumMapItem::kDrum, 25},       // note 60
        {{200, 380}, true, DrumMapItem::kPosition, 0},   // below the staff
        {{120, 262}, true, DrumMapItem::kPosition, 8},   // on the staff, left of the ledger bands
        {{120, 382}, false, 0, 0},                       // the clef's room beside position 0
        {{350, 200}, false, 0, 0},                       // between the picture and the right column
        {{400, 389}, false, 0, 0},                       // under the lowest label
        {{230, 5}, false, 0, 0},                         // above the picture
    };
    for (const Case& c : cases) {
        DrumMapItem item;
        EXPECT_EQ(map.HitTest(c.point, &item), c.found) << c.point.x << "," << c.point.y;
        // After a miss there is no item to compare.
        if (!c.found) continue;
        EXPECT_EQ(item.kind, c.kind) << c.point.x << "," << c.point.y;
        EXPECT_EQ(item.index, c.index) << c.point.x << "," << c.point.y;
    }
}

TEST_F(DrumMapTest, ALinkJoinsTheNearestAnchors) {
    const std::vector<DrumMapLine> links = map.Links();
    ASSERT_EQ(links.size(), 25u);
    // Position 0 to Bass Drum 1 (36, the right column): from the band's right end.
    EXPECT_EQ(links[0], (DrumMapLine{{344, 382}, {358, 366}}));
    // Position 1 to 61 (the left column): from the band's left end.
    EXPECT_EQ(links[1], (DrumMapLine{{156, 367}, {102, 342}}));
}

TEST_F(DrumMapTest, NotesWithoutALabelShowNoLink) {
    std::array<std::uint8_t, 25> block = kDrumSetDefaultNotes;
    block[0] = 90;  // past the last label
    block[1] = 20;  // before the first
    block[2] = 0;   // no drum
    // A second Init replaces the map that SetUp made.
    ASSERT_TRUE(map.Init(block, 240, 380));
    // Three of the 25 positions lose their line, but the map still keeps their notes, as the 90
    // below shows.
    EXPECT_EQ(map.Links().size(), 22u);
    EXPECT_EQ(map.Positions()[0].note, 90);
    EXPECT_FALSE(map.IsComplete());
}

TEST_F(DrumMapTest, WithoutAPictureThereIsNothing) {
    DrumMap empty;
    // A picture without a size makes Init fail, and the queries after it then answer with nothing.
    EXPECT_FALSE(empty.Init(kDrumSetDefaultNotes, 0, 0));
    EXPECT_TRUE(empty.Drums().empty());
    EXPECT_TRUE(empty.Positions().empty());
    EXPECT_FALSE(empty.HitTest(POINT{200, 200}, nullptr));
    EXPECT_TRUE(empty.Links().empty());
}

TEST_F(DrumMapTest, DragsBetweenALabelAndABandReconnect) {
    struct Case {
        const char* what;
        bool fromDrum;
        int from;
        bool toDrum;
        int to;
        int position;
        int note;  // the position's note afterwards
    };
    // A drag links only when it joins a label and a band, in either direction. In the last three
    // cases the position keeps its default note, 63 for position 3 and 35 for position 4.
    const Case cases[] = {
        {"label to band", true, 40, false, 3, 3, 40},
        {"band to label", false, 5, true, 77, 5, 77},
        {"label to label", true, 40, true, 41, 3, 63},
        {"band to band", false, 3, false, 4, 4, 35},
        {"label to nowhere", true, 40, true, 0, 3, 63},
    };
    for (const Case& c : cases) {
        // Starts from the defaults again, so that a link made by one case can't decide the next.
        ASSERT_TRUE(map.Init(kDrumSetDefaultNotes, 240, 380));
        const POINT from = c.fromDrum ? Drum(c.from) : Band(c.from);
        // A target of 0 stands for a point above the picture, where no item lies.
        const POINT to = c.toDrum ? (c.to == 0 ? POINT{230, 5} : Drum(c.to)) : Band(c.to);
        Drag(from, to);
        EXPECT_EQ(map.Positions()[static_cast<std::size_t>(c.position)].note, c.note) << c.what;
        // The items drawn and the working copy are read separately, and a new link has to reach
        // both.
        EXPECT_EQ(map.WorkingCopy()[static_cast<std::size_t>(c.position)], c.note) << c.what;
        EXPECT_FALSE(map.Dragging()) << c.what;
    }
}

TEST_F(DrumMapTest, DuringADragTheOldLinkGivesWayToTheDragLine) {
    map.LeftDown(Band(0), false, sounder);
    EXPECT_TRUE(map.Dragging());
    // Until the pointer reaches another item there is no second end to draw a line to.
    EXPECT_FALSE(map.DragLine().has_value());
    // The result tells whether the drawing has to be renewed.
    EXPECT_TRUE(map.MouseMove(Drum(36), false, sounder));
    EXPECT_FALSE(map.MouseMove(Drum(36), false, sounder));  // the same target: nothing to draw again
    ASSERT_TRUE(map.DragLine().has_value());
    EXPECT_EQ(*map.DragLine(), (DrumMapLine{{344, 382}, {358, 366}}));
    // One of the 25 links is left out while its position is being dragged, so it isn't drawn
    // twice.
    EXPECT_EQ(map.Links().size(), 24u);  // position 0 to 36 is the drag's line now
    EXPECT_TRUE(map.IsHighlighted(map.Positions()[0]));
    EXPECT_TRUE(map.IsHighlighted(map.Drums()[1]));
    EXPECT_FALSE(map.IsHighlighted(map.Drums()[2]));
}

TEST_F(DrumMapTest, RightClickUnlinksOrCancelsTheDrag) {
    EXPECT_TRUE(map.IsComplete());
    // Unlinking stores 0 as the position's note, which makes the map incomplete.
    EXPECT_TRUE(map.RightDown(Band(6)));
    EXPECT_EQ(map.WorkingCopy()[6], 0);
    EXPECT_FALSE(map.IsComplete());
    EXPECT_FALSE(map.RightDown(Drum(42)));  // a label has no link of its own
    // During a drag the right button only ends the drag.
    map.LeftDown(Drum(42), false, sounder);
    map.MouseMove(Band(7), false, sounder);
    EXPECT_TRUE(map.RightDown(Band(7)));
    EXPECT_FALSE(map.Dragging());
    // A right click on band 7 outside a drag would have set it to 0, as it did for band 6.
    EXPECT_EQ(map.WorkingCopy()[7], 42);
    // The left button is still to be released after the cancel, and that release must change
    // nothing.
    map.LeftUp(sounder);
    EXPECT_EQ(map.WorkingCopy()[7], 42);

    // Restores the note removed from position 6, in the working copy as well as in the items.
    map.ResetToDefaults();
    EXPECT_EQ(map.WorkingCopy(), kDrumSetDefaultNotes);
    EXPECT_EQ(map.Positions()[6].note, 38);
    EXPECT_TRUE(map.IsComplete());
    DrumSetBlock stored;
    // Copies the working notes into a drum set block, which is how the caller gets the result.
    map.StoreTo(stored);
    EXPECT_EQ(stored.bytes, kDrumSetDefaultNotes);
}

TEST_F(DrumMapTest, ShiftSoundsWhatThePointerIsOn) {
    map.LeftDown(Drum(36), true, sounder);
    map.MouseMove(Drum(36), true, sounder);   // the same drum goes on sounding
    // The old note is stopped before the new one starts, so the log reads "off 36" and then "on
    // 38".
    map.MouseMove(Band(6), true, sounder);    // position 6 plays 38
    // Note 38 goes on sounding here; it is stopped by the next move, off every item.
    map.MouseMove(Band(6), false, sounder);   // without Shift nothing changes
    map.MouseMove(POINT{230, 5}, true, sounder);  // off every item
    map.MouseMove(Drum(49), true, sounder);
    map.LeftUp(sounder);
    map.LeftUp(sounder);  // nothing sounds any more
    EXPECT_EQ(sounds, (std::vector<std::string>{"on 36", "off 36", "on 38", "off 38", "on 49", "off 49"}));
    // 0 means that nothing is sounding.
    EXPECT_EQ(map.SoundingNote(), 0);

    sounds.clear();
    map.LeftDown(Drum(36), true, sounder);
    // Losing the focus ends the note and the drag together, without waiting for the button's
    // release.
    map.FocusLost(sounder);
    EXPECT_EQ(sounds, (std::vector<std::string>{"on 36", "off 36"}));
    EXPECT_FALSE(map.Dragging());
}

TEST_F(DrumMapTest, SeveralPositionsMayShareADrum) {
    // Position 6 has 38 by default, so after these two drags three positions play the same drum.
    Drag(Drum(38), Band(0));
    Drag(Drum(38), Band(1));
    EXPECT_EQ(map.WorkingCopy()[0], 38);
    EXPECT_EQ(map.WorkingCopy()[1], 38);
    EXPECT_EQ(map.WorkingCopy()[6], 38);
    // Links are counted by position, not by drum, so their number stays 25.
    EXPECT_EQ(map.Links().size(), 25u);
}

}  // namespace
}  // namespace lyr
