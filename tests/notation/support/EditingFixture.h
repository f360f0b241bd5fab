#pragma once
// The editing fixture: a small real score for the tests of notation editing,
// built through the store's note, barline and mark inserts and the element
// handles, with the document's score object (CEMFEditScore, with the editor's
// companion) over it and every chord laid out by notation layout.
//
// One score part, one page, two systems of two five-line staves, each staff
// 40 high (line spacing 10; step 136 the top line at y 0, 128 the bottom line
// at y 40, 5 units a step) with its origin at page x 50; system 0's staves
// at page y 100 and 180, system 1's at 400 and 480 (SystemFixture). Staff x
// below are relative to the origin.
//
//   system 0, staff 0 (voice 0, stems up):
//     A x 100 quarter, step 132   --tie-->  B x 200 quarter, step 132
//     C x 300 eighth, step 134    ==beam==  D x 360 eighth, step 133
//     barline x 450 (measure 2)
//     E x 550 quarter, step 130   --tie into system 1-->
//     barline x 2300 (closing the system: measure 3 follows)
//     slur A..D above the staff; crescendo under the staff from x 100 to 360
//   system 0, staff 1:
//     F x 100: a voice-0 stem (step 130, down) and a voice-1 stem (step 134, up)
//     G x 300 quarter, step 132; barline x 450; H x 550 quarter, step 132;
//     barline x 2300
//   system 1, staff 0:
//     I x 100 quarter, step 130 (the end of E's tie); barline x 400 (measure 4);
//     J x 500 quarter, step 132; barline x 2300 (measure 5 follows)
//   system 1, staff 1:
//     K x 100 quarter, step 132; barline x 400; L x 500 quarter, step 132;
//     barline x 2300
//
// Nothing is selected or hidden after the build. Offsets are looked up by
// tag and order (`At`), since every insert moves what lies behind it. Row 0
// ends on system 0, staff 0.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "model/elements/ChordElements.h"
#include "model/elements/ElementGroups.h"
#include "model/elements/RecordAccess.h"
#include "model/score/ScoreCompanions.h"
#include "model/elements/ScoreElement.h"
#include "notation/layout/ChordLayout.h"
#include "notation/layout/ScoreEditState.h"
#include "store/blocks/StaffWalk.h"
#include "store/edits/BeamRecords.h"
#include "store/edits/Barlines.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/MarksAtPoint.h"
#include "store/edits/NotesAtPoint.h"
#include "store/records/RecordTags.h"
#include "store/undo/UndoRing.h"
#include "tests/model/support/HandleFixture.h"

namespace lyr::test {

class EditingFixture : public HandleFixture {
protected:
    static constexpr int kUp = rec::stem::kStemUp | rec::stem::kOwnFlags;
    static constexpr int kDown = rec::stem::kStemDown | rec::stem::kOwnFlags;
    static constexpr int kQuarter = 4;
    static constexpr int kEighth = 5;

    // The document score object carries the notation editor's part.
    ScopedHook<EditCompanionFactory> companions{EditCompanionSlot(), &NotationEditCompanions()};
    ScopedHook<EditStateHooks> editStateHook{EditStateSlot(), &NotationEditStateHooks()};

    void SetUp() override {
        HandleFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({2, 2});
        if (HasFatalFailure()) return;
        MakeScore(2);
        BuildMusic();
    }

    // ---- Places ----
    // Row `row` on a staff of the page.
    void OnStaff(int system, int staff, int row = 0) {
        ASSERT_EQ(SeekTo(row, 0, 0, system, staff), layout::kDepthStaff);
    }
    static int StaffTop(int system, int staff) { return 100 + 300 * system + 80 * staff; }
    static int YOfStep(int step) { return 5 * (136 - step); }
    // A page point of a staff from staff coordinates.
    static POINT PagePoint(int system, int staff, int x, int y) {
        return POINT{kLeft + x, StaffTop(system, staff) + y};
    }

