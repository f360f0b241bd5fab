// Scores assembled from the parts and measures of others, and a part of
// another score brought into a score part.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "model/clipboard/ClipFormat.h"
#include "model/clipboard/PartAssembly.h"
#include "model/elements/TaggedElements.h"
#include "model/score/VoiceTable.h"
#include "store/parts/PartRearrange.h"
#include "store/parts/VoiceLayout.h"
#include "tests/model/clipboard/ClipFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

// Each test builds the two scores the fixture owns, runs one assembly call and reads the result
// back. Two senses of part meet here: the score part a cursor seeks to, and the parts listed in
// that score part's voice table, one to a staff in these tests.
class PartAssemblyTest : public ClipFixture {
protected:
    // Writes each part's own index into its name, so that a name found in the target later tells
    // which source part it came from. The closing zero is copied along, which NameOf depends on to
    // find the end of the text.
    static void NameParts(ClipScore& score) {
        const CVoiceTable table(score.score->GetRowVoiceTable(0));
        for (int p = 0; p < table.Count(); ++p) {
            const std::string name = "Part " + std::to_string(p);
            std::span<std::uint8_t> entry = table.NameRecord(p);
            fld::SetI16(entry, partentry::kInstrument, partentry::kOwnName);
            std::memcpy(entry.data() + partentry::kName, name.c_str(), name.size() + 1);
        }
    }
    static std::string NameOf(const CVoiceTable& table, int part) {
        return reinterpret_cast<const char*>(table.NameRecord(part).data() + partentry::kName);
    }
    // A stem of `voice` at x on row 0's staff.
    static void VoiceNote(ClipScore& score, int x, int step, int voice) {
        // The note makes the stem, and the voice is set on it afterwards. Every stem whose box,
        // widened by 8 units on the right, takes in x gets the voice, so callers must keep their
        // notes well apart, as with 300, 500 and 700 below.
        score.Note(x, step);
        const std::vector<int> stems = score.OffsetsOf(kTypeStem);
        for (int stem : stems) {
            if (score.View().BoxAt(stem).left <= x && x <= score.View().BoxAt(stem).right + 8) {
                EmfSetStemVoice(score.Block(), score.Record(stem).data(), voice);
            }
        }
    }
};

TEST_F(PartAssemblyTest, TheChosenPartsComeOverNumberedAfreshWithTheirOrigins) {
    source->Build(3, 2);
    NameParts(*source);
    // Page 0, second system, staff 2: only a copy that keeps both the right part and the right
    // system can bring this note to staff 1 of the target's second system.
    ASSERT_TRUE(source->On(0, 1, 2));
    source->Note(300, 130);
    target->Build(1);
    ASSERT_TRUE(source->On(0, 0, 0));
    // Flags by source part: parts 0 and 2 are taken, part 1 is passed over. Origins are indexed by
    // the new part, so entry 0 answers 0 and entry 1 answers 2. The -1 after them must be written
    // by the call, since the array starts out as zeros.
    std::array<int, 36> chosen{1, 0, 1};
    std::array<VoiceMask, 36> drops{};
    std::array<std::int16_t, 36> origin{};
    ASSERT_EQ(EmfAppendPartFromScore(*target->score, *source->score, chosen, 3, drops, origin, false), 1);
    EXPECT_EQ(origin[0], 0);
    EXPECT_EQ(origin[1], 2);
    EXPECT_EQ(origin[2], -1);

    EmfResetCursor(target->data, 0);
    // Two score parts: the one Build made and the appended one at index 1. The answer 1 above
    // means success and is not a count.
    ASSERT_EQ(EmfPartCount(target->data, 0), 2);
    ASSERT_EQ(EmfSeekPart(target->data, 0, 1), kDepthPart);
    const CVoiceTable parts(target->score->GetRowVoiceTable(0));
    ASSERT_EQ(parts.Count(), 2);
    EXPECT_EQ(NameOf(parts, 0), "Part 0");
    EXPECT_EQ(NameOf(parts, 1), "Part 2");
    // Source part 2 has become part 1: the numbers must run without a gap, in the voice table here
    // and in each system's staff table below.
    for (int p = 0; p < 2; ++p) EXPECT_EQ(parts.Staves().PartNumber(p), p);
    ASSERT_EQ(EmfSeekPage(target->data, 0, 0), kDepthPage);
    ASSERT_EQ(EmfSystemCount(target->data, 0), 2);
    for (int system = 0; system < 2; ++system) {
        ASSERT_EQ(EmfSeekSystem(target->data, 0, system), kDepthSystem);
        EXPECT_EQ(EmfStaffCount(target->data, 0), 2) << "system " << system;
        const CStaffTable table(EmfCurrentStaffTable(target->data, 0));
        EXPECT_EQ(table.Count(), 2);
        EXPECT_EQ(table.PartNumber(1), 1);
    }
    ASSERT_EQ(EmfSeekSystem(target->data, 0, 1), kDepthSystem);
    ASSERT_EQ(EmfSeekStaff(target->data, 0, 1), kDepthStaff);
    EXPECT_EQ(target->Steps(), (std::vector<int>{130})) << "part 2's staff of the second system";

    std::array<int, 36> none{};
    EXPECT_EQ(EmfAppendPartFromScore(*target->score, *source->score, none, 3, drops, origin, false), 0);
}

