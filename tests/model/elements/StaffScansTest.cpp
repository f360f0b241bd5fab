/*
 * Checks the scanners that walk a staff's records, and from there other systems and pages, to
 * answer questions about keys, clefs, time signatures, stems, beams and measure numbers. A test
 * makes a row current with On(page, system, staff), puts records there and then asks a scan
 * object. Records go to whichever row is current, so the order of these calls matters. The scan
 * objects keep the chord, stem, note or measure they reached in their m_n fields. Several searches
 * over other rows must leave the current row as it was, whereas Seek on the row walker moves it on
 * purpose.
 */
#include "model/elements/StaffScans.h"

#include <gtest/gtest.h>

#include "model/elements/ChordElements.h"
#include "store/records/RecordTags.h"
#include "tests/model/support/HandleFixture.h"

namespace lyr {
namespace {

using namespace layout;

// Two pages of two one-staff systems.
class StaffScansTest : public test::HandleFixture {
protected:
    void SetUp() override {
        HandleFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({1, 1}, 2);
        MakeScore();
        // Has to come last, as the scan is attached to the score made just above.
        scan.Init(score.get(), 0);
    }
    int Barline(int left, int number) {
        const int at = PutBarline(left);
        Set(at, rec::barl::kMeasure.field, number);
        return at;
    }
    // A one-stem rest of `code` (bit 7: a multi-measure rest).
    int Rest(int left, int code) {
        // No notes are put under the stem, which is what makes the chord a rest; the duration byte
        // then takes the code.
        const int chord = PutChord(left, left + 20, 0);
        Set(StemOf(chord), rec::stem::kDuration, code);
        return chord;
    }

