/*
 * Holds what recognition has found on a page and passes results from free functions to the
 * localizer in use. Stem arrays are created staff by staff on first request and owned here; Reset
 * frees them and empties the result lists before another page is gathered. UseLocalizer has to
 * come before the Loc calls whose results should land in a particular object, since they look up
 * the current one each time.
 */
#include "recognition/localizer/Localizer.h"

#include <new>
#include <utility>

#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/PageStages.h"
#include "recognition/localizer/RecognitionOptions.h"
#include "recognition/notes/StemStore.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/Rect16.h"

namespace lyr {
namespace {

bool IsStaffIndex(int staff) { return staff >= 0 && staff < kLocalizerStaves; }

}  // namespace

CLocalizer::CLocalizer() { ResetStaffStems(); }

// The last page's reset freed the arrays; a page cut short by the program's
// end leaves nothing behind either.
CLocalizer::~CLocalizer() { ResetStaffStems(); }

// Creates the staff's array on first use, so asking for it changes what CountStaves sees. The
// reference is good until ResetStaffStems.
CLocStemArray& CLocalizer::GetStaffStems(int staff) {
    if (!IsStaffIndex(staff)) throw CLocExc_BadNumStave(staff);
    CLocStemArray*& stems = m_apStaffStems[static_cast<std::size_t>(staff)];
    if (!stems) {
        stems = new (std::nothrow) CLocStemArray;
        if (!stems) throw CLocExc_NoMemory();
        ++m_nStaves;
    }
    return *stems;
}

// Unlike GetStaffStems this creates nothing: a staff without an array throws, as does an index out
// of range.
CLocStem& CLocalizer::GetStem(int staff, int i) {
    if (!IsStaffIndex(staff) || !m_apStaffStems[static_cast<std::size_t>(staff)]) throw CLocExc_BadNumStave(staff);
    return m_apStaffStems[static_cast<std::size_t>(staff)]->GetAt(i);
}

StaffNeighbourFlags& CLocalizer::GetStaffFlags(int staff) {
    if (!IsStaffIndex(staff)) throw CLocExc_BadNumStave(staff);
    return m_staffFlags[static_cast<std::size_t>(staff)];
}

// Counts up to the first staff without an array, so arrays for staves 0, 1 and 3 give 2, while
// m_nStaves is then 3.
int CLocalizer::CountStaves() const {
    int count = 0;
    while (count < kLocalizerStaves && m_apStaffStems[static_cast<std::size_t>(count)]) ++count;
    return count;
}

// Numbers staves through the page, system after system, and clears the outer flags of each.
// Systems of two and three staves clear "above" on staves 0 and 2 and "below" on 1 and 4.
void CLocalizer::MarkSystemStaves(ScoreData data, int row) {
    int first = 0;
    for (int system = 0;; ++system) {
        if (!IsStaffIndex(first)) return;
        if (EmfSeekSystem(data, row, system == 0 ? 0 : kSeekNext) <= 0) return;
        const int count = EmfStaffCount(data, row);
        if (count < 1 || first + count >= kLocalizerStaves) return;
        m_staffFlags[static_cast<std::size_t>(first)].m_bStaffAbove = 0;
        m_staffFlags[static_cast<std::size_t>(first + count - 1)].m_bStaffBelow = 0;
        first += count;
    }
}

void CLocalizer::AddSortedResult(int staff, const RECT& box) { m_barlines.InsertSorted(staff, box); }

// Nulling each pointer lets this run again, as it does when Reset is followed by the destructor.
void CLocalizer::ResetStaffStems() {
    for (CLocStemArray*& stems : m_apStaffStems) {
        delete stems;
        stems = nullptr;
    }
    m_staffFlags.fill(StaffNeighbourFlags{});
    m_nStaves = 0;
}

void CLocalizer::Reset() {
    m_barlines.RemoveAll();
    m_zoneScanner.Reset();
    m_symbolZones.RemoveAll();
    m_keyChangeZones.RemoveAll();
    m_textZones.RemoveAll();
    m_beamGroups.RemoveAll();
    m_clefs.RemoveAll();
    m_keySignatures.RemoveAll();
    m_timeSignatures.RemoveAll();
    m_rests.RemoveAll();
    m_arpeggios.Clear();
    m_dynamicMarks.RemoveAll();
    m_curves.RemoveAll();
    // The swap with an empty vector gives the image's memory back, where clear() would keep the
    // capacity.
    std::vector<std::uint8_t>().swap(m_swapImage);
    ResetStaffStems();
}

// Tries the pedal lists first, then the dynamics in list order, and the first that snaps the box
// wins. The fp list is left out.
bool CLocalizer::SnapToSign(RECT& box) {
    DynamicsMarkLists& marks = m_dynamicMarks;
    if (marks.pedal.SnapToEntry(box) || marks.pedalAlt.SnapToEntry(box)) return true;
    for (int i = 0; i < kDynamicMarkLists; ++i) {
        const CDynamicsRecognizer* list = marks.All()[static_cast<std::size_t>(i)];
        if (list != &marks.fortePiano && list->SnapToEntry(box)) return true;
    }
    return false;
}

namespace {
CLocalizer* g_pLocalizer = nullptr;  // user-interface thread only, like the job
}  // namespace

// Falls back to one static object when none is installed, so callers need no null check; what they
// add there stays until it is reset.
CLocalizer& TheLocalizer() {
    static CLocalizer standIn;
    return g_pLocalizer != nullptr ? *g_pLocalizer : standIn;
}

// Hands back the previous localizer so that the caller can restore it. Ownership does not change.
CLocalizer* UseLocalizer(CLocalizer* localizer) { return std::exchange(g_pLocalizer, localizer); }

void ResetLocalizer() { TheLocalizer().Reset(); }

// Results come with 16-bit boxes and are widened to RECT before being stored; the kind is ignored.
void LocAddSortedResult(int staff, const CShortRect& box, int /*kind*/) {
    RECT rect;
    ShortRectToRect(&rect, &box);
    TheLocalizer().AddSortedResult(staff, rect);
}

void LocAddClefResult(int staff, const CShortRect& box, int clef) {
    RECT rect;
    ShortRectToRect(&rect, &box);
    TheLocalizer().Clefs().AddClef(staff, rect, clef);
}

void LocAddKeyResult(int staff, int flats, int count, const CShortRect* boxes) {
    TheLocalizer().KeySignatures().AddKeySig(staff, flats, count, boxes);
}

void LocAddTimeResult(bool first, int staff, const CShortRect& box, int numerator, int denominator, int placeX) {
    RECT rect;
    ShortRectToRect(&rect, &box);
    TheLocalizer().TimeSignatures().AddTimeSigPart(first, staff, rect, numerator, denominator, placeX);
}

// Six strings have five gaps.
int FretboardStringGaps() { return FretboardStringsOption() - 1; }

}  // namespace lyr
