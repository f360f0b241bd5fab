// The conversion of a song into a new score, run whole: what it builds,
// what it refuses, what it reports, and that synchronisation with the
// score's MIDI rendering is back on however it ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "midi/playback/convert/FinishingSteps.h"
#include "midi/playback/convert/StaffWriter.h"
#include "model/elements/ChordElements.h"
#include "notation/layout/TextBlock.h"
#include "store/blocks/BlockFields.h"
#include "store/parts/PartNames.h"
#include "store/parts/VoiceLayout.h"
#include "store/parts/VoiceDefaults.h"
#include "tests/midi/playback/convert/ConvertedScoreFixture.h"

namespace lyr::test {
namespace {

// Converts whole MIDI files and checks the score that results. Load brings in a song, Convert runs
// the conversion with `options` standing in for the user's answers, and the tests then read the
// records of a staff, or the part and voice entries, from the score's data. The part readers move
// the kEditRow cursor and therefore reset it first. Tests that convert several files in a loop
// call TearDown and SetUp between rounds, because each conversion needs an empty score.
class ConversionDriverTest : public ConvertedScoreTest {
protected:
    // Reads the single byte at the field's offset without masking or shifting, so it suits only
    // values that fit one byte; callers mask packed fields such as the clef kind themselves.
    int Field(int offset, RecordField field) const { return Bytes(offset)[field.offset]; }
    // Resets the cursor and seeks the first part before looking up `part`, so an earlier read
    // cannot affect the result. The name is read up to its zero byte; a part that cannot be found
    // gives an empty string.
    std::string PartName(int part) {
        EmfResetCursor(data, kEditRow);
        EmfSeekPart(data, kEditRow, 0);
        std::span<std::uint8_t> name;
        if (!EmfGetPartName(data, kEditRow, part, &name, nullptr)) return {};
        return std::string(reinterpret_cast<const char*>(name.data()));
    }
    // The bytes of the part's first voice entry, index 0. The span is a view and not a copy.
    std::span<std::uint8_t> Voice(int part) {
        EmfResetCursor(data, kEditRow);
        EmfSeekPart(data, kEditRow, 0);
        return EmfVoiceMidiEntry(data, kEditRow, part, 0);
    }
    int Notes(int staff) { return static_cast<int>(OfType(staff, kTypeNote).size()); }
};

TEST_F(ConversionDriverTest, EveryTrackAfterTheConductorBecomesAStaffOfItsNotesAndRests) {
    Load("chords.mid");
    const ConversionOutcome outcome = Convert();
    EXPECT_EQ(outcome.result, ConversionResult::kConverted);
    EXPECT_EQ(outcome.droppedNotes, 0);
    // The choices are put to the user exactly once in a conversion.
    EXPECT_EQ(options.runs, 1);
    // C E G, F A, G (tied on), G, E; the bass and the treble lines.
    EXPECT_EQ(Notes(0), 8);
    EXPECT_EQ(Notes(1), 5);
    EXPECT_EQ(Notes(2), 4);
    // The tied G is two note records, one on each side of the barline, which is why the first
    // staff counts 3 + 2 + 1 + 1 + 1 = 8. The tie itself is a start record and an end record.
    EXPECT_EQ(OfType(0, kTypeTieb).size(), 1u) << "the G tied over the barline";
    EXPECT_EQ(OfType(0, kTypeTieEnd).size(), 1u);
    // Every staff starts with a clef and the meter, and no key (the song has none).
    for (int staff = 0; staff < 3; ++staff) {
        EXPECT_EQ(OfType(staff, kTypeClef).size(), 1u) << staff;
        EXPECT_EQ(OfType(staff, kTypeKysg).size(), 0u) << staff;
        const std::vector<int> meters = OfType(staff, kTypeTmsg);
        // Fatal, because meters[0] is read next and an empty list would be read out of bounds.
        ASSERT_EQ(meters.size(), 1u) << staff;
        EXPECT_EQ(Field(meters[0], rec::tmsg::kNumerator), 4);
        EXPECT_EQ(Field(meters[0], rec::tmsg::kDenominator), 4);
    }
    // The bass line's clef.
    const std::vector<int> bassClef = OfType(1, kTypeClef);
    // The kind byte holds other bits too; the mask leaves just the clef.
    EXPECT_EQ(Field(bassClef[0], rec::clef::kKind) & rec::clef::kKindMask, rec::clef::kBass);
    const std::vector<int> trebleClef = OfType(0, kTypeClef);
    EXPECT_EQ(Field(trebleClef[0], rec::clef::kKind) & rec::clef::kKindMask, rec::clef::kTreble);
    // The last barline closes the piece.
    const std::vector<int> barlines = OfType(0, kTypeBarl);
    ASSERT_FALSE(barlines.empty());
    EXPECT_EQ(Field(barlines.back(), rec::barl::kKind), kFinalBarline);
    EXPECT_FALSE(ScoreMidi_IsSyncOff());
}

TEST_F(ConversionDriverTest, KeysAndAccidentalsFollowTheKeySignatureOfTheSong) {
    // G major: F sharp (none), F (natural), F sharp again (sharp).
    Load("gmajor.mid");
    ASSERT_EQ(Convert().result, ConversionResult::kConverted);
    const std::vector<int> keys = OfType(0, kTypeKysg);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(Field(keys[0], rec::kysg::kKeyType), kSharpKeyKind);
    EXPECT_EQ(Field(keys[0], rec::kysg::kAccidentalCount), 1);
    std::vector<int> accidentals;
    for (const int note : OfType(0, kTypeNote)) accidentals.push_back(Field(note, rec::note::kAccidental));
    // The third note needs its own sharp although the key has F sharp, because the natural before
    // it is still in force.
    EXPECT_EQ(accidentals, (std::vector<int>{0, rec::note::kNatural, rec::note::kSharp}));
}

TEST_F(ConversionDriverTest, AnUpbeatAndTheLastMeasureThatCompletesItAreWrittenInTheMeter) {
    Load("upbeat.mid");
    ASSERT_EQ(Convert().result, ConversionResult::kConverted);
    std::vector<std::string> meters;
    // Gathers the meters of the first staff over three systems. A single 3/4 shows that neither
    // the short first measure nor the short last one received a time signature of its own.
    for (int system = 0; system < 3; ++system) {
        const std::vector<StaffRecord> records = Records(0, system);
        for (const int at : OfType(records, kTypeTmsg)) {
            meters.push_back(std::to_string(Field(at, rec::tmsg::kNumerator)) + "/" +
                             std::to_string(Field(at, rec::tmsg::kDenominator)));
        }
    }
    EXPECT_EQ(meters, (std::vector<std::string>{"3/4"}));
}

TEST_F(ConversionDriverTest, TheTitleIsCutToFortySevenCharacters) {
    Load("chords.mid");
    const std::string title(60, 'T');
    ASSERT_EQ(Convert(title).result, ConversionResult::kConverted);
    EXPECT_EQ(score->GetTitle(), std::string(47, 'T'));
}

TEST_F(ConversionDriverTest, TheSongsTempoBecomesTheScoreTempoAndItsChangesPointsOfTheTempoCurve) {
    struct Case {
        const char* file;
        int scoreTempo;
        const char* points;
    };
    // The opening tempo is point [0] of the curve, so a change within the song is looked for at
    // [1], while the score tempo keeps the opening value.
    const Case cases[] = {
        {"chords.mid", 120, "[0] nMeasure=1  dX=0  nValue=120"},
        {"tempo.mid", 100, "[1] nMeasure=3  dX=0  nValue=80"},
        // Beat 2 of 4/4 at 480 a quarter: a quarter in, 96 on the curve.
        {"beat2tempo.mid", 120, "[1] nMeasure=1  dX=96  nValue=100"},
    };
    for (const Case& c : cases) {
        Load(c.file);
        ASSERT_EQ(Convert().result, ConversionResult::kConverted) << c.file;
        EXPECT_EQ(fld::I16(data.Bytes(), layout::data::kTempo), c.scoreTempo) << c.file;
        // Searches for one line of the dump, so other points may stand around it; the whole dump
        // is printed on failure.
        EXPECT_NE(score->DumpTempoBuffer().find(c.points), std::string::npos) << c.file << score->DumpTempoBuffer();
        // The next conversion starts from an empty score again.
        TearDown();
        SetUp();
    }
}

TEST_F(ConversionDriverTest, ByMidiChannelEachChannelIsAPartNamedAfterItsInstrument) {
    Load("format0.mid");
    // `adjust` alters the offered choices in place before the conversion goes on with them.
    options.adjust = [](ConversionChoices& choices) { choices.byMidiChannel = 1; };
    ASSERT_EQ(Convert().result, ConversionResult::kConverted);
    EXPECT_EQ(Notes(0), 4);
    EXPECT_EQ(Notes(1), 3);
    EXPECT_EQ(PartName(0), "system 0 program 0");
    EXPECT_EQ(PartName(1), "system 0 program 73");
    // Channels are stored from zero, so 2 is the channel that users know as 3.
    EXPECT_EQ(Voice(1)[1], 2) << "channel 3";
}

TEST_F(ConversionDriverTest, WithoutByMidiChannelTheOnePartTakesTheHighestChannelsSettings) {
    Load("format0.mid");
    options.adjust = [](ConversionChoices& choices) { choices.byMidiChannel = 0; };
    ASSERT_EQ(Convert().result, ConversionResult::kConverted);
    // The same song as in the test before, with its 4 and 3 notes now together on one staff. Name
    // and channel both come from the higher channel, so the two must be taken from the same
    // source.
    EXPECT_EQ(Notes(0), 7);
    EXPECT_EQ(PartName(0), "system 0 program 73");
    EXPECT_EQ(Voice(0)[1], 2);
}

TEST_F(ConversionDriverTest, ATrackThatAlsoPlaysDrumsKeepsItsOtherNotes) {
    Load("mixed.mid");
    ASSERT_EQ(Convert().result, ConversionResult::kConverted);
    EXPECT_EQ(Notes(0), 1);
    // Drum notes are left out note by note and not by track; otherwise this staff would lose 64
    // and 67 as well.
    EXPECT_EQ(Notes(1), 2) << "64 and 67; the drums left out";
}

// LilyPond writes a song's lyrics on a track of their own and its drum
// staff on channel 10: neither has notes a staff can show, so neither gets
// a staff; the melody and the bass line keep their programs and channels.
TEST_F(ConversionDriverTest, ASongsDrumAndLyricsTracksGetNoStaff) {
    Load("lilysong.mid");
    ASSERT_EQ(Convert().result, ConversionResult::kConverted);
    // The number offered depends on the staves that will really be written: 32 / 2 = 16. Counting
    // the drum or lyrics track as a staff would give less.
    EXPECT_EQ(options.offered.systemsPerPageChoices, 16) << "32 over the two staves";
    EmfResetCursor(data, kEditRow);
    // The seeks go from part to page to system, each relying on the one before, and && stops at
    // the first that fails.
    ASSERT_TRUE(EmfSeekPart(data, kEditRow, 0) && EmfSeekPage(data, kEditRow, 0) && EmfSeekSystem(data, kEditRow, 0));
    EXPECT_EQ(EmfStaffCount(data, kEditRow), 2);
    // Three measures a system: d g g a | b g | a b c d.
    EXPECT_EQ(Notes(0), 10);
    // Two notes in each of the three measures make 6; the melody above has 4 + 2 + 4 = 10.
    EXPECT_EQ(Notes(1), 6) << "g d | g e | d fis";
    const std::vector<int> bassClef = OfType(1, kTypeClef);
    ASSERT_EQ(bassClef.size(), 1u);
    EXPECT_EQ(Field(bassClef[0], rec::clef::kKind) & rec::clef::kKindMask, rec::clef::kBass);
    // Flute (73) on channel 1, acoustic bass (32) on channel 4.
    EXPECT_EQ(PartName(0), "system 0 program 73");
    EXPECT_EQ(PartName(1), "system 0 program 32");
    // Stored channels count from zero: the flute's channel 1 is 0 and the bass's channel 4 is 3.
    EXPECT_EQ(Voice(0)[layout::voiceentry::kChannel], 0);
    EXPECT_EQ(Voice(0)[layout::voiceentry::kProgram], 73);
    EXPECT_EQ(Voice(1)[layout::voiceentry::kChannel], 3);
    EXPECT_EQ(Voice(1)[layout::voiceentry::kProgram], 32);
}

// A lyric that follows its note in the track is sung on the note's chord,
// with the way its syllable joins the next: a word's end, an extender (which
// holds the syllable before it), a hyphen.
TEST_F(ConversionDriverTest, ALyricAfterItsNoteIsSungOnTheNotesChord) {
    Load("reading.mid");
    ASSERT_EQ(Convert().result, ConversionResult::kConverted);
    std::vector<std::pair<std::string, int>> sung;
    for (const int chord : OfType(2, kTypeVrte)) {
        const char* lyric = CVrteElement(score.get(), kEditRow, chord).GetLyric();
        // Chords without a lyric give null and are skipped, so the list holds just the sung chords
        // in staff order.
        if (!lyric) continue;
        const CStringItem run{std::string(lyric)};
        std::string text;
        char code = 0;
        CTextBlock::GetLine(run, &text, 0);
        CTextBlock::GetLineCode(run, &code, 0);
        // The low four bits tell how the syllable goes on: 13 ends the word, 15 is an extender,
        // whose own text is empty, and 14 is a hyphen.
        sung.emplace_back(text, code & 0x0F);
    }
    const std::vector<std::pair<std::string, int>> expected = {{"la", 13}, {"", 15}, {"hello", 14}};
    EXPECT_EQ(sung, expected);
}

TEST_F(ConversionDriverTest, TheVoicesPerStaffChoiceIsRememberedAndAnOutOfRangeValueReadsAsTwo) {
    // 7 lies outside the range, and reading the setting back gives 2 instead.
    SetVoicesPerStaff(7);
    EXPECT_EQ(GetVoicesPerStaff(), 2);
    Load("chords.mid");
    // The choice is an index from zero: 0 is a single voice, 1 is two voices and 2 is three, hence
    // the 3 read back below.
    options.adjust = [](ConversionChoices& choices) { choices.maximumVoices = 2; };
    ASSERT_EQ(Convert().result, ConversionResult::kConverted);
    EXPECT_EQ(GetVoicesPerStaff(), 3);
    // The setting outlives the score, so it is put back to two for the tests that follow.
    SetVoicesPerStaff(2);
}

TEST_F(ConversionDriverTest, WhatCannotBeConvertedBuildsNothingAndSynchronisationIsBackOn) {
    // `runs` tells how far a conversion came: 0 means it stopped before the choices were offered.
    // `partBuilt` says whether the score has parts afterwards; the Single Voice refusal comes late
    // enough that they exist by then.
    struct Case {
        const char* name;
        const char* file;
        std::function<void(ChosenOptions&)> choose;
        ConversionResult result;
        int runs;
        bool partBuilt;
        int messages;
    };
    const Case cases[] = {
        {"only drums", "drums.mid", nullptr, ConversionResult::kNothingToConvert, 0, false, 0},
        {"no note", "empty.mid", nullptr, ConversionResult::kNothingToConvert, 0, false, 0},
        // The conductor's track never becomes a staff.
        {"only drums after the conductor's notes", "alldrums.mid", nullptr, ConversionResult::kNothingToConvert, 0,
         false, 0},
        {"cancelled", "chords.mid", [](ChosenOptions& o) { o.cancel = true; }, ConversionResult::kCancelled, 1, false, 0},
        {"Single Voice on a track of two channels", "twochannels.mid",
         [](ChosenOptions& o) { o.adjust = [](ConversionChoices& c) { c.maximumVoices = 0; }; },
         ConversionResult::kFailed, 1, true, 1},
        {"converted", "chords.mid", nullptr, ConversionResult::kConverted, 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rendered();
        Load(c.file);
        // Clears the cancel flag or the adjustment of the row before, which would otherwise decide
        // this row as well.
        options = ChosenOptions{};
        // Rows without a change hold an empty function, and calling one would throw.
        if (c.choose) c.choose(options);
        // Emptied after loading, so that the count below covers only messages from the conversion.
        sink.Clear();
        EXPECT_EQ(Convert().result, c.result);
        EXPECT_EQ(options.runs, c.runs);
        EmfResetCursor(data, kEditRow);
        EXPECT_EQ(EmfPartCount(data, kEditRow) > 0, c.partBuilt);
        EXPECT_EQ(static_cast<int>(sink.Messages().size()), c.messages);
        if (c.messages > 0) {
            EXPECT_EQ(sink.Messages()[0].text, kSingleVoiceRefusal);
        }
        // Checked for every outcome, since an early exit that left synchronisation off, or the
        // conversion registered as current, would affect whatever runs next.
        EXPECT_FALSE(ScoreMidi_IsSyncOff());
        EXPECT_EQ(CurrentConversion(), nullptr);
        TearDown();
        SetUp();
    }
}

TEST_F(ConversionDriverTest, AKeyAndMeterThatChangeWithTheNextSystemAreShownAfterItsClosingBarlineToo) {
    Load("systemkey.mid");
    ASSERT_EQ(Convert().result, ConversionResult::kConverted);
    // Three measures a system: G major in 3/4 starts the second system and goes on.
    struct Signatures {
        std::vector<int> opening;  // keys (accidentals) and meters (numerators) in order
        std::vector<int> closing;  // the same after the system's last barline
    };
    // Splits a system's signatures at its last barline: records behind it belong to the closing
    // group, all others to the opening one. A system without a barline counts as opening
    // throughout.
    auto signaturesOf = [this](int system) {
        Signatures found;
        const std::vector<StaffRecord> records = Records(0, system);
        const std::vector<int> barlines = OfType(records, kTypeBarl);
        for (const StaffRecord& record : records) {
            int value = 0;
            // The 100 keeps keys and meters apart in one list: one sharp is 101, while 3 is a
            // numerator. It also makes a key without accidentals 100, so the test for zero below
            // does not drop it.
            if (record.type == kTypeKysg) value = 100 + Field(record.offset, rec::kysg::kAccidentalCount);
            if (record.type == kTypeTmsg) value = Field(record.offset, rec::tmsg::kNumerator);
            if (value == 0) continue;
            (!barlines.empty() && record.offset > barlines.back() ? found.closing : found.opening).push_back(value);
        }
        return found;
    };
    const Signatures first = signaturesOf(0);
    EXPECT_EQ(first.opening, (std::vector<int>{4}));
    EXPECT_EQ(first.closing, (std::vector<int>{101, 3})) << "G major and 3/4 after the closing barline";
    const Signatures second = signaturesOf(1);
    EXPECT_EQ(second.opening, (std::vector<int>{101, 3})) << "and again at the start of the next system";
    EXPECT_TRUE(second.closing.empty()) << "nothing changes with the third system";
    const Signatures third = signaturesOf(2);
    // The key is written again at the start of each system, but the meter only where it changes.
    EXPECT_EQ(third.opening, (std::vector<int>{101}));
    EXPECT_TRUE(third.closing.empty());
    // The first system has one key record, the one behind its closing barline, as its opening held
    // only the meter.
    const std::vector<int> keys = OfType(Records(0, 0), kTypeKysg);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(Field(keys[0], rec::kysg::kKeyType), kSharpKeyKind);
}

TEST_F(ConversionDriverTest, AMutedChannelMutesTheVoicesOfItsPart) {
    Load("chords.mid");
    MidiChannelEntry muted;
    muted.heldFlags = 0x80;
    // The index is the channel key, counted from zero, so 1 is channel 2. Only the part that plays
    // on that channel may come out muted.
    hooks.m_channelEntries[1] = muted;  // port 0, channel 2: the second track's
    ASSERT_EQ(Convert().result, ConversionResult::kConverted);
    EXPECT_EQ(Voice(0)[layout::voiceentry::kMute], 0);
    EXPECT_EQ(Voice(1)[layout::voiceentry::kMute], 1);
    EXPECT_EQ(Voice(2)[layout::voiceentry::kMute], 0);
}

TEST_F(ConversionDriverTest, WithOverlapsLookedForAWideChordOfASongThatHasThemIsSplitIntoTwoVoices) {
    struct Case {
        bool keepLinkedNotes;  // the document's option: overlapping notes are kept and looked for
        bool looked;           // the conversion is told to look for them
        std::size_t stems;
    };
    // Both switches are needed for the split: with either one off, the chord stays on a single
    // stem.
    const Case cases[] = {{true, true, 2u}, {false, true, 1u}, {true, false, 1u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.keepLinkedNotes) + std::to_string(c.looked));
        // Set before the file is loaded, so that the option already applies while the song's notes
        // are read.
        hooks.m_timeBase.keepLinkedNotes = c.keepLinkedNotes;
        Load("overlaps.mid");
        options.adjust = [](ConversionChoices& choices) { choices.maximumVoices = 1; };  // two voices
        // Builds the source itself and calls the conversion directly, because checkOverlaps has to
        // differ from row to row.
        MidiConversionSource source;
        source.checkOverlaps = c.looked;
        ASSERT_EQ(MidiToScore_Convert(*score, source).result, ConversionResult::kConverted);
        const std::vector<int> stems = OfType(0, kTypeStem);
        ASSERT_EQ(stems.size(), c.stems);
        if (c.stems == 2u) {
            // 72 in the upper voice, 64 and 60 in the lower.
            EXPECT_EQ(Bytes(stems[0])[rec::stem::kStemBits.offset] >> 4, 1);
            // The high four bits of the stem bits hold the voice, 1 for the upper and 2 for the
            // lower.
            EXPECT_EQ(Bytes(stems[1])[rec::stem::kStemBits.offset] >> 4, 2);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(ConversionDriverTest, ARestBesideAnotherVoicesNoteStandsClearAboveIt) {
    Load("restvoice.mid");
    options.adjust = [](ConversionChoices& choices) { choices.maximumVoices = 1; };  // two voices
    ASSERT_EQ(Convert().result, ConversionResult::kConverted);
    // One staff of a short song: staff height 72, half-space 9.
    constexpr int kHeight = 72;
    constexpr int kHalfSpace = 9;
    const std::vector<StaffRecord> records = Records(0);
    int checked = 0;
    // Adding 2 to the index instead of subtracting it from the size avoids wrapping below zero on
    // a short list; a chord with two stems needs at least two records after it.
    for (std::size_t i = 0; i + 2 < records.size(); ++i) {
        // The stem count is in the low four bits; only chords with exactly two stems can pair a
        // rest with a note.
        if (records[i].type != kTypeVrte || (Bytes(records[i].offset)[rec::vrte::kStemCount.offset] & 0x0F) != 2) continue;
        std::vector<int> stems;
        for (std::size_t j = i + 1; j < records.size() && stems.size() < 2; ++j) {
            if (records[j].type == kTypeStem) stems.push_back(records[j].offset);
        }
        ASSERT_EQ(stems.size(), 2u);
        const std::uint8_t* rest = Bytes(stems[0]);
        const std::uint8_t* note = Bytes(stems[1]);
        // A voice of 0 in the high bits marks the rest and any other voice the note; pairs of
        // another make-up are passed over.
        if ((rest[rec::stem::kStemBits.offset] >> 4) != 0 || (note[rec::stem::kStemBits.offset] >> 4) == 0) continue;
        const int restTop = GetField(std::span<const std::uint8_t>(rest, 36), rec::hdr::kBoxTop);
        const int noteTop = GetField(std::span<const std::uint8_t>(note, 36), rec::hdr::kBoxTop);
        // Tops grow downward, so standing above means a smaller value: 2 * 9 + 72 / 2 = 54 less
        // than the note's top.
        EXPECT_EQ(restTop, noteTop - 2 * kHalfSpace - kHeight / 2);
        ++checked;
    }
    // Without this count the test would also pass if no chord had matched and nothing had been
    // compared.
    EXPECT_EQ(checked, 1) << "the upper voice's quarter rest beside the lower voice's half note";
}

TEST_F(ConversionDriverTest, DroppedNotesAreReportedInPlainWordsWithTheirTracks) {
    ConversionOutcome outcome;
    // A new outcome has no dropped notes and gives an empty text, so there is nothing to show
    // after a complete conversion.
    EXPECT_EQ(DroppedNotesText(outcome), "");
    outcome.droppedNotes = 3;
    outcome.droppedTracks = {2, 5};
    EXPECT_EQ(DroppedNotesText(outcome),
              "3 notes were left out: more notes sounded at once than the staff has voices (tracks 2, 5).");
    // With one note and one track, noun, verb and the word for the tracks all turn singular.
    outcome.droppedNotes = 1;
    outcome.droppedTracks = {1};
    EXPECT_EQ(DroppedNotesText(outcome),
              "1 note was left out: more notes sounded at once than the staff has voices (track 1).");
}

TEST_F(ConversionDriverTest, ATieMarkWithoutAFollowingChordIsDroppedWithItsMark) {
    Load("gmajor.mid");
    ASSERT_EQ(Convert().result, ConversionResult::kConverted);
    // Mark the last note as tied on: nothing follows it.
    Records(0);
    const std::vector<int> notes = OfType(0, kTypeNote);
    ASSERT_FALSE(notes.empty());
    // Bytes gives read-only access, so the cast writes the tie mark straight into the score's own
    // record.
    const_cast<std::uint8_t*>(Bytes(notes.back()))[rec::note::kTies.offset] = kTieMarkNote;
    EXPECT_EQ(MidiToScore_LayoutStaffChords(*score), -1);
    // The mark is cleared as well, so that the note does not go on claiming a tie for which no
    // record was written.
    EXPECT_EQ(Bytes(notes.back())[rec::note::kTies.offset], 0);
    EXPECT_TRUE(OfType(0, kTypeTieb).empty());
}

}  // namespace
}  // namespace lyr::test
