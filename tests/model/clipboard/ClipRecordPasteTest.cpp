// Selected records copied from one score and pasted into another.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/clipboard/ClipCopy.h"
#include "model/clipboard/ClipFormat.h"
#include "model/clipboard/ClipPaste.h"
#include "model/clipboard/PasteHooks.h"
#include "model/elements/ChordElements.h"
#include "model/elements/TaggedElements.h"
#include "model/score/DocumentSettings.h"
#include "store/edits/ClefRecords.h"
#include "store/edits/RecordsAtPoint.h"
#include "tests/model/clipboard/ClipFixture.h"

namespace lyr::test {
namespace {

using namespace layout;
using namespace clip;

class ClipRecordPasteTest : public ClipFixture {
protected:
    std::vector<std::uint8_t> CopyStaff() {
        source->SelectStaff();
        std::vector<std::uint8_t> bytes;
        EmfCopySelection(*source->score, bytes);
        return bytes;
    }
    // Pastes at staff-relative x of the target's staff `staff`, at its middle.
    int PasteAt(std::vector<std::uint8_t> bytes, int x, int staff = 0, int* needsRelayout = nullptr) {
        target->On(0, 0, staff);
        const CShortRect rect = target->StaffRect();
        ClipPasteRequest request;
        request.point = PackStaffPoint(rect.left + x, (rect.top + rect.bottom) / 2);
        const int kind = EmfPasteClipData(*target->score, bytes, request, needsRelayout);
        target->On(0, 0, staff);
        return kind;
    }
};

TEST_F(ClipRecordPasteTest, NotesRestsAndTextsArriveWithTheirStylesMerged) {
    source->Build(1);
    target->Build(1);
    source->Note(200, 132);
    source->Note(200, 136);
    source->Rest(400);
    source->Note(600, 130, 5);
    TextStyle bold = source->score->TextStyles().GetAt(0);
    bold.SetName("Bold words");
    const int style = source->score->TextStyles().Add(bold);
    CTextElement text(source->score.get(), 0, -1);
    const CShortRect rect = source->StaffRect();
    ASSERT_GT(text.InsertText(RECT{rect.left + 300, rect.top - 30, rect.left + 360, rect.top - 10}, "dolce"), 0);
    text.SetStyle(style);
    const std::vector<std::uint8_t> bytes = CopyStaff();

    ASSERT_EQ(PasteAt(bytes, 1000), kKindRecords);
    EXPECT_EQ(target->Steps(), source->Steps());
    auto durations = [](const ClipScore& score) {
        std::vector<int> codes;
        for (int stem : score.OffsetsOf(kTypeStem)) codes.push_back(score.Field(stem, rec::stem::kDuration));
        return codes;
    };
    EXPECT_EQ(durations(*target), durations(*source));
    EXPECT_EQ(target->OffsetsOf(kTypeVrte).size(), source->OffsetsOf(kTypeVrte).size());
    const std::vector<int> chords = target->OffsetsOf(kTypeVrte);
    ASSERT_EQ(chords.size(), 3u);
    EXPECT_GE(target->View().BoxAt(chords[0]).left, 990);
    // The style was new to the target: it was added and the text points at it.
    ASSERT_EQ(target->score->TextStyles().GetSize(), 6);
    EXPECT_EQ(target->score->TextStyles().GetAt(5).Name(), "Bold words");
    const std::vector<int> texts = target->OffsetsOf(kTypeText);
    ASSERT_EQ(texts.size(), 1u);
    CTextElement pasted(target->score.get(), 0, texts[0]);
    EXPECT_STREQ(pasted.GetText(), "dolce");
    EXPECT_EQ(pasted.GetStyleIndex(false), 5);
    // Nothing is left selected or marked.
    const StaffStreamView view = target->View();
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        EXPECT_EQ(target->Record(at)[5] & rec::hdr::kRecordSelected, 0) << "record at " << at;
        if (view.TypeAt(at) == kTypeVrte) {
            EXPECT_EQ(target->Field(at, rec::vrte::kPasteMarks), 0);
        }
    }
}

}  // namespace
}  // namespace lyr::test
