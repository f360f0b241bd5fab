// Whole systems and score parts copied and pasted, and data that must be refused.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "model/clipboard/ClipCopy.h"
#include "model/clipboard/ClipFormat.h"
#include "model/clipboard/ClipPaste.h"
#include "model/elements/ChordElements.h"
#include "model/score/DocumentSettings.h"
#include "model/score/InstrumentTable.h"
#include "model/score/VoiceTable.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/parts/VoiceLayout.h"
#include "tests/model/clipboard/ClipFixture.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

using namespace layout;
using namespace clip;

// Playback that hands out anchor ids.
class AnchorIds : public ScoreMidiHooks {
public:
    // Every call gives a new id, counting up from 500, so two anchors can share an id only if one
    // was copied rather than asked for.
    std::uint16_t AddEvent(const MidiAnchorRequest&) override { return next++; }
    std::uint16_t next = 500;
};

// The helpers are static and take the score to work on, because the tests here copy from and paste
// into either score, or the same one twice.
class ClipLevelPasteTest : public ClipFixture {
protected:
    // Selecting a whole system takes two flags: the system's own and the one on its page saying
    // that it holds selected systems. The row's level bytes follow the cursor, so On must come
    // first. A failing assertion leaves only this helper and the calling test runs on.
    static void MarkSystem(ClipScore& score, int page, int system) {
        ASSERT_TRUE(score.On(page, system, 0));
        CursorRow(score.data, 0).LevelBytes(kLevelSystem)[system::kFlags] |= kBlockSelected;
        CursorRow(score.data, 0).LevelBytes(kLevelPage)[page::kFlags] |= kPageHoldsSelectedSystems;
    }
    // The count returned by the copy is dropped here, so callers look at the kind of the bytes
    // instead; empty data has kind 0 and fails there.
    static std::vector<std::uint8_t> Copy(ClipScore& score) {
        std::vector<std::uint8_t> bytes;
        EmfCopySelection(*score.score, bytes);
        return bytes;
    }
    // The bytes come by value, so whatever the paste does to them stays out of the caller's copy,
    // which one test pastes twice. The result is the kind pasted, or 0 for a refusal.
    static int Paste(ClipScore& score, std::vector<std::uint8_t> bytes, std::int32_t point, int where = 0x7FFF) {
        ClipPasteRequest request;
        request.point = point;
        request.where = where;
        return EmfPasteClipData(*score.score, bytes, request, nullptr);
    }
    // Writes into the voice table that row 0 stands on, so the cursor must be in the right score
    // part. The whole field is zeroed first: a shorter name leaves nothing of a longer one behind,
    // and "" clears it. The name must be shorter than the field to keep its NUL.
    static void SetPartName(ClipScore& score, int part, const char* name) {
        const std::span<std::uint8_t> table = score.score->GetRowVoiceTable(0);
        std::span<std::uint8_t> entry = CVoiceTable(table).NameRecord(part);
        std::memset(entry.data() + partentry::kName, 0, partentry::kNameSize);
        std::memcpy(entry.data() + partentry::kName, name, std::strlen(name));
    }
};

