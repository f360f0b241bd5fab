/*
 * The tests delete records by selection flag or by voice and check what goes with them, what stays
 * and who is told. One fixture builds a single staff stream by hand, so a test can compare the
 * remaining record tags, byte counts and voice counters exactly. The other builds a whole score
 * and deletes a voice over growing scopes. Fakes for layout, playback and the score object are
 * installed around each test and keep the offsets or scopes they were given.
 */
#include <gtest/gtest.h>

#include <vector>

#include "store/blocks/ScopeWalk.h"
#include "store/edits/StaffRecordRemoval.h"
#include "store/hooks/ScoreObjectHooks.h"
#include "tests/store/edits/ChordStreamFixture.h"
#include "tests/store/edits/RecordingHooks.h"

namespace lyr::test {
namespace {

using namespace layout;

// The score object's side of a removal: ties cleared, arpeggios detached or cleared.
class RecordingArpeggios : public ScoreObjectHooks {
public:
    bool HasScore(ScoreData) override { return true; }
    // The offsets kept here are those at the time of the call. Tests compare them with offsets
    // noted before the deletion, so a hook called after the stream has closed up could show
    // another number.
    void RemoveStemTieAt(ScoreData, int, int offset) override { tiesCleared.push_back(offset); }
    int ClearArpeggioStemMarks(ScoreData, int, int offset) override {
        cleared.push_back(offset);
        return 1;
    }
    int DetachArpeggioStaff(ScoreData, int, int offset) override {
        detached.push_back(offset);
        return 1;
    }
    std::vector<int> tiesCleared, cleared, detached;
};

class StaffRecordRemovalTest : public ChordStreamFixture {
protected:
    void SetUp() override {
        ChordStreamFixture::SetUp();
        SetScoreObjectHooks(&objects);
    }
    // The pointer is cleared here because the fake is a member and is destroyed with the fixture,
    // after TearDown.
    void TearDown() override {
        SetScoreObjectHooks(nullptr);
        ChordStreamFixture::TearDown();
    }

    // Overwrites the whole flags field, so any other flag on the record is lost.
    void Select(int at) const { SetField(Record(at), rec::hdr::kFlags, 1); }
    // Counters are 16 bits wide and lie side by side, so voice 1 is found 2 bytes behind voice 0.
    int Counter(int voice) const { return Field(staff::kVoiceCounters + 2 * static_cast<std::size_t>(voice)); }
    void SetCounter(int voice, int n) const {
        fld::SetU16(Block(), staff::kVoiceCounters + 2 * static_cast<std::size_t>(voice), static_cast<std::uint16_t>(n));
    }
    // The tags of the stream from the "sbeg" to the "send".
    std::vector<int> Types() const {
        // Collects tags until NextRecord gives a negative offset, which ends the loop after the
        // "send" has been added.
        std::vector<int> types;
        const StaffStreamView view(Block());
        for (int at = 0; at >= 0; at = view.NextRecord(at)) types.push_back(view.TypeAt(at));
        return types;
    }