TEST_F(PartAssemblyTest, AVoiceMaskLeavesThatVoiceOutOfThePartsStaves) {
    source->Build(2);
    target->Build(1);
    VoiceNote(*source, 300, 132, 0);
    VoiceNote(*source, 500, 128, 1);
    VoiceNote(*source, 700, 134, 1);
    ASSERT_TRUE(source->On(0, 0, 0));
    std::array<int, 36> chosen{1, 1};
    std::array<VoiceMask, 36> drops{};
    // One flag per voice, where a set flag drops the voice: part 0 loses voice 1, while part 1
    // keeps its zero mask and loses nothing.
    drops[0] = {0, 1, 0, 0};
    std::array<std::int16_t, 36> origin{};
    ASSERT_EQ(EmfAppendPartFromScore(*target->score, *source->score, chosen, 2, drops, origin, false), 1);
    EmfResetCursor(target->data, 0);
    ASSERT_EQ(EmfSeekPart(target->data, 0, 1), kDepthPart);
    ASSERT_EQ(EmfSeekPage(target->data, 0, 0), kDepthPage);
    ASSERT_EQ(EmfSeekSystem(target->data, 0, 0), kDepthSystem);
    ASSERT_EQ(EmfSeekStaff(target->data, 0, 0), kDepthStaff);
    std::vector<int> voices;
    for (int stem : target->OffsetsOf(kTypeStem)) voices.push_back(target->Field(stem, rec::stem::kVoice) & 3);
    // The count alone would also pass on an empty staff, so the steps are compared as well to show
    // that voice 0 came through.
    EXPECT_EQ(std::count(voices.begin(), voices.end(), 1), 0);
    EXPECT_EQ(target->Steps(), (std::vector<int>{132}));
}

// A new score made from another takes over its tables, but its controller
// block is a copy of its own: freeing both scores frees each block once.
TEST_F(PartAssemblyTest, AFreshScoreOwnsItsOwnCopyOfTheSourcesControllerData) {
    source->Build(1);
    MemBlock controller = MemBlock::Alloc(64);
    ASSERT_TRUE(controller);
    controller.Lock();
    std::span<std::uint8_t> data = source->data.Bytes();
    fld::SetHandle(data, layout::data::kCtrlHandle, controller);
    fld::SetHandle(data, layout::data::kCtrlLocked, controller);
    fld::SetU16(data, layout::data::kCtrlSize, 64);
    controller.Bytes()[5] = 42;
    fld::SetU16(data, layout::data::kTempo, 96);

    ASSERT_TRUE(source->On(0, 0, 0));
    std::array<int, 36> chosen{1};
    std::array<VoiceMask, 36> drops{};
    std::array<std::int16_t, 36> origin{};
    // The target is a new edit score without a Build, because the append with true as its last
    // argument fills it as a fresh score. That is why one score part is expected at the end and
    // not two.
    target->score = std::make_unique<CEMFEditScore>(target->header, target->data);
    ASSERT_EQ(EmfAppendPartFromScore(*target->score, *source->score, chosen, 1, drops, origin, true), 1);
    const std::span<std::uint8_t> copied = target->data.Bytes();
    EXPECT_EQ(fld::U16(copied, layout::data::kTempo), 96);
    const MemBlock own = fld::Handle(copied, layout::data::kCtrlHandle);
    ASSERT_TRUE(own);
    // A different handle with the same marker byte shows a copied block; an equal handle would
    // mean one block shared by both scores.
    EXPECT_NE(own, controller);
    EXPECT_EQ(own.Bytes()[5], 42);
    EXPECT_EQ(EmfPartCount(target->data, 0), 1);
    EXPECT_NE(CursorRow(target->data, 3).Handle(kLevelPart), CursorRow(source->data, 3).Handle(kLevelPart));
}