// Systems pasted into the score they came from: every new staff has an
// identity and system begin and end anchors of its own.
TEST_F(ClipLevelPasteTest, SystemsPastedIntoTheirOwnScoreGetStavesOfTheirOwn) {
    // The hook stays in place through both the building and the paste, since the anchors of the
    // old and the new system are compared with each other.
    AnchorIds ids;
    const ScopedHook<ScoreMidiHooks> midi(ScoreMidiSlot(), &ids);
    source->Build(2);
    const int chord = source->Note(300, 132);
    CVrteElement(source->score.get(), 0, chord).SetLyric("la");
    MarkSystem(*source, 0, 0);
    const std::vector<std::uint8_t> bytes = Copy(*source);
    ASSERT_EQ(EmfCheckClipData(bytes), kKindSystems);
    // The option word is shared state outside the score, so it is put back after the paste for the
    // tests that follow.
    const std::uint16_t saved = DocumentOptionFlags();
    DocumentOptionFlags() = 0;  // staves pasted whole lose their lyrics
    source->On(0, 0, 0);
    ASSERT_EQ(Paste(*source, bytes, PackStaffPoint(300, 330)), kKindSystems);
    DocumentOptionFlags() = saved;

    ASSERT_TRUE(source->On(0, 0, 0));
    ASSERT_EQ(EmfSystemCount(source->data, 0), 2) << "after the system: the point lies below its middle";
    // Sets drop duplicates, so their sizes prove uniqueness: 2 systems of 2 staves give 4
    // identities, and a begin and an end anchor per staff give 8 event ids. One shared id would
    // make a set smaller.
    std::set<int> identities, anchors;
    for (int system = 0; system < 2; ++system) {
        for (int staff = 0; staff < 2; ++staff) {
            ASSERT_TRUE(source->On(0, system, staff));
            identities.insert(fld::U16(source->Block(), staff::kIdentity));
            anchors.insert(source->Field(0, rec::sbeg::kEventId));
            // The end record is read with the begin record's field offset; both keep their event
            // id at the same place.
            anchors.insert(source->Field(source->View().SendOffset(), rec::sbeg::kEventId));
        }
    }
    EXPECT_EQ(identities.size(), 4u);
    EXPECT_EQ(anchors.size(), 8u);
    // The copy is system 1, behind the original. It must have the note but neither a selected
    // staff nor the lyric, as the option was off during the paste.
    ASSERT_TRUE(source->On(0, 1, 0));
    EXPECT_EQ(source->Steps(), (std::vector<int>{132}));
    EXPECT_EQ(source->Block()[staff::kFlags] & kBlockSelected, 0);
    EXPECT_EQ(CVrteElement(source->score.get(), 0, source->OffsetsOf(kTypeVrte)[0]).GetLyric(), nullptr);
    ASSERT_TRUE(source->On(0, 0, 0));
    EXPECT_STREQ(CVrteElement(source->score.get(), 0, chord).GetLyric(), "la") << "the copied staff keeps its own";
}

TEST_F(ClipLevelPasteTest, SystemsOfOtherPartsAreRefusedWithTheirMessage) {
    source->Build(2);
    target->Build(2);
    // A second score part makes the target check the parts.
    ASSERT_TRUE(target->On(0, 0, 0));
    // The new part goes in relative to the part under the cursor, so the cursor is brought to part
    // 0 first and kSeekNext puts the new one behind it.
    EmfResetCursor(target->data, 0);
    ASSERT_EQ(EmfSeekPart(target->data, 0, 0), kDepthPart);
    ASSERT_EQ(EmfInsertPart(target->header, target->data, kSeekNext, "Second", "2"), 1);
    ClipScore::FillTable(EmfCurrentStaffTable(target->data, 0), 2);
    ASSERT_TRUE(target->On(0, 0, 0));
    // This name is the difference the refusal rests on: the source's second staff is not called
    // "Viola". Clearing it below lets the very same bytes through.
    SetPartName(*target, 1, "Viola");
    MarkSystem(*source, 0, 0);
    const std::vector<std::uint8_t> bytes = Copy(*source);

    RecordingMessageSink messages;
    ASSERT_TRUE(target->On(0, 0, 0));
    EXPECT_EQ(Paste(*target, bytes, PackStaffPoint(300, 330)), 0);
    // Exactly one message is expected, so a refusal reported twice would fail as well.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Master Systems are different. Can't paste.");
    ASSERT_TRUE(target->On(0, 0, 0));
    EXPECT_EQ(EmfSystemCount(target->data, 0), 1) << "nothing was inserted";

    SetPartName(*target, 1, "");
    EXPECT_EQ(Paste(*target, bytes, PackStaffPoint(300, 330)), kKindSystems);
    ASSERT_TRUE(target->On(0, 0, 0));
    EXPECT_EQ(EmfSystemCount(target->data, 0), 2);
}

