// The Overlap Notes option of the Options menu reaches the chord layout
// through the element-layout hooks notation editing installs.
#include <gtest/gtest.h>

#include "model/elements/ChordElements.h"
#include "model/score/DocumentOptions.h"
#include "model/score/DocumentSettings.h"
#include "notation/edit/EditingHooks.h"
#include "store/records/Rect16.h"
#include "tests/model/support/HandleFixture.h"

namespace lyr {
namespace {

// Lays out a chord of two voices that share the same steps and measures how far apart the layout
// puts their stems, once with the overlap option off and once with it on. SetOption changes the
// option bit in the document settings, and LaidOutDistance builds the chord's records, runs the
// layout and returns the distance. The settings outlive a test, so SetUp saves the word and
// TearDown writes it back.
class OverlapNotesLayoutTest : public test::OneStaffFixture {
protected:
    void SetUp() override {
        OneStaffFixture::SetUp();
        m_saved = DocumentSettings().Word(docoption::kPlaybackWord);
    }
    void TearDown() override {
        DocumentSettings().SetWord(docoption::kPlaybackWord, m_saved);
        OneStaffFixture::TearDown();
    }
    void SetOption(bool on) {
        const std::uint16_t word = DocumentSettings().Word(docoption::kPlaybackWord);
        // One bit of the word is set or cleared, and the other options packed into it keep their
        // values.
        DocumentSettings().SetWord(docoption::kPlaybackWord,
                                   static_cast<std::uint16_t>(on ? word | docoption::kOverlapNotes
                                                                 : word & ~docoption::kOverlapNotes));
    }
    // A chord at `left` of two voices on the same two steps, the first stem down, the second up.
    // The x distance of the two stems after the layout.
    int LaidOutDistance(int left) {
        const int chord = Put(kTypeVrte, left, left + 40);
        Set(chord, rec::vrte::kStemCount, 2);
        int stems[2];
        for (int n = 0; n < 2; ++n) {
            stems[n] = Put(kTypeStem, left, left + 12);
            Set(stems[n], rec::stem::kDuration, 4);
            Set(stems[n], rec::stem::kVoice, n);
            // Each stem gets two heads in its upper bits, 2 << 4 = 32, matching the two note
            // records put after it.
            Set(stems[n], rec::stem::kStemBits, 2 << 4 | (n ? rec::stem::kStemUp : rec::stem::kStemDown));
            // Both stems start on the same box, so a distance found afterwards comes from the
            // layout.
            WriteRect16(Record(stems[n]), rec::hdr::kBoxOffset, CShortRect{static_cast<std::int16_t>(left), -20,
                                                                           static_cast<std::int16_t>(left + 12), 60});
            for (const int step : {132, 130}) {
                const int note = Put(kTypeNote);
                Set(note, rec::note::kStep, step);
                Set(note, rec::note::kHead, n ? rec::note::kHeadRight : 0);
            }
        }
        CVrteElement handle(score.get(), 0, chord);
        EXPECT_TRUE(handle.LayoutVoiceStems(0, 132));
        return RecordBox(Record(stems[1])).left - RecordBox(Record(stems[0])).left;
    }

    ScopedHook<ElementLayoutHooks> editing{ElementLayoutSlot(), &EditingElementLayoutHooks()};

private:
    std::uint16_t m_saved = 0;
};

TEST_F(OverlapNotesLayoutTest, WithTheOptionOnTwoVoicesShareTheirHeadsColumn) {
    SetOption(false);
    // Each chord is built after its option is set, 200 apart on the one staff, so neither is laid
    // out twice.
    const int apart = LaidOutDistance(100);
    SetOption(true);
    const int shared = LaidOutDistance(300);
    EXPECT_GT(apart, 0) << "the second voice stands right of the first";
    EXPECT_LT(shared, apart);
}

}  // namespace
}  // namespace lyr