// Each score has one staff here. The target is reached through cursor row 0 and the source through
// row 3, and measures are named by the offsets of their barline records, not by x.
class MeasureCopyTest : public ClipFixture {
protected:
    void SetUp() override {
        ClipFixture::SetUp();
        source->Build(1);
        target->Build(1);
    }
    int Barline(ClipScore& score, int x) {
        const int at = score.Put(kTypeBarl, {static_cast<std::int16_t>(x), 0, static_cast<std::int16_t>(x + 2), 40});
        SetField(score.Record(at), rec::barl::kKind, rec::barl::kSingle);
        return at;
    }
    // Offsets go stale once records are inserted, so the tests read the barlines before the copy
    // and look the copied records up again after it.
    int Copy(int start, int end, int sourceStart, int targetStart, int restLength = 1, int width = 500) {
        ClipScore& s = *source;
        EmfCopyCursor(s.data, 0, 3);
        target->On(0, 0, 0);
        MeasureCopyRequest request;
        request.source = s.score.get();
        request.startOffset = start;
        request.endOffset = end;
        request.sourceStart = sourceStart;
        request.target = target->score.get();
        request.targetStart = targetStart;
        request.measureWidth = width;
        request.restLength = restLength;
        return EmfCopyMeasureBetweenScores(request);
    }
};

TEST_F(MeasureCopyTest, RecordsMoveLeftByTheSignatureBlockTheTargetMeasureLacks) {
    Barline(*source, 500);
    source->Put(kTypeClef, {510, 0, 530, 40});
    source->Put(kTypeTmsg, {535, 0, 555, 40});
    source->Put(kTypeKysg, {560, 0, 590, 40});
    source->Note(620, 132);
    Barline(*source, 900);
    const std::vector<int> bars = source->OffsetsOf(kTypeBarl);
    const int key = source->OffsetsOf(kTypeKysg)[0];
    // 88 runs from the barline's right edge, 502, to the key signature's right edge, 590.
    EXPECT_EQ(EmfSignatureBlockWidth(source->Block(), bars[0]), 88);
    EXPECT_EQ(EmfSignatureBlockWidth(source->Block(), key), 0) << "not a barline";
    const int chordLeft = source->View().BoxAt(source->OffsetsOf(kTypeVrte)[0]).left;

    Barline(*target, 300);
    Barline(*target, 800);
    const int targetStart = target->OffsetsOf(kTypeBarl)[0];
    EXPECT_EQ(EmfSignatureBlockWidth(target->Block(), targetStart), 0) << "a bare barline";
    ASSERT_EQ(Copy(key, bars[1], bars[0], targetStart), 1);
    const std::vector<int> chords = target->OffsetsOf(kTypeVrte);
    ASSERT_EQ(chords.size(), 1u);
    // The chord keeps its distance from the opening barline less the 88 units of signatures: a
    // left edge at 620 would land at 300 + 120 - 88 = 332.
    EXPECT_EQ(target->View().BoxAt(chords[0]).left, 300 + (chordLeft - 500 - 88));
    // The options are one shared object, so a copy that changes them has to put them back, or the
    // next paste would run with the wrong ones.
    EXPECT_EQ(&EmfPasteOptions(), &EmfPasteOptions());
    EXPECT_EQ(EmfPasteOptions().tempo, 1) << "the default options are back";
    // Nothing stays selected on either staff.
    for (ClipScore* score : {source.get(), target.get()}) {
        const StaffStreamView view = score->View(score == source.get() ? 3 : 0);
        for (int at = 0; at >= 0; at = view.NextRecord(at)) EXPECT_EQ(view.Stream()[static_cast<std::size_t>(at) + 5] & 1, 0);
    }
}