    RecordingHooksScope hooks;
    RecordingArpeggios objects;
};

TEST_F(StaffRecordRemovalTest, ASelectionLosesItsNotesButKeepsBarlinesAndSignatures) {
    const int key = Append(kTypeKysg, 20, 40);
    const int chord = AddChord(100, 140);
    AddStem(2);
    const int high = AddNote(132);
    const int low = AddNote(128);
    const int barline = Append(kTypeBarl, 200, 202);
    // The key and the barline are selected too, yet only the two notes may go.
    for (int at : {key, high, low, barline}) Select(at);
    const int usedBefore = Used();
    const int freeBefore = Free();

    const int noteSize = TypeSize(kTypeNote);
    // The result is the number of bytes removed. The used bytes fall and the free bytes rise by
    // that same amount.
    EXPECT_EQ(EmfDeleteSelectedRecords(data, Block(), nullptr), 2 * noteSize);
    EXPECT_EQ(Types(), (std::vector<int>{kTypeSbeg, kTypeKysg, kTypeVrte, kTypeStem, kTypeBarl, kTypeSend}));
    EXPECT_EQ(Used(), usedBefore - 2 * noteSize);
    EXPECT_EQ(Free(), freeBefore + 2 * noteSize);
    // The barline was the last record, so the "send" stood right behind it; both moved forward by
    // two notes.
    EXPECT_EQ(Send(), barline - 2 * noteSize + TypeSize(kTypeBarl));
    EXPECT_EQ(GetField(Record(chord), rec::hdr::kFlags), 0);
}

TEST_F(StaffRecordRemovalTest, RemovingOneVoiceKeepsTheChordAndLaysItOutAgain) {
    const int chord = AddChord(100, 140, 2);
    const int stem0 = AddStem(1);
    AddNote(130);
    const int stem1 = AddStem(1);
    SetField(Record(stem1), rec::stem::kVoice, 1);
    AddNote(124);
    SetCounter(0, 1);
    SetCounter(1, 1);

    // The mask has one entry per voice, so this removes voice 1: its stem and the note under it.
    // The chord keeps its other stem.
    EmfDeleteStaffVoices(data, Block(), VoiceMask{0, 1, 0, 0});
    EXPECT_EQ(Types(), (std::vector<int>{kTypeSbeg, kTypeVrte, kTypeStem, kTypeNote, kTypeSend}));
    EXPECT_EQ(GetField(Record(chord), rec::vrte::kStemCount), 1);
    EXPECT_EQ(Counter(0), 1);
    EXPECT_EQ(Counter(1), 0);
    // A chord that survives with fewer stems is laid out once more, and the cursor is left on it.
    EXPECT_EQ(hooks.layout.chords, std::vector<int>{chord});
    EXPECT_EQ(objects.tiesCleared, std::vector<int>{stem1});
    EXPECT_EQ(Entry(cursor::kCurElement), chord);
    EXPECT_EQ(stem0, chord + TypeSize(kTypeVrte));

    // A counter already at 0 stays there when its last stem goes.
    SetCounter(0, 0);
    // This takes the last stem and with it the chord. The counter is unsigned, so counting down
    // from 0 would read back as 65535.
    EmfDeleteStaffVoices(data, Block(), VoiceMask{1, 0, 0, 0});
    EXPECT_EQ(Types(), (std::vector<int>{kTypeSbeg, kTypeSend}));
    EXPECT_EQ(Counter(0), 0);
}

TEST_F(StaffRecordRemovalTest, TheOnlyStemTakesTheChordAndItsArpeggio) {
    const int chord = AddChord(100, 140);
    const int arpeggio = Append(kTypeArpg, 90, 98);
    const int stem = AddStem(1);
    SetField(Record(stem), rec::stem::kArpeggio, rec::stem::kCoveredByArpeggio);
    AddNote(130);
    Append(kTypeDyns, 160, 170);
    // Only the stem is selected. As it is the chord's only one, the chord, its arpeggio and the
    // note go as well, and the arpeggio is detached through the score object.
    Select(stem);

    EmfDeleteSelectedRecords(data, Block(), nullptr);
    EXPECT_EQ(Types(), (std::vector<int>{kTypeSbeg, kTypeDyns, kTypeSend}));
    EXPECT_EQ(objects.detached, std::vector<int>{arpeggio});
    // No chord is left to lay out.
    EXPECT_TRUE(hooks.layout.chords.empty());
    EXPECT_EQ(Stream()[static_cast<std::size_t>(chord)], 'd') << "the dynamic moved to where the chord stood";
}

TEST_F(StaffRecordRemovalTest, ASelectedArpeggioClearsItsStemMarksFirst) {
    AddChord(100, 140);
    const int arpeggio = Append(kTypeArpg, 90, 98);
    AddStem(1);
    AddNote(130);
    Select(arpeggio);
    // Only the arpeggio's own bytes are counted; chord, stem and note stay.
    EXPECT_EQ(EmfDeleteSelectedRecords(data, Block(), nullptr), TypeSize(kTypeArpg));
    EXPECT_EQ(objects.cleared, std::vector<int>{arpeggio});
    EXPECT_EQ(Types(), (std::vector<int>{kTypeSbeg, kTypeVrte, kTypeStem, kTypeNote, kTypeSend}));
}

TEST_F(StaffRecordRemovalTest, ALoneTieRecordClearsItsHalfOfTheNotesTieMarks) {
    struct Case {
        int type;
        int marksAfter;
    };
    for (const Case c : {Case{kTypeTieb, 0x05}, Case{kTypeTieEnd, 0xA0}}) {
        SCOPED_TRACE(c.type);
        AddChord(100, 140);
        AddStem(1);
        const int note = AddNote(130);
        // 0xA5 has bits set in both halves. Deleting the tie's begin record clears the high four
        // and leaves 0x05; deleting its end record clears the low four and leaves 0xA0.
        SetField(Record(note), rec::note::kTies, 0xA5);
        const int tie = Append(c.type, 100, 130);
        Select(tie);
        EmfDeleteSelectedRecords(data, Block(), nullptr);
        EXPECT_EQ(GetField(Record(note), rec::note::kTies), c.marksAfter);
        EXPECT_EQ(Types(), (std::vector<int>{kTypeSbeg, kTypeVrte, kTypeStem, kTypeNote, kTypeSend}));
        // Empties the staff, so the next case starts from a bare stream again.
        EmfDeleteStaffVoices(data, Block(), VoiceMask{1, 1, 1, 1});
    }
}

TEST_F(StaffRecordRemovalTest, WholeMeasureAndMultiMeasureRestsAskForARelayout) {
    struct Case {
        int duration;
        int notes;
        int relayout;
    };
    // A relayout is asked for only with durations 1 and 0x83 on a stem without notes. Duration 4
    // does not ask for it, nor does duration 1 once the stem has a note.
    for (const Case c : {Case{1, 0, 1}, Case{0x83, 0, 1}, Case{4, 0, 0}, Case{1, 1, 0}}) {
        SCOPED_TRACE(c.duration);
        AddChord(100, 140);
        const int stem = AddStem(0, 0, 10, 40, 0, c.notes, c.duration);
        if (c.notes) AddNote(130);
        Select(stem);
        // Reset for each case, so a 1 from the case before cannot pass for a new one.
        int relayout = 0;
        EmfDeleteSelectedRecords(data, Block(), &relayout);
        EXPECT_EQ(relayout, c.relayout);
        EXPECT_EQ(Types(), (std::vector<int>{kTypeSbeg, kTypeSend}));
    }
}

TEST_F(StaffRecordRemovalTest, AZeroLengthRecordEndsTheWalk) {
    const int first = Append(kTypeDyns, 10, 20);
    const int broken = Append(kTypeDyns, 30, 40);
    const int after = Append(kTypeDyns, 50, 60);
    Select(after);
    // Byte 4 of a record is its length, which the walk uses to step on. With 0 there it stops, so
    // the selected record behind is not reached and only the first one is deleted.
    Stream()[static_cast<std::size_t>(broken) + 4] = 0;
    Select(first);
    EXPECT_EQ(EmfDeleteSelectedRecords(data, Block(), nullptr), TypeSize(kTypeDyns));
    // An empty block is accepted and gives 0 bytes removed.
    EXPECT_EQ(EmfDeleteSelectedRecords(data, {}, nullptr), 0);
    EXPECT_EQ(EmfDeleteRecordAt({}, 0), 0);
}

TEST_F(StaffRecordRemovalTest, StaffStartClefStaysAndAClefInsideGoes) {
    const int start = Append(kTypeClef, 10, 20);
    const int inside = Append(kTypeClef, 200, 220);
    // Both clefs are selected; the one that goes carries the mark for not standing at the staff
    // start.
    SetField(Record(inside), rec::clef::kKind, rec::clef::kNotAtStaffStart | rec::clef::kBass);
    Select(start);
    Select(inside);
    EmfDeleteSelectedRecords(data, Block(), nullptr);
    EXPECT_EQ(Types(), (std::vector<int>{kTypeSbeg, kTypeClef, kTypeSend}));
}

// Two pages of two systems of two staves, every staff with a voice-0 and a voice-1 chord.
class VoiceScopeTest : public ScoreFixture {
protected:
    void SetUp() override {
        ScoreFixture::SetUp();
        if (HasFatalFailure()) return;
        AddPart("Piano", 2, {2, 2});
        ForEachStaff(data, [this](const StaffPlace& place, MemBlock) {
            // Inserting works on the position of row 0, so the row must first be moved to the
            // staff being visited.
            SeekTo(0, place.part, place.page, place.system, place.staff);
            for (int voice : {0, 1}) {
                CursorRow(data, 0).SetCurrentRecord(fld::U16(EmfCurrentStaffBlock(data, 0), staff::kSendOffset));
                std::uint8_t* stem = EmfInsertRecord(data, 0, TypeSize(kTypeStem), kTypeStem);
                stem[rec::stem::kVoice.offset] = static_cast<std::uint8_t>(voice);
                // The stem has just gone in before the "send", so one stem size back from the new
                // "send" is the stem itself. The chord inserted there lands in front of it, as the
                // stream order needs. The "send" offset is read afresh because the insertion moved
                // it.
                CursorRow(data, 0).SetCurrentRecord(fld::U16(EmfCurrentStaffBlock(data, 0), staff::kSendOffset) -
                                                    TypeSize(kTypeStem));
                std::uint8_t* chord = EmfInsertRecord(data, 0, TypeSize(kTypeVrte), kTypeVrte);
                chord[rec::vrte::kStemCount.offset] = 1;
            }
            return true;
        });
    }
    int StemsLeft() const {
        int stems = 0;
        ForEachStaff(data, [&stems](const StaffPlace&, MemBlock block) {
            const StaffStreamView view(block.Bytes());
            for (int at = 0; at >= 0; at = view.NextRecord(at)) stems += view.TypeAt(at) == kTypeStem;
            return true;
        });
        return stems;
    }