    // The offsets of the records of `tag` on a staff, in stream order (no row moves).
    std::vector<int> AllOf(int system, int staff, std::uint32_t tag) const {
        std::vector<int> offsets;
        ForEachStaff(data, [&](const StaffPlace& place, MemBlock block) {
            if (place.part != 0 || place.page != 0 || place.system != system || place.staff != staff) return true;
            const StaffStreamView view(block.Bytes());
            for (int at = 0; at >= 0; at = view.NextRecord(at)) {
                if (view.TagAt(at) == tag) offsets.push_back(at);
            }
            return false;
        });
        return offsets;
    }
    // The n-th record of `tag` on a staff; -1 when there are fewer.
    int At(int system, int staff, std::uint32_t tag, int n = 0) const {
        const std::vector<int> offsets = AllOf(system, staff, tag);
        return n < static_cast<int>(offsets.size()) ? offsets[static_cast<std::size_t>(n)] : -1;
    }
    // The record bytes at an offset of row `row`'s staff.
    std::uint8_t* RecordAt(int offset, int row = 0) const { return CScoreElement(score.get(), row, offset).GetData(); }
    int Flags(int offset, int row = 0) const {
        const std::uint8_t* record = RecordAt(offset, row);
        return record ? record[5] : -1;
    }

    // Every selected or hidden bit and every block mark of the page, for
    // "nothing is left selected": (system, staff, offset) of each record.
    struct Marked {
        int system, staff, offset;
    };
    std::vector<Marked> RecordsWithFlag(std::uint8_t bit) const {
        std::vector<Marked> found;
        ForEachStaff(data, [&](const StaffPlace& place, MemBlock block) {
            const StaffStreamView view(block.Bytes());
            for (int at = 0; at >= 0; at = view.NextRecord(at)) {
                const auto stream = view.Stream();
                if (stream[static_cast<std::size_t>(at) + 5] & bit) found.push_back({place.system, place.staff, at});
            }
            return true;
        });
        return found;
    }
    // The first bytes of the page, its systems and staves that carry a mark.
    int BlockMarks() const {
        int marks = 0;
        ForEachStaff(data, [&](const StaffPlace&, MemBlock block) {
            marks += block.Bytes()[0] & 0xC0 ? 1 : 0;
            return true;
        });
        SeekIn(data, 3, 0, 0);
        ChildTable systems = ChildrenOf(CursorRow(data, 3), layout::kLevelSystem);
        for (int i = 0; i < systems.Count(); ++i) marks += systems.Child(i).Bytes()[0] & 0xC0 ? 1 : 0;
        marks += CursorRow(data, 3).LevelBytes(layout::kLevelPage)[0] & 0xC0 ? 1 : 0;
        return marks;
    }

    // Curve point i (staff coordinates) of the slur or tie record at an offset of row 0's staff.
    POINT CurvePoint(int offset, int i) const {
        const auto bytes = RecordSpanOf(RecordAt(offset));
        return {GetField(bytes, CurvePointX(i)), GetField(bytes, CurvePointY(i))};
    }
    // A record of the type put at the start of row 0's staff (behind its
    // "sbeg"), its box 20 wide ending at `right`.
    void PutAtStaffStart(int type, int right) {
        CursorRow(data, 0).SetCurrentRecord(StaffStreamView(EmfCurrentStaffBlock(data, 0)).NextRecord(0));
        std::uint8_t* record = EmfInsertRecord(data, 0, TypeSize(type), type);
        ASSERT_NE(record, nullptr);
        SetRecordBox(RecordSpanOf(record), RECT{right - 20, 0, right, 40});
    }

    // F (system 0, staff 1) and its two stems selected, the staff marked as
    // holding a selection, as the arpeggio tool wants them; row 0 on that staff.
    void SelectChordF() {
        OnStaff(0, 1);
        const int chord = At(0, 1, tag::kVrte, 0), next = At(0, 1, tag::kVrte, 1);
        RecordAt(chord)[5] |= rec::hdr::kRecordSelected;
        for (int stem : AllOf(0, 1, tag::kStem)) {
            if (stem > chord && stem < next) RecordAt(stem)[5] |= rec::hdr::kRecordSelected;
        }
        CursorRow(data, 0).LevelBytes(layout::kLevelStaff)[0] |= 0x80;
    }