TEST_F(MeasureCopyTest, AWholeMeasureRestBecomesAWholeOrAMultiMeasureRest) {
    for (const int length : {1, 3}) {
        source = std::make_unique<ClipScore>();
        target = std::make_unique<ClipScore>();
        source->Build(1);
        target->Build(1);
        Barline(*source, 500);
        source->Rest(700, 1);
        Barline(*source, 900);
        Barline(*target, 300);
        Barline(*target, 800);
        const std::vector<int> bars = source->OffsetsOf(kTypeBarl);
        ASSERT_EQ(Copy(bars[0], bars[1], bars[0], target->OffsetsOf(kTypeBarl)[0], length), 1);
        const std::vector<int> stems = target->OffsetsOf(kTypeStem);
        ASSERT_EQ(stems.size(), 1u) << length;
        // A length of 1 gives the plain duration 2; a length of 3 gives 0x80 | 3 = 131, the high
        // bit with the number of measures below it.
        EXPECT_EQ(target->Field(stems[0], rec::stem::kDuration), length == 1 ? 2 : (0x80 | 3));
        const int chord = target->OffsetsOf(kTypeVrte)[0];
        const CShortRect box = target->View().BoxAt(chord);
        // Kept at its source distance from the barline, the rest would stand near 500. The middle
        // of 300 to 800 is 550, so it must have been centred.
        EXPECT_NEAR((box.left + box.right) / 2, 550, 15) << "in the middle of the measure";
    }
}

// A target measure narrower than the source's: the records close up towards
// its opening barline, in their order, and none passes its closing barline,
// the system's last one included.
TEST_F(MeasureCopyTest, RecordsOfAWiderMeasureCloseUpInsideANarrowerOne) {
    Barline(*source, 100);
    source->Note(300, 130);
    source->Note(500, 132);
    source->Note(760, 134);
    Barline(*source, 800);
    const std::vector<int> bars = source->OffsetsOf(kTypeBarl);
    struct Case {
        int opening, closing;  // the target measure's barlines; 0 for the staff's end
    };
    // The source measure is 700 wide. The first target measure is 200 wide, so the records must
    // move closer together; the second has no closing barline and ends at the staff's right edge.
    for (const Case& c : {Case{300, 500}, Case{2100, 0}}) {
        target = std::make_unique<ClipScore>();
        target->Build(1);
        Barline(*target, c.opening);
        if (c.closing) Barline(*target, c.closing);
        const int staffWidth = ClipScore::kRight - ClipScore::kLeft;
        const int closing = c.closing ? c.closing : staffWidth;
        ASSERT_EQ(Copy(bars[0], bars[1], bars[0], target->OffsetsOf(kTypeBarl)[0], 1, closing - c.opening), 1);
        EXPECT_EQ(target->Steps(), (std::vector<int>{130, 132, 134})) << c.opening << ": every note, in order";
        const std::vector<int> chords = target->OffsetsOf(kTypeVrte);
        ASSERT_EQ(chords.size(), 3u) << c.opening;
        int right = c.opening;
        for (int chord : chords) {
            const CShortRect box = target->View().BoxAt(chord);
            EXPECT_GT(box.left, right) << c.opening << ": after the one before";
            right = box.right;
        }
        EXPECT_LT(right, closing) << c.opening << ": inside the closing barline";
        // The first note keeps its share of the measure: a third of the way in, as in the source.
        const int first = target->View().BoxAt(chords[0]).left - c.opening;
        // In the first case that is 200 * 200 / 700 = 57 units in, give or take 10.
        EXPECT_NEAR(first, (closing - c.opening) * 200 / 700, 10) << c.opening;
    }
}

