// Writing a recognised rest into the score: a rest chord at the rest's box,
// with a fermata above or below it, its dots and its box in staff
// coordinates; whole and half rests put on their staff line.

#include <algorithm>
#include <span>

#include "model/score/DocumentSettings.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/ResultLists.h"
#include "recognition/notes/ChordMarks.h"
#include "recognition/notes/ChordWriter.h"
#include "recognition/notes/DotSearch.h"
#include "recognition/notes/StemStore.h"
#include "recognition/notes/WorkBuffers.h"
#include "store/edits/NotesAtPoint.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/Rect16.h"
#include "store/records/StaffStream.h"

namespace lyr {
namespace {

constexpr int kMostRestDots = 3;

// What the marks and dots beside a rest add to its chord: their united box
// (page pixels) and the dot count.
struct RestExtras {
    CShortRect box{};
    bool any = false;
    int dots = 0;

    void Add(const CShortRect& found) {
        if (!any) box.SetEmptyBounds();
        box.UnionWith(&found);
        any = true;
    }
};

bool MeetsOtherRest(const CCandidateList& rests, int i, const CShortRect& blob) {
    RECT box{};
    blob.ToRect(&box);
    for (int k = 0; k < rests.GetCount(); ++k)
        if (k != i && BoxesTouch(rests.GetEntry(k).m_rcBox, box)) return true;
    return false;
}

// Up to three dots right of the rest, each search starting where the last
// dot ended. A blob that meets another rest of the list is that rest's (the
// round end of a flag) and ends the search.
void FindRestDots(const CCandidateList& rests, int i, int spacing, const CStaveParams& params, RestExtras& extras) {
    const RECT& rest = rests.GetEntry(i).m_rcBox;
    const int reach = spacing * 12 / 10;
    const std::span<std::int16_t> rows = WorkBuffer(params, 5), edges = WorkBuffer(params, 4);
    CShortRect zone{};
    zone.Set(rest.right + spacing * 3 / 10, rest.top - spacing * 3 / 10, rest.right + reach, rest.bottom);
    while (extras.dots < kMostRestDots) {
        CShortRect dot{};
        const int end = FindCompactBlob(params.PageRuns(), zone, rows, edges, spacing * 2 / 10, spacing * 7 / 10, 0, dot);
        if (end == 0 || MeetsOtherRest(rests, i, dot)) break;
        ++extras.dots;
        extras.Add(dot);
        zone.left = static_cast<std::int16_t>(end);
        zone.right = static_cast<std::int16_t>(end + reach);
    }
}

}  // namespace

int CRestList::TestMarksAboveBelow(const CShortRect& box, int spacing, int width, int line1, int line5,
                                   CStaveParams& params, CShortRect& mark) {
    return static_cast<int>(TestRestFermata(box, spacing, width, line1, line5, params, mark));
}

void CRestList::WriteEntry(int i, ScoreData data, int row) {
    const auto& e = static_cast<const RestEntry&>(GetEntry(i));
    const RECT& rest = e.m_rcBox;
    const int cx = (rest.left + rest.right) / 2;
    const int put = EmfPutNoteAtPoint(data, PackStaffPoint(cx, (rest.top + rest.bottom) / 2), e.m_nClass, 0, 0, 0, 0,
                                      0, 0);
    if (put < 0 || (put & 0x8000) != 0) return;
    const int stem = EmfCurRecordOffset(data, row);
    const int chord = EmfCurChordOffset(data, row) & 0xFFFF;
    const std::span<std::uint8_t> stemRecord = NoteRowRecord(data, stem, kTypeStem);
    const CShortRect staff = ReadRect16(EmfStaffRect(data, row), 0);

    // The staff's offset from page to staff y, and the marks and dots, from
    // the stave's lines at the rest. A stave without its parameters leaves
    // the rest without marks or dots, its y taken from the staff's top.
    int offset = 0;
    RestExtras extras;
    try {
        CStaveParams& params = m_localizer.GetStaffStems(e.m_nStave).Params();
        if (params.m_pStave) {
            StaveSample lines{};
            lines.m_nX = cx;
            StaveLinesAtX(lines, *params.m_pStave);
            const int spacing = params.m_pStave->m_nSpacing;
            offset = (staff.top + staff.bottom - lines.m_aY[0] - lines.m_aY[4] + 1) / 2;

            CShortRect box{};
            box.FromRect(&rest);
            CShortRect mark{};
            const int marks = TestMarksAboveBelow(box, spacing, rest.right - rest.left, lines.m_aY[0],
                                                  lines.m_aY[4], params, mark) &
                              (kRestMarkAbove | kRestMarkBelow);
            if (marks && !stemRecord.empty()) {
                const int fermata = (marks & kRestMarkBelow) ? rec::stem::kFermata | rec::stem::kFermataBelow
                                                              : rec::stem::kFermata;
                SetField(stemRecord, rec::stem::kFermataBow, GetField(stemRecord, rec::stem::kFermataBow) | fermata);
                SetField(stemRecord, rec::stem::kFermataPlayback, DocumentSettings().GetDefaultFermataValue());
            }
            if (marks) extras.Add(mark);
            FindRestDots(*this, i, spacing, params, extras);
        }
    } catch (const CLocExc&) {
        // The marks and dots found so far are kept; the rest is written on.
    }
    if (!stemRecord.empty()) SetField(stemRecord, rec::stem::kDots, extras.dots);

    // The rest's box in staff coordinates, whole and half rests on their line.
    CShortRect box{};
    box.Set(rest.left - staff.left, rest.top - staff.top + offset, rest.right - staff.left,
            rest.bottom - staff.top + offset);
    SnapRestToLine(box, e.m_nClass, staff.bottom - staff.top);
    if (!stemRecord.empty()) WriteRect16(stemRecord, rec::hdr::kBoxOffset, box);

    const std::span<std::uint8_t> chordRecord = NoteRowRecord(data, chord, kTypeVrte);
    if (chordRecord.empty()) return;
    if ((GetField(chordRecord, rec::vrte::kStemCount) & 0xFF) != 1) {
        const CShortRect old = ReadRect16(chordRecord, rec::hdr::kBoxOffset);
        box.UnionWith(&old);
    }
    if (extras.any) {
        CShortRect found = extras.box;
        found.Offset(-staff.left, offset - staff.top);
        box.UnionWith(&found);
    }
    WriteRect16(chordRecord, rec::hdr::kBoxOffset, box);
}

}  // namespace lyr