    // Edit > Undo: the step taken back and the score data it leaves made the score's.
    void Undo() {
        ScoreData restored{};
        ASSERT_NE(EmfUndo(score->GetHeader(), &restored), 0);
        score->SetScoreData(restored);
        data = restored;
    }

    std::vector<std::uint8_t> StaffBytes(int system, int staff) const {
        std::vector<std::uint8_t> bytes;
        ForEachStaff(data, [&](const StaffPlace& place, MemBlock block) {
            if (place.system != system || place.staff != staff) return true;
            const StaffStreamView view(block.Bytes());
            bytes.assign(view.Stream().begin(), view.Stream().end());
            return false;
        });
        return bytes;
    }

    // A note by note input at a staff point; the chord offset.
    int Note(int system, int staff, int x, int step, int duration, int bits) {
        OnStaff(system, staff);
        const POINT p = PagePoint(system, staff, x, YOfStep(step));
        const int chord = EmfPutNoteAtPoint(data, PackStaffPoint(p.x, p.y), duration, 0, bits, 1, 0, kPlaceByPitch, 0);
        EXPECT_NE(chord, 0xFFFF) << "note at " << x;
        return chord;
    }

    void Barline(int system, int x) {
        OnStaff(system, 0);
        const POINT p = PagePoint(system, 0, x, 20);
        EXPECT_NE(EmfInsertBarlineAtPoint(data, PackStaffPoint(p.x, p.y), rec::barl::kSingle) & 0xFFFF, 0xFFFF);
    }

    // The curve points (staff coordinates) and their box into a slur or tie record.
    void WriteCurve(int offset, POINT p0, POINT p1, POINT p2, POINT p3) {
        const auto bytes = RecordSpanOf(RecordAt(offset));
        const POINT points[4] = {p0, p1, p2, p3};
        RECT box{p0.x, p0.y, p0.x, p0.y};
        for (int i = 0; i < 4; ++i) {
            SetField(bytes, CurvePointX(i), points[i].x);
            SetField(bytes, CurvePointY(i), points[i].y);
            UniteRect(box, RECT{points[i].x, points[i].y, points[i].x, points[i].y});
        }
        SetRecordBox(bytes, box);
    }

    // A tie record of `type` right behind the note, with its mark on the
    // note, curved below between staff x0 and x1 at y.
    void TieBehind(int system, int staff, int note, int type, std::uint16_t id, int x0, int x1, int y) {
        OnStaff(system, staff);
        CursorRow(data, 0).SetCurrentRecord(note + TypeSize(kTypeNote));
        ASSERT_NE(EmfInsertRecord(data, 0, TypeSize(type), type), nullptr);
        const int at = note + TypeSize(kTypeNote);
        SetField(RecordSpanOf(RecordAt(at)), rec::curve::kLinkId, id);
        SetField(RecordSpanOf(RecordAt(at)), rec::curve::kVoice, 0);
        WriteCurve(at, {x0, y}, {x0 + 10, y + 8}, {x1 - 10, y + 8}, {x1, y});
        const bool start = type == kTypeTieb;
        std::uint8_t* noteRecord = RecordAt(note);
        noteRecord[11] |= start ? 0x80 : 0x08;
    }

