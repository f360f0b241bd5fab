/*
 * Checks how chord, stem and note handles find their way through the records of one staff. A
 * typical test lays records into the stream with the fixture's Put helpers, keeps the offsets they
 * return and opens handles on those offsets in staff 0. What belongs to a chord follows from
 * stream order, so the order of the Put calls decides the result as much as the boxes do. The stem
 * and note walks keep a cursor beside the handle's own offset, and -1 or a null pointer means that
 * a walk has no record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "model/elements/ChordElements.h"
#include "store/records/RecordTags.h"
#include "tests/model/support/HandleFixture.h"

namespace lyr {
namespace {

using namespace layout;

using ChordWalkTest = test::OneStaffFixture;

TEST_F(ChordWalkTest, AChordWithoutStemsHasNoStemsNoArpeggioAndItsOwnBox) {
    const int chord = Put(kTypeVrte, 100, 130);
    // The arpeggio follows the chord directly but no stem comes after it, so FindArpeggio must not
    // claim it.
    Put(kTypeArpg, 90, 98);
    CVrteElement handle(score.get(), 0, chord);
    EXPECT_EQ(handle.FirstStem(), nullptr);
    EXPECT_EQ(handle.m_nStemOffset, -1);
    RECT bounds{};
    EXPECT_EQ(handle.GetBounds(&bounds), 1);
    EXPECT_EQ(bounds.left, 100);
    EXPECT_EQ(bounds.right, 130);
    EXPECT_FALSE(handle.FindArpeggio());
    // With no stems to place, the layout still reports success.
    EXPECT_TRUE(handle.LayoutVoiceStems(0, 132));
}

TEST_F(ChordWalkTest, TheStemWalkCountsStemRecordsAndRestartsAfterTheLast) {
    const int chord = Put(kTypeVrte, 100, 130);
    // The count in the chord record bounds the walk: of the three stems put below, the first two
    // in stream order are taken.
    Set(chord, rec::vrte::kStemCount, 2);
    const int stray = Put(kTypeStem, 100, 110);  // not the chord's own, but a "stem" all the same
    const int own = Put(kTypeStem, 112, 130);
    Put(kTypeStem, 140, 150);                    // beyond the count
    CVrteElement handle(score.get(), 0, chord);

    std::vector<int> walked;
    for (std::uint8_t* stem = handle.FirstStem(); stem; stem = handle.NextStem()) walked.push_back(handle.m_nStemOffset);
    EXPECT_EQ(walked, (std::vector<int>{stray, own}));
    EXPECT_EQ(handle.m_nStemOffset, -1);
    // The finished walk left its cursor at -1, which NextStem treats as "before the first". A loop
    // that calls it again after the null pointer would therefore run forever.
    EXPECT_NE(handle.NextStem(), nullptr);  // starts over
    EXPECT_EQ(handle.m_nStemOffset, stray);
    EXPECT_EQ(handle.Offset(), chord);      // the handle never moved

    // The third stem's box reaches 150, so a right edge of 130 shows that stems beyond the count
    // do not widen the bounds.
    RECT bounds{};
    handle.GetBounds(&bounds);
    EXPECT_EQ(bounds.left, 100);
    EXPECT_EQ(bounds.right, 130);

    // An argument of 0 asks for the first stem and 0x7FFF for the one after the stem last
    // returned. Past the last stem the answer is -1.
    EXPECT_EQ(handle.NextVoiceStem(0), stray);
    EXPECT_EQ(handle.NextVoiceStem(0x7FFF), own);
    EXPECT_EQ(handle.NextVoiceStem(0x7FFF), -1);
}

TEST_F(ChordWalkTest, NoteWalkArpeggioAndChordBefore) {
    const int chord = PutChord(100, 130, 2);
    const int arpeggio = Put(kTypeArpg, 90, 98);  // after the stem: not the chord's
    CVrteElement handle(score.get(), 0, chord);
    EXPECT_FALSE(handle.FindArpeggio());

    CStemElement stem(score.get(), 0, NoteOf(chord, 1));  // on a note: moves back to its stem
    EXPECT_EQ(stem.Offset(), StemOf(chord));
    EXPECT_EQ(stem.GetNoteCount(), 2);
    EXPECT_FALSE(stem.IsSingleNote());
    // NextNote follows the same convention as NextVoiceStem: 0 begins at the first note, 0x7FFF
    // goes on from the cursor.
    EXPECT_NE(stem.NextNote(0), nullptr);
    EXPECT_EQ(stem.m_nNoteOffset, NoteOf(chord, 0));
    EXPECT_NE(stem.NextNote(0x7FFF), nullptr);
    EXPECT_EQ(stem.m_nNoteOffset, NoteOf(chord, 1));
    EXPECT_EQ(stem.NextNote(0x7FFF), nullptr);

    CScoreElement any(score.get(), 0, arpeggio);
    EXPECT_EQ(any.FindChordBefore(), chord);
    EXPECT_EQ(any.Offset(), arpeggio);
    // Opened on a record that is no note, the head handle moves back to the nearest note before
    // it, here the chord's second one.
    CNoteHeadElement head(score.get(), 0, arpeggio);
    EXPECT_EQ(head.Offset(), NoteOf(chord, 1));
}

TEST_F(ChordWalkTest, TheChordBeforeEveryRecordIsTheLastChordTheRecordWalkPasses) {
    PutClef(10);
    const int first = PutChord(40, 60, 2);
    PutBarline(80);
    const int grace = Put(kTypeGrcn, 90, 96);
    Put(kTypeStem, 90, 96);
    const int second = PutChord(100, 130, 0);
    PutBarline(150);
    ASSERT_GE(first, 0);
    ASSERT_GE(grace, 0);
    ASSERT_GE(second, 0);
    // Every record: the chord or grace chord last seen by Next() from the start.
    int expected = -1;
    int records = 0;
    for (CScoreElement walk(score.get(), 0, 0); walk.Offset() >= 0; walk.Next(), ++records) {
        // A fresh handle per record keeps the backward search independent of the forward walk it
        // is compared with.
        CScoreElement handle(score.get(), 0, walk.Offset());
        EXPECT_EQ(handle.FindChordBefore(), expected) << "at " << walk.Offset();
        EXPECT_EQ(handle.Offset(), walk.Offset());
        const std::uint32_t tag = RecordTag(walk.GetData());
        // Updated after the check, because a chord is not its own "chord before"; the new value
        // holds from the next record on.
        if (tag == tag::kVrte || tag == tag::kGrcn) expected = walk.Offset();
    }
    // Guards against a walk that ends early and would let the test pass with hardly a comparison
    // made.
    EXPECT_GT(records, 10);
}

TEST_F(ChordWalkTest, TheOpenedWalkStepsAndReadsAsTheHandleDoes) {
    PutClef(10);
    PutChord(40, 60, 2);
    PutBarline(80);
    PutChord(100, 130, 0);
    const int broken = PutBarline(150);
    PutChord(160, 190, 1);
    // A record of length 0 ends both walks on it.
    Record(broken)[4] = 0;
    // -1 stands for a walk that has not yet reached a record, so the first step from there is
    // compared too.
    std::vector<int> starts{-1};
    for (CScoreElement walk(score.get(), 0, 0); walk.Offset() >= 0 && walk.Offset() != broken; walk.Next()) {
        starts.push_back(walk.Offset());
    }
    ASSERT_GE(starts.size(), 10u);
    for (const int start : starts) {
        CScoreElement handle(score.get(), 0, start);
        OpenedRecordWalk opened(score.get(), 0, start);
        // The bound ends the loop even if a faulty walk never returns a negative offset.
        for (int step = 0; step < 64; ++step) {
            const int expected = handle.Next();
            EXPECT_EQ(opened.Step(), expected) << "from " << start;
            EXPECT_EQ(opened.Offset(), handle.Offset()) << "from " << start;
            EXPECT_EQ(opened.Record(), handle.GetData()) << "from " << start;
            if (expected < 0) break;
        }
        // The failed step leaves the offset on the broken record instead of clearing it, and the
        // chord put after it is never reached.
        EXPECT_EQ(opened.Offset(), broken) << "from " << start;
    }
}

TEST_F(ChordWalkTest, AChordsArpeggioIsOneBetweenTheChordAndItsFirstStem) {
    const int plain = PutChord(40, 60);  // a later chord's arpeggio is not its own
    const int chord = Put(kTypeVrte, 100, 130);
    Set(chord, rec::vrte::kStemCount, 1);
    const int arpeggio = Put(kTypeArpg, 90, 98);
    const int stem = Put(kTypeStem, 100, 130);
    // The note count sits above the low four bits: 1 << 4 is a count of one, matching the single
    // note put next.
    Set(stem, rec::stem::kStemBits, 1 << 4);
    Put(kTypeNote);
    const int stemless = Put(kTypeVrte, 200, 230);  // an arpeggio but no stem after it
    Put(kTypeArpg, 190, 198);
    CScoreElement found;
    EXPECT_FALSE(CVrteElement(score.get(), 0, plain).FindArpeggio(&found));
    CVrteElement handle(score.get(), 0, chord);
    EXPECT_TRUE(handle.FindArpeggio(&found));
    EXPECT_EQ(found.Offset(), arpeggio);
    EXPECT_EQ(handle.Offset(), chord);
    EXPECT_FALSE(CVrteElement(score.get(), 0, stemless).FindArpeggio());
}

TEST_F(ChordWalkTest, NeighbourLimitsAreTheRecordsBesideTheChord) {
    PutClef(10);
    PutBarline(80);
    const int chord = PutChord(100, 130);
    const int next = PutChord(200, 230);
    Put(kTypeArpg, 190, 198);
    // The next chord's arpeggio would be its left edge only before its first stem.
    PutBarline(300);
    // Both start values must be replaced: the barline put at 80 gives 82 on the left, the next
    // chord's box gives 200 on the right.
    int left = 0, right = 2000;
    CVrteElement handle(score.get(), 0, chord);
    EXPECT_TRUE(handle.GetNeighbourLimits(&left, &right));
    EXPECT_EQ(left, 82);
    EXPECT_EQ(right, 200);
    (void)next;
}

TEST_F(ChordWalkTest, TheChordAtAPagePoint) {
    PutClef(10);
    const int chord = PutChord(100, 120);
    Set(NoteOf(chord), rec::note::kStep, 132);
    const int full = PutChord(300, 320);
    Set(full, rec::vrte::kStemCount, 4);
    const int top = StaffRect().top;
    // Gives the row's cursor a known value, so that the check after the search can tell whether it
    // was restored.
    SetCurrent(0);
    // The handle starts on no record; a successful search moves it to the chord, a failed one
    // leaves it at -1.
    CVrteElement handle(score.get(), 0, -1);
    EXPECT_TRUE(handle.FindChordAtPagePoint(kLeft + 104, top + 20));
    EXPECT_EQ(handle.Offset(), chord);
    EXPECT_EQ(Current(), 0);  // the row's cursor is put back

    CVrteElement other(score.get(), 0, -1);
    EXPECT_FALSE(other.FindChordAtPagePoint(kLeft + 304, top + 20));  // four stems take no further voice
    EXPECT_FALSE(other.FindChordAtPagePoint(kLeft + 104, top + 400));  // far below the staff
    EXPECT_EQ(other.Offset(), -1);
}

TEST_F(ChordWalkTest, HidingAndFlippingReachTheNotes) {
    const int chord = PutChord(100, 130, 2);
    Set(StemOf(chord), rec::stem::kStemBits, 2 << 4 | rec::stem::kStemUp);
    Set(NoteOf(chord, 0), rec::note::kHead, rec::note::kHeadLeft);
    CVrteElement handle(score.get(), 0, chord);
    // The return value is the former state, hence 0 here and 1 when the stems are shown again. The
    // flag is checked on the second note to show that hiding goes beyond the stem record.
    EXPECT_EQ(handle.SetStemsHidden(1), 0);
    EXPECT_EQ(Field(NoteOf(chord, 1), rec::hdr::kFlags) & 0x02, 0x02);
    EXPECT_EQ(handle.SetStemsHidden(0), 1);

    CStemElement stem(score.get(), 0, StemOf(chord));
    EXPECT_EQ(stem.FlipStem(1), 1);
    EXPECT_EQ(Field(StemOf(chord), rec::stem::kStemBits) & 0x0C, rec::stem::kStemDown);
    EXPECT_EQ(Field(StemOf(chord), rec::stem::kFlagSide), 0x08);
    EXPECT_EQ(Field(NoteOf(chord, 0), rec::note::kHead), rec::note::kHeadRight);
    // Rewrites the note count alone, which clears both direction bits, so there is nothing to turn
    // and FlipStem returns 0.
    Set(StemOf(chord), rec::stem::kStemBits, 2 << 4);
    EXPECT_EQ(stem.FlipStem(1), 0);  // neither up nor down
}

TEST_F(ChordWalkTest, LyricsLiveInTheStaffTextPool) {
    const int chord = PutChord(100, 130);
    CVrteElement handle(score.get(), 0, chord);
    EXPECT_EQ(handle.SetLyric(nullptr), 0);
    // The returned index is also what the chord record stores as its link to the text; 0 means
    // that there is no lyric.
    const int index = handle.SetLyric("la");
    EXPECT_GT(index, 0);
    EXPECT_EQ(Field(chord, rec::vrte::kLyricOffset), index);
    EXPECT_STREQ(handle.GetLyric(), "la");
    EXPECT_STREQ(GetLyricAt(data, 0, chord), "la");

    // The image: the record, then the lyric and its NUL.
    std::vector<std::uint8_t> image(static_cast<std::size_t>(handle.StoreRecord(nullptr)));
    EXPECT_EQ(image.size(), 24u + 3u);
    handle.StoreRecord(image.data());
    EXPECT_EQ(std::memcmp(image.data() + 24, "la", 3), 0);
    EXPECT_EQ(handle.GetStoredSize(image.data(), image.size()), 27);

    EXPECT_EQ(handle.SetLyric(nullptr), 0);
    EXPECT_EQ(handle.GetLyric(), nullptr);
    // Without a lyric the image still carries one NUL after the 24 record bytes, so a reader finds
    // an end in either case.
    EXPECT_EQ(handle.StoreRecord(nullptr), 25);

    const int grace = PutChord(200, 230);
    Set(grace, rec::hdr::kTag, static_cast<std::int32_t>(tag::kGrcn));
    CVrteElement graceHandle(score.get(), 0, grace);
    EXPECT_GT(graceHandle.SetLyric("lo"), 0);
    EXPECT_EQ(GetLyricAt(data, 0, grace), nullptr);  // "vrte" only
}

// Images come from the clipboard: a lyric without its NUL within the bytes
// given is refused, and nothing beyond them is read (the buffers are exactly
// as long as the bytes given, so an overread stops the test under ASan).
TEST_F(ChordWalkTest, TruncatedChordImagesAreRefused) {
    CVrteElement handle;
    // The 24 bytes hold a whole record but no room for the NUL, the 30 bytes hold text that never
    // ends, and the 10 zero bytes are shorter than the record itself.
    struct Case {
        std::vector<std::uint8_t> bytes;
        int expected;
    } cases[] = {
        {std::vector<std::uint8_t>(24, 'a'), -1},
        {std::vector<std::uint8_t>(30, 'a'), -1},
        {std::vector<std::uint8_t>(10, 0), -1},
    };
    for (Case& c : cases) {
        auto exact = std::make_unique<std::uint8_t[]>(c.bytes.size());
        std::memcpy(exact.get(), c.bytes.data(), c.bytes.size());
        EXPECT_EQ(handle.GetStoredSize(exact.get(), c.bytes.size()), c.expected) << c.bytes.size();
    }
    auto whole = std::make_unique<std::uint8_t[]>(26);
    std::memset(whole.get(), 'a', 26);
    // The NUL is the very last byte, the tightest image that is accepted: 24 record bytes, one
    // letter and the NUL make 26.
    whole[25] = 0;
    EXPECT_EQ(handle.GetStoredSize(whole.get(), 26), 26);
    // With no bytes to look at, the answer is the size of the bare record.
    EXPECT_EQ(handle.GetStoredSize(nullptr, 0), 24);
}

}  // namespace
}  // namespace lyr