// A whole score part brings its instruments: the pasted staff tables name
// the target's entries of the same instruments, one it lacked is added.
TEST_F(ClipLevelPasteTest, AScorePartPastedIntoAnotherScoreNamesTheTargetsInstruments) {
    source->Build(2, 2);
    target->Build(1);
    // Fills one entry of a score's instrument table. The count is raised just when the index lies
    // beyond it, to index + 1, so new entries must be given in ascending order without gaps.
    auto instrument = [](ClipScore& score, int index, const char* name, int program) {
        const CInstrumentTable table(score.score->GetInstrumentTable());
        table.InitEntry(index);
        std::span<std::uint8_t> entry = table.EntryBytes(index);
        std::memset(entry.data() + instruments::kName, 0, instruments::kNameSize);
        std::memcpy(entry.data() + instruments::kName, name, std::strlen(name));
        fld::SetU16(entry, instruments::kProgram, static_cast<std::uint16_t>(program));
        if (table.Count() <= index) table.SetCount(index + 1);
    };
    instrument(*source, 0, "Flute", 73);
    instrument(*source, 1, "Oboe", 68);
    instrument(*source, 2, "Horn", 60);
    // The two tables number their instruments differently on purpose. Horn is 2 in the source and
    // 1 here; Oboe is 1 in the source and will become 2 here. An index carried over unchanged
    // would therefore name the wrong instrument and be noticed.
    instrument(*target, 0, "Violin", 40);
    instrument(*target, 1, "Horn", 60);
    // Gives all four instrument bytes of one staff's entry the same index, so that a check of any
    // one of them finds it.
    auto voices = [](std::span<std::uint8_t> table, int part, int instrument) {
        for (std::size_t v = 0; v < 4; ++v) table[stafftable::Entry(part) + stafftable::kInstruments + v] = static_cast<std::uint8_t>(instrument);
    };
    ASSERT_TRUE(source->On(0, 0, 0));
    const std::span<std::uint8_t> parts = source->score->GetRowVoiceTable(0);
    voices(parts, 0, 2);
    voices(parts, 1, 1);
    // The name records hold an instrument index of their own, apart from the staff entries. The
    // first names Horn and must be translated too; the second has kOwnName in place of an index.
    fld::SetI16(CVoiceTable(parts).NameRecord(0), partentry::kInstrument, 2);
    fld::SetI16(CVoiceTable(parts).NameRecord(1), partentry::kInstrument, partentry::kOwnName);
    // Each system has a staff table besides the one of the score part, so the indices are written
    // there as well. The paste has to translate both kinds.
    for (int system = 0; system < 2; ++system) {
        ASSERT_TRUE(source->On(0, system, 0));
        voices(EmfCurrentStaffTable(source->data, 0), 0, 2);
        voices(EmfCurrentStaffTable(source->data, 0), 1, 1);
    }
    // A note on the lower staff of the second system shows later that the music arrived at its old
    // place within the part.
    ASSERT_TRUE(source->On(0, 1, 1));
    source->Note(300, 130);
    ASSERT_TRUE(source->On(0, 0, 0));
    ASSERT_EQ(source->score->SetPartSelected(0, 1), 1);
    const std::vector<std::uint8_t> bytes = Copy(*source);
    ASSERT_EQ(EmfCheckClipData(bytes), kKindPart);

    ASSERT_TRUE(target->On(0, 0, 0));
    ASSERT_EQ(Paste(*target, bytes, 0), kKindPart);
    const CInstrumentTable table(target->score->GetInstrumentTable());
    // Two entries of its own and Oboe make 3. Flute is in the source's table too, but no staff set
    // up here names it, and it is not brought along.
    ASSERT_EQ(table.Count(), 3);
    EXPECT_EQ(table.Name(2), "Oboe") << "the one the target lacked";
    // The cursor is led down level by level, part, page, system and staff, as each seek works
    // inside the level chosen before it.
    EmfResetCursor(target->data, 0);
    ASSERT_EQ(EmfPartCount(target->data, 0), 2);
    ASSERT_EQ(EmfSeekPart(target->data, 0, 1), kDepthPart);
    const CVoiceTable pasted(target->score->GetRowVoiceTable(0));
    EXPECT_EQ(pasted.Staves().Instrument(0, 0), 1) << "Horn";
    EXPECT_EQ(pasted.Staves().Instrument(1, 3), 2) << "Oboe";
    EXPECT_EQ(fld::I16(pasted.NameRecord(0), partentry::kInstrument), 1);
    ASSERT_EQ(EmfSeekPage(target->data, 0, 0), kDepthPage);
    ASSERT_EQ(EmfSystemCount(target->data, 0), 2);
    ASSERT_EQ(EmfSeekSystem(target->data, 0, 1), kDepthSystem);
    EXPECT_EQ(CStaffTable(EmfCurrentStaffTable(target->data, 0)).Instrument(1, 0), 2);
    ASSERT_EQ(EmfSeekStaff(target->data, 0, 1), kDepthStaff);
    EXPECT_EQ(target->Steps(), (std::vector<int>{130}));
}