    CStaffScan scan;
};

TEST_F(StaffScansTest, InitialTimeSignature) {
    ASSERT_TRUE(On(0, 0, 0));
    Barline(60, 1);
    PutTime(80, 3, 4);
    ASSERT_TRUE(On(1, 1, 0));  // the row may stand anywhere
    // The upper byte holds the beat unit and the lower one the number of beats, so 3/4 is 0x0403.
    // It is read from the first system although the current row is on page 1.
    EXPECT_EQ(scan.GetInitialTimeSig(), 0x0403);
    EXPECT_EQ(EmfCurPage(data, 0), 1);
    EXPECT_EQ(EmfCurSystem(data, 0), 1);

}

TEST_F(StaffScansTest, InitialTimeSignatureBehindAStem) {
    ASSERT_TRUE(On(0, 0, 0));
    PutChord(30, 50);
    PutTime(80, 3, 4);
    // A time signature that comes after a stem does not count as the initial one, so the default
    // is answered.
    EXPECT_EQ(scan.GetInitialTimeSig(), kCommonTime);
    EXPECT_EQ(scan.GetTimeSigBefore(Send()), 0x0403);
    // Nothing lies before offset 0, so this too falls back to common time.
    EXPECT_EQ(scan.GetTimeSigBefore(0), kCommonTime);
}

TEST_F(StaffScansTest, KeysAtMeasures) {
    ASSERT_TRUE(On(0, 0, 0));
    PutKey(60, 0, 2);  // two sharps
    Barline(200, 1);
    Barline(400, 2);
    PutKey(420, 1, 3);  // three flats in measure 3
    Barline(600, 3);
    ASSERT_TRUE(On(0, 1, 0));
    Barline(200, 4);
    PutKey(220, 0, 1);
    Barline(400, 5);
    struct Case {
        int measure;
        int key;
    } cases[] = {{0, 2}, {-2, 2}, {1, 2}, {2, -3}, {3, -3}, {4, 1}, {9, 1}};
    // The answer includes keys placed after the barline of the given number: 2 already sees the
    // flats behind barline 2, and 4 the key behind barline 4. Numbers below the first act like 0,
    // and those beyond the last give the final key. Sharps count positive, flats negative.
    for (const Case& c : cases) EXPECT_EQ(scan.GetKeyAtMeasure(c.measure, 0), c.key) << c.measure;
    EXPECT_EQ(scan.GetClefAtMeasure(2, 0), kDefaultClef);
    EXPECT_EQ(EmfCurSystem(data, 0), 1);  // put back
    // Reads the current row, the second system with its one sharp, whereas GetFirstKey goes back
    // to the two sharps at the beginning.
    EXPECT_EQ(scan.GetStaffKey(), 1);
    EXPECT_EQ(scan.GetFirstKey(0), 2);
    EXPECT_EQ(scan.GetFirstClef(0), kDefaultClef);
    ASSERT_TRUE(On(1, 0, 0));
    PutClef(30, rec::clef::kBass | rec::clef::kNotAtStaffStart);
    // Only the clef kind is answered; the kNotAtStaffStart bit is taken off.
    EXPECT_EQ(scan.GetFirstClef(0), rec::clef::kBass);
}

TEST_F(StaffScansTest, StemsAtPointsAndTupletsById) {
    ASSERT_TRUE(On(0, 0, 0));
    const int chord = PutChord(100, 120);
    const int tuplet = Put(kTypeTupl, 90, 130);
    SetField(Record(tuplet), rec::tupl::kTupletId, 4);
    const int member = Put(kTypeTupMember);
    SetField(Record(member), rec::tupMember::kTupletId, 4);
    const int top = StaffRect().top;
    EXPECT_EQ(scan.FindStemAt(kLeft + 100, top), StemOf(chord));
    EXPECT_EQ(scan.FindStemAt(kLeft + 120, top), -1);  // the right edge is out
    EXPECT_EQ(scan.FindTupletById(0, 4), tuplet);
    // The search begins behind the given offset, so passing the last hit leads on to the next
    // record with the same id, tuplet or member.
    EXPECT_EQ(scan.FindTupletById(tuplet, 4), member);
    EXPECT_EQ(scan.FindTupletById(member, 4), -1);
    EXPECT_EQ(scan.FindTupletById(0, 5), -1);
    EXPECT_EQ(scan.NextInFamily(tuplet, tag::kTupl), member);
}

TEST_F(StaffScansTest, LastChordAtOrBeforeAndLastTagBefore) {
    ASSERT_TRUE(On(0, 0, 0));
    const int first = PutChord(100, 120);
    const int second = PutChord(200, 220);
    EXPECT_EQ(scan.LastChordAtOrBefore(second), second);
    // This limit is exclusive, while LastChordAtOrBefore accepts a chord at the limit itself.
    EXPECT_EQ(scan.LastTagBefore(second, tag::kVrte), first);
    EXPECT_EQ(scan.LastChordAtOrBefore(first - 1), -1);
    // A limit beyond the end of the stream is accepted and works like the end.
    EXPECT_EQ(scan.LastTagBefore(Send() + 100, tag::kVrte), second);
    EXPECT_EQ(scan.Next(0, tag::kNote), NoteOf(first));
    // Going to the note also records the chord and the stem passed on the way.
    EXPECT_EQ(scan.m_nChord, first);
    EXPECT_EQ(scan.m_nStem, StemOf(first));
}

TEST_F(StaffScansTest, StemScanVisitsNotesAndRests) {
    ASSERT_TRUE(On(0, 0, 0));
    Barline(40, 1);
    const int a = PutChord(100, 120);
    Barline(150, 2);
    const int rest = Rest(200, 4);
    const int b = PutChord(300, 320, 2);
    Set(NoteOf(b, 1), rec::note::kStep, 132);

    // The constructor already stands on the first event, so Next must not be called before reading
    // it.
    CStemScan events(score.get(), 0, 0);
    EXPECT_EQ(events.m_nNote, NoteOf(a));
    EXPECT_EQ(events.m_nMeasure, 1);
    EXPECT_EQ(events.m_nChord, a);
    ASSERT_EQ(events.Next(), 1);
    EXPECT_EQ(events.m_nStem, StemOf(rest));
    // A rest is an event with a stem but no note.
    EXPECT_EQ(events.m_nNote, -1);
    EXPECT_EQ(events.m_nMeasure, 2);
    // The middle of the rest's box from 200 to 220, in page coordinates.
    EXPECT_EQ(events.m_nX, kLeft + 210);
    EXPECT_EQ(events.m_nY, StaffRect().top + 20);
    ASSERT_EQ(events.Next(), 1);
    EXPECT_EQ(events.m_nNote, NoteOf(b, 0));
    EXPECT_EQ(events.m_nChord, b);
    ASSERT_EQ(events.Next(), 1);
    // Each note of a chord is an event of its own, so the second step stays in chord b.
    EXPECT_EQ(events.m_nNote, NoteOf(b, 1));
    EXPECT_EQ(events.m_nNotePosition, 132);
    EXPECT_EQ(events.Next(), 0);
    EXPECT_EQ(events.m_nStem, -1);

    // The start offset lies just past the rest's stem, so the rest is left out and the scan begins
    // with chord b.
    CStemScan later(score.get(), 0, StemOf(rest) + 1);
    EXPECT_EQ(later.m_nNote, NoteOf(b, 0));
    CStemScan under;
    // Uses the very point reported for the rest above, so position and hit test must agree.
    EXPECT_EQ(under.BeginAt(score.get(), 0, kLeft + 210, StaffRect().top + 20), 1);
    EXPECT_EQ(under.m_nStem, StemOf(rest));
}

TEST_F(StaffScansTest, ABeamOfThreeChords) {
    ASSERT_TRUE(On(0, 0, 0));
    PutChord(20, 40);  // not in the beam
    int stems[3];
    for (int i = 0; i < 3; ++i) {
        const int chord = PutChord(100 + 50 * i, 120 + 50 * i);
        // This offset stays valid, since the later chords and their beam records are inserted
        // further on in the stream.
        stems[i] = StemOf(chord);
        // The beam records follow the stem, before its note.
        SetCurrent(stems[i] + 36);
        // The first chord carries the beam record itself; the others carry member records with the
        // same id and their position, 1 and 2.
        const int type = i == 0 ? kTypeBeam : kTypeBeaMember;
        ASSERT_NE(EmfInsertRecord(data, 0, TypeSize(type), type), nullptr);
        auto record = Record(stems[i] + 36);
        if (i == 0) {
            SetField(record, rec::beam::kBeamId, 9);
            SetField(record, rec::beam::kMemberCount, 3);
        } else {
            SetField(record, rec::beaMember::kBeamId, 9);
            SetField(record, rec::beaMember::kMemberCount, 3);
            SetField(record, rec::beaMember::kPosition, i);
        }
    }
    CBeamScan beam(score.get(), 0, 0, -1);
    EXPECT_EQ(beam.m_nGroupId, 9);
    // The chord at 20 has no record of this group and is passed over.
    EXPECT_EQ(beam.Begin(tag::kVrte), stems[0]);
    EXPECT_EQ(beam.Next(), stems[1]);
    EXPECT_EQ(beam.Next(), stems[2]);
    EXPECT_EQ(beam.Next(), -1);
    EXPECT_EQ(beam.m_nStem, stems[2]);  // the last chord's fields stay
}

// One system of two staves, 80 apart.
class CrossStaffBeamTest : public test::HandleFixture {
protected:
    void SetUp() override {
        HandleFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({2});
        MakeScore(2);
    }
};

TEST_F(CrossStaffBeamTest, NotesOnOtherStaves) {
    const int chord = PutChord(100, 120, 2);
    // 36 is the size of the stem record, so the beam goes between the stem and its first note.
    SetCurrent(StemOf(chord) + 36);
    ASSERT_NE(EmfInsertRecord(data, 0, TypeSize(kTypeBeam), kTypeBeam), nullptr);
    SetField(Record(StemOf(chord) + 36), rec::beam::kBeamId, 3);
    SetField(Record(StemOf(chord) + 36), rec::beam::kMemberCount, 1);
    // The first note, moved back by the inserted beam record; the second follows 18 bytes later.
    const int below = StemOf(chord) + 36 + TypeSize(kTypeBeam);
    Set(below, rec::note::kHead, rec::note::kOnStaffBelow);
    CBeamScan beam(score.get(), 0, 0, -1);
    ASSERT_EQ(beam.Begin(tag::kVrte), StemOf(chord));
    // The distance between the two staves of the system.
    EXPECT_EQ(beam.GetCrossDownOffset(), 80);
    EXPECT_EQ(beam.GetCrossUpOffset(), 0);
    EXPECT_EQ(beam.HasOwnStaffNote(), 1);
    Set(below + 18, rec::note::kHead, rec::note::kOnStaffAbove);
    // With one note below and the other above, none is left on the chord's own staff.
    EXPECT_EQ(beam.HasOwnStaffNote(), 0);
    EXPECT_EQ(beam.GetCrossUpOffset(), 0);  // no staff above the first
    EXPECT_EQ(beam.Next(), -1);
}

TEST_F(StaffScansTest, MeasuresAcrossAMultiMeasureRest) {
    ASSERT_TRUE(On(0, 0, 0));
    Barline(100, 5);
    Rest(200, 0x84);
    Barline(400, 10);
    ASSERT_TRUE(On(0, 1, 0));
    Barline(100, 12);
    PutChord(200, 220);
    Barline(400, 13);

    CMeasureLocator locator;
    locator.Attach(score.get(), 0);
    // Measure 7 has no barline of its own. It lies between barlines 5 and 10, where the
    // multi-measure rest stands, and is still located in the first system.
    EXPECT_EQ(locator.Locate(7, 0, 0, 0, 0), 7);
    EXPECT_EQ(locator.m_nSystem, 0);
    EXPECT_EQ(locator.GetMeasureSpan(), 2);
    EXPECT_EQ(locator.Locate(12, 0, 0, 0, 0), 12);
    EXPECT_EQ(locator.m_nSystem, 1);
    // Measure 11 is the one barline 12 closes at the next system's start.
    EXPECT_EQ(locator.Locate(11, 0, 0, 0, 0), 11);
    // Barline 13 is the last one, so 20 is not found.
    EXPECT_EQ(locator.Locate(20, 0, 0, 0, 0), -1);
    EXPECT_EQ(EmfCurSystem(data, 0), 1);  // the row is back
}

TEST_F(StaffScansTest, RowWalkerMeasures) {
    ASSERT_TRUE(On(0, 0, 0));
    Barline(100, 1);
    Barline(300, 2);
    ASSERT_TRUE(On(0, 1, 0));
    Barline(100, 3);
    Barline(300, -4);  // a negated number counts by its size
    ASSERT_TRUE(On(1, 0, 0));
    Barline(100, 5);

    ASSERT_TRUE(On(0, 1, 0));
    CRowWalker walker;
    walker.Attach(score.get(), 0);
    EXPECT_EQ(walker.m_nSystem, 1);
    EXPECT_EQ(walker.m_nMeasure, 3);
    // Passing -1 for part, page and system means the place where the walker stands.
    EXPECT_EQ(walker.ReadLastMeasure(-1, -1, -1), 4);
    EXPECT_EQ(walker.ReadFirstMeasure(0, 0, 0), 1);
    EXPECT_EQ(walker.ReadFirstMeasure(0, 1, 1), -1);  // no barline there
    EXPECT_EQ(walker.LastMeasureOfPage(-1, 0), 4);
    EXPECT_EQ(walker.LastMeasureOfPart(0), -1);       // page 1's last system is empty
    EXPECT_EQ(EmfCurSystem(data, 0), 1);

    // The search skips the barline with -4 and takes the next number that is at least 4, which is
    // 5 on the second page.
    EXPECT_EQ(walker.SeekMeasure(4, 0, 0, 0), 5);  // -4 is not a positive number
    EXPECT_EQ(walker.m_nPage, 1);
    EXPECT_EQ(walker.SeekMeasure(9, 0, 0, 0), -1);
    EXPECT_EQ(walker.FindLastMeasureOfStaff(0, 0), -1);  // page 1 system 1 holds part 0 and no barline
    EXPECT_EQ(walker.m_nPage, 1);
    EXPECT_EQ(walker.m_nSystem, 1);
    // A part that does not exist gives 0, while an existing one without a barline in its last
    // system gives -1.
    EXPECT_EQ(walker.FindLastMeasureOfStaff(7, 0), 0);
    walker.m_nPage = 0;
    walker.m_nSystem = 1;
    // Setting the fields moves nothing by itself; Seek makes that row the current one and reads
    // its measure.
    EXPECT_EQ(walker.Seek(), walker.m_nMeasure);
    EXPECT_EQ(EmfCurPage(data, 0), 0);
    EXPECT_EQ(EmfCurStaff(data, 0), 0);
}

TEST_F(StaffScansTest, CountsAndPages) {
    // Two pages with two systems of one staff each make 4; a part that does not exist gives -1.
    EXPECT_EQ(scan.CountStaves(0), 4);
    EXPECT_EQ(scan.CountStaves(3), -1);
    EXPECT_EQ(scan.CountAllStaves(), 4);
    EXPECT_EQ(scan.CountAllPages(), 2);
    EXPECT_EQ(scan.LocatePage(1), 1);
    EXPECT_EQ(scan.LocatePage(2), -1);
    AddPart("Violin", 1, {1});
    // The result packs the part into the upper 16 bits and the page within it into the lower ones.
    // Pages 0 and 1 belong to part 0, so page 2 is page 0 of part 1.
    EXPECT_EQ(scan.LocatePage(2), 1 << 16);
    EXPECT_EQ(scan.CountAllPages(), 3);
}

}  // namespace
}  // namespace lyr
