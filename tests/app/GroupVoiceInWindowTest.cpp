// A voice click on a stem in a new score's window over the program's hooks:
// the stem takes the voice of the Voice button and the other stem of its
// chord, which sounded in that voice, takes the clicked stem's old one.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/palettes/PaletteManager.h"
#include "model/elements/ScoreElement.h"
#include "model/score/EditModeBits.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/NotesAtPoint.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "tests/app/ProgramScoreWindow.h"

namespace lyr::test {
namespace {

class GroupVoiceInWindowTest : public ProgramScoreWindow {
protected:
    std::vector<int> Stems() {
        OnStaff(0);
        const StaffStreamView stream = EmfStaffStreamView(Score().GetData(), 0);
        std::vector<int> stems;
        for (int at = 0; at >= 0; at = stream.NextRecord(at)) {
            if (stream.TagAt(at) == tag::kStem) stems.push_back(at);
        }
        return stems;
    }
    std::uint8_t* Stem(int at) { return EmfStaffRecords(Score().GetData(), 0) + at; }
};

TEST_F(GroupVoiceInWindowTest, AVoiceClickOnAStemSwapsItWithTheStemOfItsChordInThatVoice) {
    const RECT staff = OnStaff(0);
    const int spacing = (staff.bottom - staff.top) / 4;
    const ScoreData data = Score().GetData();
    // One chord: a down stem in the bottom space (voice 1), an up stem in the top space (voice 2).
    for (const auto& [y, bits] : {std::pair{7 * spacing / 2, rec::stem::kStemDown | rec::stem::kOwnFlags},
                                  std::pair{spacing / 2, rec::stem::kStemUp | rec::stem::kOwnFlags}}) {
        OnStaff(0);
        ASSERT_NE(EmfPutNoteAtPoint(data, PackStaffPoint(staff.left + 300, staff.top + y), 4, 0, bits, 1, 0,
                                    kPlaceByPitch, 0) & 0xFFFF,
                  0xFFFF);
    }
    std::vector<int> stems = Stems();
    ASSERT_EQ(stems.size(), 2u);
    for (int at : stems) {
        const int voice = (Stem(at)[18] & rec::stem::kStemUp) ? 1 : 0;
        EmfSetStemVoice(EmfCurrentStaffBlock(data, 0), Stem(at), voice | rec::stem::kExplicitVoice);
    }
    const int down = (Stem(stems[0])[18] & rec::stem::kStemDown) ? stems[0] : stems[1];
    const int up = down == stems[0] ? stems[1] : stems[0];
    const RECT box = RecordBoxRect(Stem(down));
    const POINT page{staff.left + (box.left + box.right) / 2, staff.top + (box.top + box.bottom) / 2};

    // Voice mode, the Voice 2 button.
    PaletteManager().SetToolBits(editmode::kClassMask, editmode::kVoice);
    Score().m_nVoiceButton = 2;
    view->ScrollToPosition(POINT{view->Zoom().Scale(page.x) - 300, view->Zoom().Scale(page.y) - 200});
    const POINT scroll = view->GetPixelScrollPos();
    const POINT at{view->Zoom().Scale(page.x) - scroll.x, view->Zoom().Scale(page.y) - scroll.y};
    view->OnMouseMove(0, at);
    view->OnLButtonDown(MK_LBUTTON, at);
    view->OnLButtonUp(0, at);
    QCoreApplication::processEvents();

    OnStaff(0);
    EXPECT_EQ(Stem(down)[19], 1 | rec::stem::kExplicitVoice) << "the stem clicked";
    EXPECT_EQ(Stem(up)[19], 0 | rec::stem::kExplicitVoice) << "the stem that was in voice 2";
}

}  // namespace
}  // namespace lyr::test