    RecordingHooksScope hooks;
};

TEST_F(VoiceScopeTest, EveryStaffOfTheScopeLosesTheVoiceAndTheScopeIsRenderedAgain) {
    // All entries are the same, so the outcome does not depend on which one a staff takes.
    const std::vector<VoiceMask> masks(36, VoiceMask{0, 1, 0, 0});
    struct Case {
        int scope;
        int stemsLeft;
        int rebuilt;  // -1: nothing rebuilt
    };
    // 16 stems to begin with; each case goes on from the one before.
    for (const Case c : {Case{kDepthStaff, 15, -1}, Case{kDepthSystem, 14, kDepthSystem},
                         Case{kScopeFromSystem, 12, kDepthPart}, Case{kDepthScore, 8, kDepthScore}}) {
        SCOPED_TRACE(c.scope);
        // Each case starts from the second staff of the first system on the second page.
        ASSERT_EQ(SeekTo(0, 0, 1, 0, 1), kDepthStaff);
        hooks.midi.rebuildScopes.clear();
        EXPECT_GT(EmfDeleteVoicesInScope(data, c.scope, masks, nullptr), 0);
        // The staff loses 1 stem (15) and its system's other staff 1 more (14). From that system
        // on, the page's second system adds 2 (12), and the first page's four staves the last 4
        // (8). What remains is voice 0 on the eight staves.
        EXPECT_EQ(StemsLeft(), c.stemsLeft);
        // A single staff asks for no rebuild, and the scope from a system onwards is rebuilt as a
        // whole part.
        EXPECT_EQ(hooks.midi.rebuildScopes, c.rebuilt < 0 ? std::vector<int>{} : std::vector<int>{c.rebuilt});
        // The deletion covers other staves and pages, yet row 0 must end where it began.
        EXPECT_EQ(EmfCurStaff(data, 0), 1);
        EXPECT_EQ(EmfCurPage(data, 0), 1);
        // The fake starts with sync on, so a call that switches it off has to switch it back.
        EXPECT_TRUE(hooks.midi.SyncOn());
    }
    ASSERT_EQ(SeekTo(0, 0, 1), kDepthPage);
    // The row stops at a page, so there is no system to work on and nothing is deleted.
    EXPECT_EQ(EmfDeleteVoicesInScope(data, kDepthSystem, masks, nullptr), 0) << "row 0 not deep enough";
}

}  // namespace
}  // namespace lyr::test