// Bytes another process could have placed: each fault is refused before
// anything is pasted.
TEST_F(ClipLevelPasteTest, DamagedDataIsRefusedWholeAndChangesNothing) {
    source->Build(1);
    target->Build(1);
    const int chord = source->Note(300, 132);
    CVrteElement(source->score.get(), 0, chord).SetLyric("la");
    source->SelectStaff();
    std::vector<std::uint8_t> records;
    ASSERT_GT(EmfCopySelection(*source->score, records), 0);
    // The staff's records and the staff itself are deselected before the system is marked, so the
    // second copy yields systems and not records again.
    EmfMarkStaffRecords(source->Block(), false);
    source->Block()[staff::kFlags] &= static_cast<std::uint8_t>(~kBlockSelected);
    MarkSystem(*source, 0, 0);
    std::vector<std::uint8_t> systems;
    ASSERT_GT(EmfCopySelection(*source->score, systems), 0);

    // Both clips begin with a style count of two bytes and five styles, and the kind byte follows
    // at this offset. The other two offsets build on it: the first record of the records clip and
    // the staff image of the systems clip.
    const std::size_t styles = 2 + kStyleSize * 5;
    const std::size_t chordAt = styles + kChunkHead;
    const std::size_t staffImage = styles + kSystemsHead + kTablesSize + system::kSize + 1;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Takes the clip by value and returns the altered copy, so each case has one fault and the
    // good clips stay whole. The index is not checked and must lie inside the data.
    auto changed = [](std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    auto word = [](std::vector<std::uint8_t> bytes, std::size_t at, std::uint16_t value) {
        fld::SetU16(bytes, at, value);
        return bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"one byte", {0}},
        {"short", std::vector<std::uint8_t>(records.begin(), records.begin() + 300)},
        {"large style count", word(records, 0, 0xFFFF)},
        {"staff image beyond the data", word(systems, staffImage + staff::kAllocated, 0x7C00)},
        {"staff image smaller than its stream", word(systems, staffImage + staff::kAllocated, 60)},
        {"stream end past the stream", word(systems, staffImage + staff::kSendOffset, 2000)},
        {"zero record length", changed(records, chordAt + 4, 0)},
        {"oversized record length", changed(records, chordAt + 4, 200)},
        {"unknown tag", changed(records, chordAt, 'x')},
        {"no NUL", std::vector<std::uint8_t>(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(chordAt + 26))},
        {"no terminator", std::vector<std::uint8_t>(records.begin(), records.end() - 1)},
        {"unknown kind", changed(records, styles, 7)},
        {"second marker of systems", changed(systems, styles + 3, 2)},
    };
    // The undamaged clips must pass first; otherwise the refusals below could come from something
    // other than the planted fault.
    ASSERT_EQ(EmfCheckClipData(records), kKindRecords);
    ASSERT_EQ(EmfCheckClipData(systems), kKindSystems);
    for (const Case& c : cases) {
        EXPECT_EQ(EmfCheckClipData(c.bytes), 0) << c.name;
        target->On(0, 0, 0);
        // A copy of the staff's bytes, not a view, since it has to outlast the paste it is
        // compared with.
        const std::vector<std::uint8_t> before(target->Block().begin(), target->Block().end());
        EXPECT_EQ(Paste(*target, c.bytes, PackStaffPoint(600, 120)), 0) << c.name;
        target->On(0, 0, 0);
        EXPECT_EQ(std::vector<std::uint8_t>(target->Block().begin(), target->Block().end()), before) << c.name;
        EXPECT_EQ(EmfSystemCount(target->data, 0), 1) << c.name;
    }

    // The header on the system clipboard: another format, version, build or length.
    const std::vector<std::uint8_t> wrapped = WrapClipBody(records);
    ASSERT_TRUE(ClipBodyOf(wrapped).has_value());
    EXPECT_EQ(ClipBodyOf(wrapped)->size(), records.size());
    for (const std::size_t at : {std::size_t{0}, std::size_t{4}, std::size_t{9}, std::size_t{16}}) {
        std::vector<std::uint8_t> bad = wrapped;
        // Flipping bits with a nonzero mask changes the byte whatever it held, so no round can
        // pass a header that is still intact.
        bad[at] ^= 0x5A;
        EXPECT_FALSE(ClipBodyOf(bad).has_value()) << "header byte " << at;
    }
    // Ten bytes end inside the header, whose byte 16 was altered above. The next line cuts off
    // just the last byte of the body, so the length no longer fits.
    EXPECT_FALSE(ClipBodyOf(std::vector<std::uint8_t>(wrapped.begin(), wrapped.begin() + 10)).has_value());
    EXPECT_FALSE(ClipBodyOf(std::vector<std::uint8_t>(wrapped.begin(), wrapped.end() - 1)).has_value());
}

}  // namespace
}  // namespace lyr::test
