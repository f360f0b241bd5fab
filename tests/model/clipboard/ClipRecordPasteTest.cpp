// Selected records copied from one score and pasted into another.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "model/clipboard/ClipCopy.h"
#include "model/clipboard/ClipFormat.h"
#include "model/clipboard/ClipPaste.h"
#include "model/clipboard/PasteHooks.h"
#include "model/elements/ArpeggioElement.h"
#include "model/elements/ChordElements.h"
#include "model/elements/ElementGroups.h"
#include "model/elements/TaggedElements.h"
#include "model/score/DocumentSettings.h"
#include "store/edits/ClefRecords.h"
#include "store/edits/RecordsAtPoint.h"
#include "store/edits/TupletRecords.h"
#include "store/edits/NotesAtPoint.h"
#include "store/records/StaffStream.h"
#include "store/edits/GraceChords.h"
#include "store/edits/MarksAtPoint.h"
#include "tests/model/clipboard/ClipFixture.h"
#include "tests/support/RecordingProgress.h"

namespace lyr::test {
namespace {

using namespace layout;
using namespace clip;

// Each test fills the source, copies from it and pastes into the target. Both are held by pointer
// in the fixture, so a test that runs several rounds can replace them with fresh scores.
class ClipRecordPasteTest : public ClipFixture {
protected:
    // Selects everything on the staff under the source's cursor and copies all that is selected
    // then. Staves selected earlier go along, which the tests with several chunks rely on, and the
    // selection remains afterwards.
    std::vector<std::uint8_t> CopyStaff() {
        source->SelectStaff();
        std::vector<std::uint8_t> bytes;
        EmfCopySelection(*source->score, bytes);
        return bytes;
    }
    // Pastes at staff-relative x of the target's staff `staff`, at its middle.
    int PasteAt(std::vector<std::uint8_t> bytes, int x, int staff = 0, int* needsRelayout = nullptr) {
        // The staff's rectangle is read through the cursor, so the cursor is placed before it. The
        // paste may move the cursor, so it is placed again afterwards and the test reads the staff
        // it named.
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
    // A note at the x of an existing chord joins it, so these four calls make three chord
    // elements: two notes at 200, a rest at 400 and a note at 600. A rest counts as such an
    // element too.
    source->Note(200, 136);
    source->Rest(400);
    source->Note(600, 130, 5);
    // The new style is a copy of style 0 with another name, so the name is what tells it from the
    // styles the target has already.
    TextStyle bold = source->score->TextStyles().GetAt(0);
    bold.SetName("Bold words");
    const int style = source->score->TextStyles().Add(bold);
    // The handle starts with offset -1, without a record. InsertText makes the record, so the
    // style can be set only after it.
    CTextElement text(source->score.get(), 0, -1);
    const CShortRect rect = source->StaffRect();
    ASSERT_GT(text.InsertText(RECT{rect.left + 300, rect.top - 30, rect.left + 360, rect.top - 10}, "dolce"), 0);
    text.SetStyle(style);
    const std::vector<std::uint8_t> bytes = CopyStaff();

    ASSERT_EQ(PasteAt(bytes, 1000), kKindRecords);
    EXPECT_EQ(target->Steps(), source->Steps());
    // Durations are read in stream order, so comparing the two lists checks the order of the
    // chords as well as their values.
    auto durations = [](const ClipScore& score) {
        std::vector<int> codes;
        for (int stem : score.OffsetsOf(kTypeStem)) codes.push_back(score.Field(stem, rec::stem::kDuration));
        return codes;
    };
    EXPECT_EQ(durations(*target), durations(*source));
    EXPECT_EQ(target->OffsetsOf(kTypeVrte).size(), source->OffsetsOf(kTypeVrte).size());
    const std::vector<int> chords = target->OffsetsOf(kTypeVrte);
    ASSERT_EQ(chords.size(), 3u);
    // Boxes are relative to the staff, as the paste position is. The limit leaves 10 units for a
    // chord box that begins a little left of the point.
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
    // Walks every record in the stream, not just the elements, until NextRecord turns negative.
    // The selected bit is in byte 5 of the record; chord records also carry paste marks, which
    // must be cleared when the paste is done.
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        EXPECT_EQ(target->Record(at)[5] & rec::hdr::kRecordSelected, 0) << "record at " << at;
        if (view.TypeAt(at) == kTypeVrte) {
            EXPECT_EQ(target->Field(at, rec::vrte::kPasteMarks), 0);
        }
    }
}

// Records copied from a staff 40 high onto one 60 high: their vertical
// values grow by 1.5, truncated.
TEST_F(ClipRecordPasteTest, AChunkFromALowerStaffIsScaledToTheTargetsHeight) {
    source->Build(1);
    target->Build(1, 1, 60);
    source->Note(200, 132);
    const int dynamic = source->Put(kTypeDyns, {300, -7, 320, 45});
    SetField(source->Record(dynamic), rec::dyns::kKind, 3);
    const std::vector<std::uint8_t> bytes = CopyStaff();
    ASSERT_EQ(PasteAt(bytes, 500), kKindRecords);
    EXPECT_EQ(target->Steps(), source->Steps()) << "steps are the staff's own measure";
    const std::vector<int> dynamics = target->OffsetsOf(kTypeDyns);
    ASSERT_EQ(dynamics.size(), 1u);
    const CShortRect box = target->View().BoxAt(dynamics[0]);
    // The factor is 60/40: -7 becomes -10.5 and 45 becomes 67.5. Both are cut toward zero, to -10
    // and 67; rounding down would give -11 for the top.
    EXPECT_EQ(box.top, -10);
    EXPECT_EQ(box.bottom, 67);
}

class RecordingRepitcher : public ClefRepitcher {
public:
    // Notes down the arguments and leaves the score alone, so the test sees whether and how the
    // repitcher is called, not what it does to the notes.
    void Run(CEMFScore*, int sourceClef, int sourceKey, int adjust, int selection, int keepKey, int fold) override {
        calls.push_back({sourceClef, sourceKey, adjust, selection, keepKey, fold});
    }
    std::vector<std::array<int, 6>> calls;
};

TEST_F(ClipRecordPasteTest, NotesAreRespelledOnlyBetweenClefFamiliesThatMoveThem) {
    struct Case {
        int from, to;
        bool repitched;
    };
    // The first nine pairs must call the repitcher, the last three must not: 2 onto 4, 1 onto 1
    // and 8 onto 2.
    const Case cases[] = {{1, 2, true}, {2, 1, true}, {6, 8, true}, {8, 6, true}, {7, 9, true}, {9, 7, true},
                          {1, 3, true}, {4, 1, true}, {7, 5, true}, {2, 4, false}, {1, 1, false}, {8, 2, false}};
    for (const Case& c : cases) {
        // New scores for each pair, so no clef or chord of an earlier round can take part in the
        // next.
        source = std::make_unique<ClipScore>();
        target = std::make_unique<ClipScore>();
        source->Build(1);
        target->Build(1);
        // The low word of the result is 0xFFFF when nothing was inserted. Both clefs stand 10
        // units into the staff, ahead of the chord at 300 and the paste point at 600, so they
        // apply there.
        ASSERT_NE(EmfInsertClef(source->data, PackStaffPoint(ClipScore::kLeft + 10, source->StaffRect().top), c.from) & 0xFFFF, 0xFFFF);
        ASSERT_NE(EmfInsertClef(target->data, PackStaffPoint(ClipScore::kLeft + 10, target->StaffRect().top), c.to) & 0xFFFF, 0xFFFF);
        source->On(0, 0, 0);
        const int chord = source->Note(300, 132);
        // Selects from the chord's offset on instead of the whole staff, which keeps the source's
        // clef in front of it out of the copy.
        EmfSelectStaffRange(source->Block(), chord, chord + 77, nullptr, 0, 1);
        std::vector<std::uint8_t> bytes;
        ASSERT_GT(EmfCopySelection(*source->score, bytes), 0);
        RecordingRepitcher repitcher;
        // The hook is removed at the end of each round. The repitcher is declared before it and so
        // outlives it.
        const ScopedHook<ClefRepitcher> install(ClefRepitcherSlot(), &repitcher);
        ASSERT_EQ(PasteAt(bytes, 600), kKindRecords);
        EXPECT_EQ(repitcher.calls.size(), c.repitched ? 1u : 0u) << c.from << " onto " << c.to;
        if (c.repitched && !repitcher.calls.empty()) {
            // The call is told the source's clef and key; the target's clef is not among the
            // arguments.
            EXPECT_EQ(repitcher.calls[0], (std::array<int, 6>{c.from, 0, 1, 1, 1, 0}));
        }
    }
}

// Near the staff's end, a record whose left edge lies past it is dropped, and
// one whose right edge does, unless it may run on (trills, hairpins, lines, texts).
TEST_F(ClipRecordPasteTest, RecordsPastTheRightEdgeAreDroppedByTheirTag) {
    source->Build(1);
    target->Build(1);
    // Makes a dynamic from staff-relative edges, so the numbers below can be compared directly
    // with the paste position.
    auto dynamic = [&](int left, int right) {
        const int at = source->Put(kTypeDyns, {static_cast<std::int16_t>(left), -20, static_cast<std::int16_t>(right), -5});
        SetField(source->Record(at), rec::dyns::kKind, 2);
    };
    auto text = [&](int left, int right, const char* words) {
        CTextElement handle(source->score.get(), 0, -1);
        const CShortRect rect = source->StaffRect();
        handle.InsertText(RECT{rect.left + left, rect.top - 40, rect.left + right, rect.top - 20}, words);
    };
    // This is the leftmost record, so it lands on the paste point and the others move by the same
    // 2200 units: 145 goes to 2345, 200 to 2400.
    dynamic(100, 110);  // lands at 2300..2310: inside
    text(120, 400, "runs on");   // 2320..2600: a text may overhang
    dynamic(145, 160);  // 2345..2360: its right edge is past 2350
    dynamic(200, 210);  // 2400..: its left edge is past the end
    text(300, 320, "too far");   // left edge past the end: dropped, text or not
    const std::vector<std::uint8_t> bytes = CopyStaff();
    ASSERT_EQ(PasteAt(bytes, 2300), kKindRecords);
    // Of three dynamics one remains, and its exact left edge of 2300 confirms the shift the cases
    // are built on.
    std::vector<int> lefts;
    for (int at : target->OffsetsOf(kTypeDyns)) lefts.push_back(target->View().BoxAt(at).left);
    EXPECT_EQ(lefts, (std::vector<int>{2300}));
    const std::vector<int> texts = target->OffsetsOf(kTypeText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_STREQ(CTextElement(target->score.get(), 0, texts[0]).GetText(), "runs on");
}

TEST_F(ClipRecordPasteTest, ANoteOfTheStaffAboveIsDroppedOnTheFirstStaffAndKeptBelowIt) {
    source->Build(2);
    target->Build(2);
    ASSERT_TRUE(source->On(0, 0, 1));
    source->Note(300, 132);
    source->Note(300, 124);
    const std::vector<int> notes = source->OffsetsOf(kTypeNote);
    ASSERT_EQ(notes.size(), 2u);
    // Just the flag in the note is set here. The counts checked below belong to the target's
    // staves and have to be written by the paste.
    SetField(source->Record(notes[0]), rec::note::kHead, source->Field(notes[0], rec::note::kHead) | rec::note::kOnStaffAbove);
    const std::vector<std::uint8_t> bytes = CopyStaff();
    // The same bytes are pasted twice. On staff 0 the flagged note has no staff to stand on and is
    // lost, leaving one of two; on staff 1 both stay.
    ASSERT_EQ(PasteAt(bytes, 600, 0), kKindRecords);
    EXPECT_EQ(target->OffsetsOf(kTypeNote).size(), 1u) << "nothing is above the first staff";
    ASSERT_EQ(PasteAt(bytes, 900, 1), kKindRecords);
    EXPECT_EQ(target->OffsetsOf(kTypeNote).size(), 2u);
    EXPECT_EQ(fld::U16(target->Block(), staff::kNotesFromAbove), 0);
    // PasteAt left the cursor on staff 1, so it has to move up to read the count of the staff that
    // shows the note.
    ASSERT_TRUE(target->On(0, 0, 0));
    EXPECT_EQ(fld::U16(target->Block(), staff::kNotesFromBelow), 1) << "the staff above counts the note written on it";
}

class RecordingPasteEdits : public PasteEditHooks {
public:
    // Keeps the marks of each request and makes no tie, so the list holds one entry per tie the
    // paste asked for.
    int InsertTieAtPoint(ScoreData, std::int32_t, int marks) override {
        ties.push_back(marks);
        return -1;
    }
    std::vector<int> ties;
};

TEST_F(ClipRecordPasteTest, ATieWithinOnePastedChordIsNotMadeAgain) {
    source->Build(1);
    target->Build(1);
    source->Note(200, 132);
    source->Note(200, 124);
    source->Note(400, 132);
    // Puts one end of a tie behind a note. The insertion is not told which score it works on, so
    // the source is made the current one first. Both ends get link id 77, which makes them a pair.
    auto tie = [&](int note, int type) {
        SetCurrentScore(source->header);
        const int at = EmfInsertAfterNote(note, TypeSize(type), type);
        ASSERT_NE(at, 0xFFFF);
        SetField(source->Record(at), rec::curve::kLinkId, 77);
    };
    // One tie within the first chord, from its first stem to its second.
    std::vector<int> notes = source->OffsetsOf(kTypeNote);
    tie(notes[0], kTypeTieb);
    // The insertion moved the records behind it, so the old offsets no longer hold and the notes
    // are looked up again.
    notes = source->OffsetsOf(kTypeNote);
    tie(notes[1], kTypeTieEnd);
    std::vector<std::uint8_t> bytes = CopyStaff();
    RecordingPasteEdits edits;
    const ScopedHook<PasteEditHooks> install(PasteEditSlot(), &edits);
    ASSERT_EQ(PasteAt(bytes, 800), kKindRecords);
    EXPECT_TRUE(edits.ties.empty());

    // Moved to the next chord it is a tie between two chords: made again from its start.
    const std::vector<int> ends = source->OffsetsOf(kTypeTieEnd);
    ASSERT_EQ(ends.size(), 1u);
    // The deletion works on the current record, so the cursor is set to the tie's end first. The
    // offsets of the notes are stale after it and are fetched anew.
    CursorRow(source->data, 0).SetCurrentRecord(ends[0]);
    ASSERT_NE(EmfDeleteRecordBytes(source->data, 0, TypeSize(kTypeTieEnd)), nullptr);
    notes = source->OffsetsOf(kTypeNote);
    // The third note is the one at 400, the sole note of the second chord, so the pair now joins
    // two chords.
    tie(notes[2], kTypeTieEnd);
    bytes = CopyStaff();
    ASSERT_EQ(PasteAt(bytes, 1500), kKindRecords);
    // One entry for two copied ends: the request comes from the begin and the end adds none. The
    // first paste left the list empty, so the entry belongs to the second.
    EXPECT_EQ(edits.ties, (std::vector<int>{16}));
}

TEST_F(ClipRecordPasteTest, ChordsKeepTheirLyricsOnlyWhenTheDocumentSaysSo) {
    // Both settings run on fresh scores, so each round finds exactly one chord in the target.
    for (const bool keep : {true, false}) {
        source = std::make_unique<ClipScore>();
        target = std::make_unique<ClipScore>();
        source->Build(1);
        target->Build(1);
        const int chord = source->Note(200, 132);
        CVrteElement(source->score.get(), 0, chord).SetLyric("la");
        const std::vector<std::uint8_t> bytes = CopyStaff();
        // The option word outlives the test, so its old value is restored once the paste has read
        // it.
        const std::uint16_t saved = DocumentOptionFlags();
        DocumentOptionFlags() = keep ? kOptionPasteLyrics : 0;
        ASSERT_EQ(PasteAt(bytes, 600), kKindRecords);
        DocumentOptionFlags() = saved;
        const std::vector<int> chords = target->OffsetsOf(kTypeVrte);
        ASSERT_EQ(chords.size(), 1u);
        const char* lyric = CVrteElement(target->score.get(), 0, chords[0]).GetLyric();
        if (keep) {
            EXPECT_STREQ(lyric, "la");
        } else {
            EXPECT_EQ(lyric, nullptr);
        }
    }
}

// More tuplets than a fixed list held, each with an id of its own: none may
// take the id the counter handed out last, which the target's own tuplet has.
TEST_F(ClipRecordPasteTest, EveryPastedTupletGetsAFreshIdHoweverManyThereAre) {
    source->Build(1);
    target->Build(1);
    constexpr int kTuplets = 51;
    // Two notes per tuplet, 20 units apart, make 102 notes from 40 to 2060. Pasted near 30, they
    // end well before the target's own notes at 2300 and 2320.
    for (int i = 0; i < 2 * kTuplets; ++i) source->Note(40 + 20 * i, 130 + i % 4);
    const CShortRect rect = source->StaffRect();
    for (int t = 0; t < kTuplets; ++t) {
        // Each rectangle is 32 wide and starts 6 before its first note, so it takes in two notes
        // and no third: for t = 0 it runs from 34 to 66, around the notes at 40 and 60, short of
        // the one at 80.
        const auto x0 = static_cast<std::int16_t>(rect.left + 40 + 40 * t - 6);
        const CShortRect over{x0, static_cast<std::int16_t>(rect.top + 60), static_cast<std::int16_t>(x0 + 32),
                              static_cast<std::int16_t>(rect.top - 20)};
        ASSERT_NE(EmfMakeTupletInRect(source->data, over, 2, 3) & 0xFFFF, 0xFFFF) << t;
    }
    const std::vector<std::uint8_t> bytes = CopyStaff();
    // The target's tuplet is made after all of the source's, so that its id is the latest one
    // given out. Made earlier, it would not test the clash described above.
    target->Note(2300, 132);
    target->Note(2320, 132);
    const CShortRect own = target->StaffRect();
    ASSERT_NE(EmfMakeTupletInRect(target->data, CShortRect{static_cast<std::int16_t>(own.left + 2290), static_cast<std::int16_t>(own.top + 60),
                                                           static_cast<std::int16_t>(own.left + 2330), static_cast<std::int16_t>(own.top - 20)},
                                  2, 3) & 0xFFFF,
              0xFFFF);
    ASSERT_EQ(PasteAt(bytes, 30), kKindRecords);

    std::set<int> ids;
    const std::vector<int> firsts = target->OffsetsOf(kTypeTupl);
    // Each tuplet of two has one first record and one member record, so both lists have 51 pasted
    // entries and the target's own.
    ASSERT_EQ(firsts.size(), static_cast<std::size_t>(kTuplets + 1));
    for (int at : firsts) {
        ids.insert(target->Field(at, rec::tupl::kTupletId));
        EXPECT_EQ(target->Field(at, rec::tupl::kMemberCount), 2);
    }
    EXPECT_EQ(ids.size(), firsts.size()) << "no two tuplets share an id";
    const std::vector<int> members = target->OffsetsOf(kTypeTupMember);
    ASSERT_EQ(members.size(), static_cast<std::size_t>(kTuplets + 1));
    // A member must carry the new id of its tuplet; one still holding its old id would find no
    // first record in the set, or the wrong one.
    for (int at : members) {
        EXPECT_EQ(ids.count(target->Field(at, rec::tupMember::kTupletId)), 1u);
        EXPECT_EQ(target->Field(at, rec::tupMember::kMemberCount), 2);
    }
}

// The replacing form: the copy's width measured, then the records under it
// deleted on as many staves as the copy has chunks.
TEST_F(ClipRecordPasteTest, TheAreaAPasteWillTakeIsMeasuredAndCleared) {
    source->Build(2);
    target->Build(2);
    source->Note(200, 132);
    source->Note(400, 130);
    ASSERT_TRUE(source->On(0, 0, 1));
    source->Note(300, 128);
    // The lower staff is selected here and CopyStaff selects the upper one as well, so the clip
    // holds two chunks.
    source->SelectStaff();
    ASSERT_TRUE(source->On(0, 0, 0));
    const std::vector<std::uint8_t> bytes = CopyStaff();
    const std::size_t styles = 2 + kStyleSize * 5;
    int staves = 0, width = 0;
    // The extent is read from the part behind the style table, so the two-byte count and the five
    // styles are skipped.
    EmfClipSelectionExtent(std::span<const std::uint8_t>(bytes).subspan(styles), staves, width);
    EXPECT_EQ(staves, 2);
    const int left = source->View().BoxAt(source->OffsetsOf(kTypeVrte)[0]).left;
    // The width runs from the left edge of the first chord to the right edge of the last. The
    // lower staff's chord at 300 lies between those at 200 and 400 and does not widen it.
    EXPECT_EQ(width, source->View().BoxAt(source->OffsetsOf(kTypeVrte)[1]).right - left);

    for (int staff = 0; staff < 2; ++staff) {
        ASSERT_TRUE(target->On(0, 0, staff));
        target->Note(500, 132);
        target->Note(900, 132);
    }
    ASSERT_TRUE(target->On(0, 0, 0));
    const CShortRect rect = target->StaffRect();
    // Clearing starts on the staff under the cursor and goes down for the given number of staves.
    // The left edge is absolute, so the staff's left is added. From 480 the area covers the chords
    // at 500 and ends before those at 900.
    EXPECT_EQ(EmfClearPasteArea(target->data, staves, rect.left + 480, width, nullptr), 1);
    for (int staff = 0; staff < 2; ++staff) {
        ASSERT_TRUE(target->On(0, 0, staff));
        const std::vector<int> chords = target->OffsetsOf(kTypeVrte);
        ASSERT_EQ(chords.size(), 1u) << staff;
        EXPECT_GE(target->View().BoxAt(chords[0]).left, 880) << "the chord beyond the area stays";
    }
    EXPECT_EQ(EmfCurStaff(target->data, 0), 1);
    ASSERT_TRUE(target->On(0, 0, 0));
    EXPECT_EQ(EmfClearPasteArea(target->data, 1, rect.left + 100, 50, nullptr), 0) << "nothing there";
}

TEST_F(ClipRecordPasteTest, MarksBetweenPastedChordsAreMadeAgainAndCopyAndPasteShowProgress) {
    source->Build(1);
    target->Build(1);
    source->Note(200, 132);
    source->Note(400, 132);
    const CShortRect rect = source->StaffRect();
    // From 190 to 420 the rectangle spans both chords, at 200 and 400, so the mark has a chord at
    // each end to be made again from.
    const CShortRect over{static_cast<std::int16_t>(rect.left + 190), static_cast<std::int16_t>(rect.top - 30),
                          static_cast<std::int16_t>(rect.left + 420), static_cast<std::int16_t>(rect.top - 20)};
    ASSERT_NE(EmfInsertMark(source->data, over, kTypeTril, 7, false, false, 0), -1);
    RecordingProgress progress;
    // Installed after the source is built, so the list holds just the texts of the copy and the
    // paste, in that order.
    const ScopedHook<ProgressSink> install(ProgressSinkSlot(), &progress);
    const std::vector<std::uint8_t> bytes = CopyStaff();
    ASSERT_EQ(PasteAt(bytes, 1000), kKindRecords);
    EXPECT_EQ(progress.texts, (std::vector<std::string>{"Copying, please wait...", "Pasting, please wait..."}));
    const std::vector<int> starts = target->OffsetsOf(kTypeTril);
    const std::vector<int> ends = target->OffsetsOf(kTypeTriEnd);
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(ends.size(), 1u);
    // The begin and end records are tied together by an equal link id. The value 7 given at
    // insertion has to survive the round trip too.
    EXPECT_EQ(target->Field(starts[0], rec::tril::kLinkId), target->Field(ends[0], rec::tril::kLinkId));
    EXPECT_EQ(target->Field(starts[0], rec::tril::kValue), 7);
    EXPECT_GE(target->View().BoxAt(starts[0]).left, 990);
}

// Lines travel with their partner records: a ritardando line and a pedal
// line with a change mark are written by their groups, pass the check and
// are put in again whole, each end linked to its begin.
TEST_F(ClipRecordPasteTest, LinesArePastedWithTheirPartnerRecords) {
    source->Build(1);
    target->Build(1);
    source->Note(200, 132);
    source->Note(500, 132);
    const CShortRect rect = source->StaffRect();
    // Turns staff-relative edges into the absolute rectangle the groups take, in a band from 20 to
    // 5 units above the staff.
    auto span = [&](int left, int right) {
        return RECT{rect.left + left, rect.top - 20, rect.left + right, rect.top - 5};
    };
    const RECT ritardando = span(190, 420);
    ASSERT_GE(CSpannerGroup::CSpannerGroupForScore(source->score.get(), 0).Insert(tag::kRitt, 0, -1, &ritardando), 0);
    ASSERT_GE(CPedalGroup::CPedalGroupForScore(source->score.get(), 0).Insert(span(200, 480), 16), 0);
    // The change mark at 350 lies inside the pedal line, which runs from 200 to 480, so it becomes
    // part of that line.
    ASSERT_GE(CPedalGroup::CPedalGroupForScore(source->score.get(), 0).InsertChangeMark(POINT{rect.left + 350, rect.top - 10}),
              0);
    const std::vector<std::uint8_t> bytes = CopyStaff();
    ASSERT_EQ(EmfCheckClipData(bytes), kKindRecords);

    ASSERT_EQ(PasteAt(bytes, 1000), kKindRecords);
    ASSERT_EQ(target->OffsetsOf(kTypeRitt).size(), 1u);
    ASSERT_EQ(target->OffsetsOf(kTypeRitEnd).size(), 1u);
    const int begin = target->OffsetsOf(kTypeRitt)[0];
    // The end names its begin by the group id, so the two must agree after the paste, whatever id
    // the line has by then.
    EXPECT_EQ(target->Field(target->OffsetsOf(kTypeRitEnd)[0], rec::lineEnd::kStartId),
              target->Field(begin, rec::line::kGroupId));
    EXPECT_GE(target->View().BoxAt(begin).left, 990);
    ASSERT_EQ(target->OffsetsOf(kTypePedd).size(), 1u);
    EXPECT_EQ(target->OffsetsOf(kTypePedEnd).size(), 2u) << "the end and the change mark";
    // Begin, change mark and end make 3. The change mark is stored with the same record type as
    // the end, hence the two end records above.
    EXPECT_EQ(CPedalGroup(target->score.get(), 0, target->OffsetsOf(kTypePedd)[0]).GetCount(), 3);
    EXPECT_EQ(target->OffsetsOf(kTypeVrte).size(), 2u);
}

// A grace chord goes in front of the chord it belongs to, so it waits for a
// second pass, when that chord is there.
TEST_F(ClipRecordPasteTest, GraceChordsArePastedInFrontOfTheirChords) {
    source->Build(1);
    target->Build(1);
    source->Note(400, 132);
    SetCurrentScore(source->header);
    // The grace note is placed at 385, just left of the chord at 400 it belongs to. That chord
    // must exist already, and the next one at 600 is added afterwards.
    ASSERT_NE(EmfPutGraceNoteAtPoint(source->data, source->At(385, 134), 6, 0, rec::stem::kStemUp | rec::stem::kOwnFlags, 0, 1) &
                  0xFFFF,
              0xFFFF);
    source->Note(600, 130);
    ASSERT_EQ(source->OffsetsOf(kTypeGrcn).size(), 1u);
    const std::vector<std::uint8_t> bytes = CopyStaff();
    ASSERT_EQ(PasteAt(bytes, 1000), kKindRecords);
    std::vector<int> types;
    const StaffStreamView view = target->View();
    // NextElement steps over the stems and notes inside a chord, so the list shows just the order
    // of the elements, with the grace chord directly before its chord.
    for (int at = 0; at >= 0; at = view.NextElement(at)) types.push_back(view.TypeAt(at));
    EXPECT_EQ(types, (std::vector<int>{kTypeSbeg, kTypeGrcn, kTypeVrte, kTypeVrte, kTypeSend}));
    EXPECT_EQ(target->Steps(), source->Steps());
    const std::vector<int> stems = target->OffsetsOf(kTypeStem);
    ASSERT_EQ(stems.size(), 3u);
    // Stems come in stream order, so the first is the grace chord's, with the duration 6 it was
    // made with.
    EXPECT_EQ(target->Field(stems[0], rec::stem::kDuration), 6);
}

// Records selected on the second and fourth staff make two chunks (the
// third staff gives none); pasted, they close up on two staves in a row.
TEST_F(ClipRecordPasteTest, ChunksOfStavesApartLandOnConsecutiveStaves) {
    source->Build(4);
    target->Build(3);
    ASSERT_TRUE(source->On(0, 0, 1));
    source->Note(300, 132);
    source->SelectStaff();
    ASSERT_TRUE(source->On(0, 0, 3));
    source->Note(500, 126);
    source->SelectStaff();
    ASSERT_TRUE(source->On(0, 0, 0));
    std::vector<std::uint8_t> bytes;
    ASSERT_GT(EmfCopySelection(*source->score, bytes), 0);
    const std::size_t styles = 2 + kStyleSize * 5;
    int staves = 0, width = 0;
    EmfClipSelectionExtent(std::span<const std::uint8_t>(bytes).subspan(styles), staves, width);
    EXPECT_EQ(staves, 2);

    ASSERT_EQ(PasteAt(bytes, 800, 0), kKindRecords);
    EXPECT_EQ(target->Steps(), (std::vector<int>{132}));
    ASSERT_TRUE(target->On(0, 0, 1));
    EXPECT_EQ(target->Steps(), (std::vector<int>{126}));
    const std::vector<int> chords = target->OffsetsOf(kTypeVrte);
    ASSERT_EQ(chords.size(), 1u);
    // Both chunks are moved by the same amount: the first chord goes from 300 to 800, so the other
    // goes from 500 to about 1000, not to the paste point.
    EXPECT_GE(target->View().BoxAt(chords[0]).left, 990) << "the second chunk keeps its distance to the first";
    ASSERT_TRUE(target->On(0, 0, 2));
    EXPECT_TRUE(target->OffsetsOf(kTypeVrte).empty());
}

// An arpeggio over two staves (its chords of two stems, both covered) pasted
// with both its halves is one arpeggio of
// a fresh id over the two target staves; pasted without its partner it
// stands on its own staff.
TEST_F(ClipRecordPasteTest, ASpanningArpeggioIsPairedAgainOrStandsAlone) {
    source->Build(2);
    // The id both halves carry in the source. Equal ids and the same staff range make two records
    // on two staves one arpeggio, and no pasted record may keep this id.
    constexpr int kSourceId = 900;
    for (int staff = 0; staff < 2; ++staff) {
        ASSERT_TRUE(source->On(0, 0, staff));
        const int chord = source->Note(300, 132);
        source->Note(300, 126);
        for (int stem : source->OffsetsOf(kTypeStem)) {
            SetField(source->Record(stem), rec::stem::kArpeggio, rec::stem::kCoveredByArpeggio);
        }
        // The arpeggio record goes directly behind the chord's own record, ahead of its stems and
        // notes. The insertion happens at the current record, so that is set first; the chord's
        // offset stays valid, as it lies before the new record.
        CursorRow(source->data, 0).SetCurrentRecord(chord + TypeSize(kTypeVrte));
        ASSERT_NE(EmfInsertRecord(source->data, 0, TypeSize(kTypeArpg), kTypeArpg), nullptr);
        const int arpeggio = chord + TypeSize(kTypeVrte);
        const CShortRect box = source->View().BoxAt(chord);
        WriteRect16(source->Record(arpeggio), rec::hdr::kBoxOffset,
                    CShortRect{static_cast<std::int16_t>(box.left - 12), box.top,
                               static_cast<std::int16_t>(box.left - 4), box.bottom});
        SetField(source->Record(arpeggio), rec::arpg::kArpeggioId, kSourceId);
        SetField(source->Record(arpeggio), rec::arpg::kFirstStaff, 0);
        SetField(source->Record(arpeggio), rec::arpg::kLastStaff, 1);
        source->SelectStaff();
    }
    // The arpeggios of a target staff: id, staves spanned, paste marks and
    // selected bit left.
    struct Pasted {
        int id, first, last, marks;
    };
    auto arpeggios = [&](int staff) {
        std::vector<Pasted> found;
        EXPECT_TRUE(target->On(0, 0, staff));
        for (int at : target->OffsetsOf(kTypeArpg)) {
            const CArpeggioElement a(target->score.get(), 0, at);
            // Two checks are packed into one number: the paste flags in the low byte and the
            // record's selected bit shifted up by 8. It is 0 only when all of them are cleared.
            found.push_back({a.GetId(), a.FirstStaff(), a.LastStaff(),
                             (*a.FlagByte() & (rec::arpg::kPasted | rec::arpg::kCopiedFromFirst |
                                               rec::arpg::kCopiedFromLast)) |
                                 (target->Record(at)[5] & rec::hdr::kRecordSelected) << 8});
        }
        return found;
    };

    ASSERT_TRUE(source->On(0, 0, 0));
    std::vector<std::uint8_t> bytes;
    ASSERT_GT(EmfCopySelection(*source->score, bytes), 0);
    target->Build(2);
    ASSERT_EQ(PasteAt(bytes, 800, 0), kKindRecords);
    std::vector<Pasted> upper = arpeggios(0);
    const std::vector<Pasted> lower = arpeggios(1);
    ASSERT_EQ(upper.size(), 1u);
    ASSERT_EQ(lower.size(), 1u);
    EXPECT_NE(upper[0].id, kSourceId);
    EXPECT_EQ(lower[0].id, upper[0].id);
    for (const Pasted& a : {upper[0], lower[0]}) {
        EXPECT_EQ(a.first, 0);
        EXPECT_EQ(a.last, 1);
        EXPECT_EQ(a.marks, 0);
    }

    // Only the lower half: an arpeggio of the one staff it lands on.
    ASSERT_TRUE(source->On(0, 0, 0));
    // Takes the upper staff out of the selection, both its records and its own flag. The lower
    // staff is still selected from before, so its half is copied alone.
    EmfMarkStaffRecords(source->Block(), false);
    source->Block()[staff::kFlags] &= static_cast<std::uint8_t>(~kBlockSelected);
    ASSERT_GT(EmfCopySelection(*source->score, bytes), 0);
    // A fresh target, so the arpeggio of the first paste is not counted with this one.
    target = std::make_unique<ClipScore>();
    target->Build(2);
    ASSERT_EQ(PasteAt(bytes, 800, 0), kKindRecords);
    upper = arpeggios(0);
    ASSERT_EQ(upper.size(), 1u);
    // The half came from staff 1 and lands on staff 0, so its range becomes 0 to 0. Neither the
    // old range nor the old staff number may be kept.
    EXPECT_EQ(upper[0].first, 0);
    EXPECT_EQ(upper[0].last, 0);
    EXPECT_NE(upper[0].id, kSourceId);
    EXPECT_EQ(upper[0].marks, 0);
    EXPECT_TRUE(arpeggios(1).empty());
}

TEST_F(ClipRecordPasteTest, APointHalfwayBetweenTwoStavesGoesToTheLowerOne) {
    target->Build(2, 2);
    // Staves at 100..140 and 180..220, then 400..440 and 480..520.
    struct Case {
        int y, system, staff;
    };
    // The first gap runs from 140 to 180: 159 still belongs to the upper staff, 160 to the lower.
    // Between the systems it runs from 220 to 400 and turns at 310. Points above the first staff
    // or below the last, 50 and 900, go to the nearest one.
    const Case cases[] = {{50, 0, 0},  {120, 0, 0}, {159, 0, 0}, {160, 0, 1}, {230, 0, 1},
                          {309, 0, 1}, {310, 1, 0}, {350, 1, 0}, {500, 1, 1}, {900, 1, 1}};
    for (const Case& c : cases) {
        // Each round starts from the first staff, so the result depends on the point and not on
        // where the previous search ended.
        target->On(0, 0, 0);
        ASSERT_EQ(EmfSeekStaffNearY(target->data, PackStaffPoint(300, c.y)), 1) << c.y;
        EXPECT_EQ(EmfCurSystem(target->data, 0), c.system) << c.y;
        EXPECT_EQ(EmfCurStaff(target->data, 0), c.staff) << c.y;
    }
}

}  // namespace
}  // namespace lyr::test