TEST_F(MeasureCopyTest, ArgumentsOutOfRangeAndAMissingBufferAnswerZero) {
    Barline(*source, 500);
    source->Note(620, 132);
    Barline(*source, 900);
    Barline(*target, 300);
    const std::vector<int> bars = source->OffsetsOf(kTypeBarl);
    const int targetStart = target->OffsetsOf(kTypeBarl)[0];
    EXPECT_EQ(Copy(bars[1], bars[0], bars[0], targetStart), 0) << "the end before the start";
    EXPECT_EQ(Copy(bars[0], bars[1], bars[0], targetStart, 0), 0) << "no rest length";
    // Only the next allocation fails; the count is set back to 0 so that no later one is hit.
    MemFailNextAllocations(1);
    EXPECT_EQ(Copy(bars[0], bars[1], bars[0], targetStart), 0) << "the copy's buffer could not be made";
    MemFailNextAllocations(0);
    EXPECT_EQ(EmfPasteOptions().wholeRests, 1) << "the default options are back";
    EXPECT_TRUE(target->OffsetsOf(kTypeVrte).empty());
    // The same arguments work once memory is there, and the old offsets still hold because no
    // failed call inserted anything.
    EXPECT_EQ(Copy(bars[0], bars[1], bars[0], targetStart), 1);
    EXPECT_EQ(target->OffsetsOf(kTypeVrte).size(), 1u);
}

TEST_F(PartAssemblyTest, APartFromAScoreWithFewerSystemsHasNoStaffInTheSystemsBeyond) {
    target->Build(2, 3);
    source->Build(2, 2);
    NameParts(*source);
    ASSERT_TRUE(source->On(0, 0, 1));
    source->Note(300, 130);
    ASSERT_TRUE(source->On(0, 0, 0));
    ASSERT_TRUE(target->On(0, 0, 0));
    // Source part 1 goes in at place 1, between the target's two parts; the empty mask drops no
    // voice.
    ASSERT_EQ(EmfInsertPartFromScore(*target->score, 0, 1, *source->score, 1, VoiceMask{}, {0, 1, 2, 3}), 1);
    const CVoiceTable parts(target->score->GetRowVoiceTable(0));
    ASSERT_EQ(parts.Count(), 3);
    EXPECT_EQ(NameOf(parts, 1), "Part 1");
    std::vector<int> staves;
    for (int system = 0; system < 3; ++system) {
        ASSERT_TRUE(target->On(0, system, 0));
        staves.push_back(EmfStaffCount(target->data, 0));
    }
    // The source has two systems, so the first two gain a staff, 2 + 1 = 3, and the third keeps
    // its 2.
    EXPECT_EQ(staves, (std::vector<int>{3, 3, 2}));
    ASSERT_TRUE(target->On(0, 0, 1));
    EXPECT_EQ(target->Steps(), (std::vector<int>{130}));
    EXPECT_EQ(CStaffTable(EmfCurrentStaffTable(target->data, 0)).PartNumber(1), 1);
    EXPECT_EQ(CStaffTable(EmfCurrentStaffTable(target->data, 0)).PartNumber(2), 2) << "the part after it moved up";
}

TEST_F(PartAssemblyTest, TextStylesAreRemappedWithinTheMap) {
    source->Build(1, 2);
    for (int system = 0; system < 2; ++system) {
        ASSERT_TRUE(source->On(0, system, 0));
        for (const int style : {1, 3}) {
            // -1 stands for no record yet; InsertText makes it. The x of 100 or 300 puts style 1
            // left of style 3, the order in which the styles are compared below.
            CTextElement text(source->score.get(), 0, -1);
            const CShortRect rect = source->StaffRect();
            const int x = 100 * style;
            ASSERT_GT(text.InsertText(RECT{rect.left + x, rect.top - 30, rect.left + x + 40, rect.top - 10}, "t"), 0);
            text.SetStyle(style);
        }
    }
    // Indexed by the old style: 1 becomes 4. The entries run from 0 to 2, so style 3 has none and
    // stays 3.
    const std::array<int, 3> map{0, 4, 2};
    ASSERT_EQ(EmfRemapTextStylesInPart(*source->score, 1, 0, map), 1);
    for (int system = 0; system < 2; ++system) {
        ASSERT_TRUE(source->On(0, system, 0));
        std::vector<int> styles;
        for (int at : source->OffsetsOf(kTypeText)) styles.push_back(CTextElement(source->score.get(), 0, at).GetStyleIndex(false));
        EXPECT_EQ(styles, (std::vector<int>{4, 3})) << "style 3 lies beyond the map";
    }
}

}  // namespace
}  // namespace lyr::test