    void LayOutChords(int system, int staff) {
        OnStaff(system, staff);
        for (int chord : AllOf(system, staff, tag::kVrte)) LayoutChord(score.get(), chord, 1, 0, 0);
    }

private:
    void BuildMusic() {
        // System 0, staff 0.
        Note(0, 0, 100, 132, kQuarter, kUp);
        Note(0, 0, 200, 132, kQuarter, kUp);
        Note(0, 0, 300, 134, kEighth, rec::stem::kStemUp);
        Note(0, 0, 360, 133, kEighth, rec::stem::kStemUp);
        Note(0, 0, 550, 130, kQuarter, kUp);
        // System 0, staff 1: two voices in F.
        Note(0, 1, 100, 130, kQuarter, kDown);
        Note(0, 1, 100, 134, kQuarter, kUp);
        Note(0, 1, 300, 132, kQuarter, kUp);
        Note(0, 1, 550, 132, kQuarter, kUp);
        // System 1.
        Note(1, 0, 100, 130, kQuarter, kUp);
        Note(1, 0, 500, 132, kQuarter, kUp);
        Note(1, 1, 100, 132, kQuarter, kUp);
        Note(1, 1, 500, 132, kQuarter, kUp);
        if (HasFailure()) return;

        // F's up stem is voice 1.
        OnStaff(0, 1);
        for (int stem : AllOf(0, 1, tag::kStem)) {
            std::uint8_t* record = RecordAt(stem);
            const bool ofF = stem < At(0, 1, tag::kVrte, 1);
            if (ofF && (record[18] & rec::stem::kStemUp)) EmfSetStemVoice(Block(), record, 1);
        }

        // The beam of C and D.
        OnStaff(0, 0);
        const std::uint16_t beam = EmfNextId();
        const int stemC = At(0, 0, tag::kStem, 2);
        const int stemD = At(0, 0, tag::kStem, 3);
        ASSERT_NE(EmfAddBeamOrTuplet(data, 0, stemD, kTypeBeaMember, beam, 2, 1, 5), 0xFFFF);
        ASSERT_NE(EmfAddBeamOrTuplet(data, 0, stemC, kTypeBeam, beam, 2, 0, 5), 0xFFFF);

        Barline(0, 450);
        Barline(0, 2300);
        Barline(1, 400);
        Barline(1, 2300);

        // Ties: A to B, and E into system 1's I (the end first: it lies behind the start).
        const std::uint16_t tieAB = EmfNextPairId();
        TieBehind(0, 0, At(0, 0, tag::kNote, 1), kTypeTieEnd, tieAB, 112, 198, YOfStep(132) + 8);
        TieBehind(0, 0, At(0, 0, tag::kNote, 0), kTypeTieb, tieAB, 112, 198, YOfStep(132) + 8);
        const std::uint16_t tieEI = EmfNextPairId();
        TieBehind(0, 0, At(0, 0, tag::kNote, 4), kTypeTieb, tieEI, 562, 2290, YOfStep(130) + 8);
        TieBehind(1, 0, At(1, 0, tag::kNote, 0), kTypeTieEnd, tieEI, 0, 98, YOfStep(130) + 8);

        for (int system = 0; system < 2; ++system) {
            for (int staff = 0; staff < 2; ++staff) LayOutChords(system, staff);
        }

        // The slur over A..D, bound to the two chords selected for it.
        OnStaff(0, 0);
        const int chordA = At(0, 0, tag::kVrte, 0);
        const int chordD = At(0, 0, tag::kVrte, 3);
        RecordAt(chordA)[5] |= rec::hdr::kRecordSelected;
        RecordAt(chordD)[5] |= rec::hdr::kRecordSelected;
        const POINT from = PagePoint(0, 0, 100, -20);
        const POINT to = PagePoint(0, 0, 370, -20);
        const CShortRect drag{static_cast<std::int16_t>(from.x), static_cast<std::int16_t>(from.y),
                              static_cast<std::int16_t>(to.x), static_cast<std::int16_t>(to.y)};
        ASSERT_NE(EmfInsertMark(data, drag, kTypeSlur, 0, false, false, 0), -1);
        for (int chord : AllOf(0, 0, tag::kVrte)) {
            RecordAt(chord)[5] &= static_cast<std::uint8_t>(~rec::hdr::kRecordSelected);
        }
        for (std::uint32_t curve : {tag::kSlur, tag::kSluEnd}) {
            WriteCurve(At(0, 0, curve), {100, -25}, {150, -45}, {320, -45}, {370, -25});
        }

        // The crescendo under the staff.
        const POINT low = PagePoint(0, 0, 100, 50);
        const POINT high = PagePoint(0, 0, 360, 70);
        const RECT hairpin{low.x, low.y, high.x, high.y};
        ASSERT_GE(CSpannerGroup::CSpannerGroupForScore(score.get(), 0).Insert(tag::kCres, 1, 0, &hairpin), 0);
        OnStaff(0, 0);
    }
};

}  // namespace lyr::test
