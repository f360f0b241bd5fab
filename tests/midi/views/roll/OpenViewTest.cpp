// A new piano-roll window the document opens on a track shows the track's
// notes with four keys to spare below and above.

#include <gtest/gtest.h>

#include "midi/document/MidiDocumentSeams.h"
#include "tests/midi/views/roll/RollFixture.h"

namespace lyr::test {
namespace {

class OpenViewTest : public RollFixture {
protected:
    RollSeams seams;
    ScopedMidiDocumentSeams install{&seams};
};

TEST_F(OpenViewTest, ATrackWithNotesFrom60To64ShowsKeys56To68) {
    ASSERT_NE(OpenRoll(2), nullptr);
    for (int key = 60; key <= 64; ++key) AddNote(2, (key - 60) * 96, (key - 59) * 96, static_cast<std::uint8_t>(key));
    ASSERT_TRUE(doc->OpenView(1, 2, m_pRoll));
    auto* opened = dynamic_cast<CMidView*>(doc->GetViews().back());
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(opened, view);
    EXPECT_EQ(doc->FindView(1, 2), opened);
    EXPECT_EQ(opened->m_track, 2);
    opened->GetParentFrame()->GetWidget()->resize(700, 460);
    Settle();
    // The notes area runs from the bottom of key 56's row to the top of key 68's.
    const RECT notes = opened->NotesCell();
    CCoordMap& map = opened->GetMappedDC();
    const std::int32_t bottom = map.DPtoLPY(notes.bottom);
    const std::int32_t top = map.DPtoLPY(notes.top);
    const std::int32_t pixel = std::abs(map.DPtoLPHeight(1));
    opened->ReleaseMappedDC(map);
    EXPECT_NEAR(bottom, (56 - 60) * kKeyRowHeight, 2 * pixel);
    EXPECT_NEAR(top, (68 + 1 - 60) * kKeyRowHeight, 2 * pixel);
}

}  // namespace
}  // namespace lyr::test
