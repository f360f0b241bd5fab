// The clef at the start of every staff, and the small clef changes inside
// a staff: the three scanners run over the column profile of a search box.

#include "recognition/notes/ClefSearch.h"

#include <algorithm>
#include <span>

#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/PageStages.h"
#include "recognition/notes/ClefScanners.h"
#include "recognition/notes/ClefShapes.h"

namespace lyr {
namespace {

// The two buffers must differ, because the matchers write into theirs while a scanner is still
// reading its profile.
constexpr int kProfileBuffer = 4;
constexpr int kMatcherBuffer = 5;
constexpr double kTrebleStart = 0.64;
constexpr double kBassStart = 0.66;
constexpr double kCStart = 0.55;
constexpr double kClearScore = 0.72;
constexpr double kClearMargin = 0.2;

std::span<std::int16_t> Buffer(TransferBuffers& buffers, int i) {
    const PageHeader& page = AnalysisPageHeader();
    // Four times the page's longer side, so that ClefScratch can cut quarters that each hold a
    // full profile. The transfer buffers have to be allocated at least this long.
    const std::size_t words = 4 * std::size_t{std::max(page.width, page.height)};
    return {reinterpret_cast<std::int16_t*>(buffers[static_cast<std::size_t>(i)]), words};
}

ClefScan MakeScan(const AnalysisPage& runs, int mode, int staff, TransferBuffers& buffers) {
    ClefScan scan;
    scan.runs = &runs;
    scan.mode = mode;
    scan.staff = staff;
    scan.profile = Buffer(buffers, kProfileBuffer).data();
    scan.scratch = Buffer(buffers, kMatcherBuffer);
    return scan;
}

// Runs the F, G and C scanners in turn, the profile retaken before each.
void RunScanners(const ClefScan& scan, int height, ClefScan& bass, ClefScan& treble, ClefScan& cclef) {
    const int width = std::max(0, scan.search.right - scan.search.left);
    auto profile = std::span<std::int16_t>(scan.profile, static_cast<std::size_t>(width));
    int minimum = 0;
    bass = scan;
    ClefColumnProfile(*scan.runs, scan.search, profile, &minimum);
    bass.heightOrMinimum = height;
    ScanBassClefCandidates(bass);
    treble = scan;
    // The F scanner has smoothed the shared profile, and the G scanner leaves the lower rows in
    // it, so a fresh one is needed each time. heightOrMinimum also changes meaning: the staff
    // height for F, the profile's minimum for G and C.
    ClefColumnProfile(*scan.runs, scan.search, profile, &minimum);
    treble.heightOrMinimum = minimum;
    ScanTrebleClefCandidates(treble);
    cclef = scan;
    ClefColumnProfile(*scan.runs, scan.search, profile, &minimum);
    cclef.heightOrMinimum = minimum;
    ScanCClefCandidates(cclef);
}

}  // namespace

int StaffEdgeBoxes(const CShortRect& range, CShortRect& left, CShortRect& right) {
    const PageHeader& page = AnalysisPageHeader();
    const int l = std::max<int>(0, range.left), r = std::min<int>(page.width, range.right);
    StaveSample atLeft{}, atRight{};
    atLeft.m_nX = range.left;
    atRight.m_nX = range.right;
    CurrentStaveLinesAtX(atLeft);
    CurrentStaveLinesAtX(atRight);
    left.Set(l, std::max(0, atLeft.m_aY[0]), r, std::min<int>(page.height, atLeft.m_aY[4]));
    right.Set(l, std::max(0, atRight.m_aY[0]), r, std::min<int>(page.height, atRight.m_aY[4]));
    const int u = EmfPageScale().snapDistance;
    // The line positions are used unclipped here, so a staff cut by the page edge keeps its full
    // height. Heights 40 and 42 with a snap distance of 3 give (82 + 4) / 2 = 43.
    return ((atLeft.m_aY[4] - atLeft.m_aY[0]) + (atRight.m_aY[4] - atRight.m_aY[0]) + u + 1) / 2;
}

// The highest score need not win, as each family has its own threshold: with treble 0.63, bass
// 0.60 and C 0.58 the first two fail theirs and the C clef is taken. The bass test can leave
// treble out, since a higher treble score has either won already or lost to a C score that beats
// the bass too.
int ChooseStartClef(double treble, double bass, double cclef, int cclefCode) {
    if (treble > kTrebleStart && treble >= bass && treble >= cclef) return 1;
    if (bass > kBassStart && bass >= cclef) return 2;
    if (cclef > kCStart) return cclefCode;
    return 0;
}

bool ClearStartClef(double treble, double bass, double cclef, int code) {
    if (code == 0) return false;
    const double score = code == 1 ? treble : code == 2 ? bass : cclef;
    const double other =
        code == 1 ? std::max(bass, cclef) : code == 2 ? std::max(treble, cclef) : std::max(treble, bass);
    // A family without candidates still stands at -1 and cannot narrow the margin. A score of 0.80
    // is clear against 0.55 but not against 0.65.
    return score >= kClearScore && score - other >= kClearMargin;
}

// With h = 40, ink is remembered from 6 pixels on. For a barline in columns 0 to 2, a gap in 3 to
// 6 and a clef from 7, column 0 is remembered, then dropped at column 4 (the gap's second, within
// the first 14), and 7 is answered. Where no column falls below 2, the answer is the first one
// above the ink limit.
int LeadingStretchEnd(std::span<const std::int16_t> profile, int staffHeight) {
    const int h = staffHeight;
    const int n = static_cast<int>(profile.size()) - 1;
    int remembered = -1, gap = 0;
    for (int c = 0; c < n; ++c) {
        const int v = profile[static_cast<std::size_t>(c)];
        if (v < 2) {
            // From a gap's second column on: a long gap, or one in the first
            // third of the staff height, drops the ink before it.
            if (++gap >= 2 && (gap >= (h + 8) / 16 || c < (h + 2) / 3)) remembered = -1;
            continue;
        }
        gap = 0;
        if (remembered < 0 && v > (h + 4) / 8) remembered = c;
    }
    return std::max(remembered, 0);
}

int FindStartClef(StaffSignatureRecord& record, TransferBuffers& buffers, const PageStaveEntry& stave, int staff,
                  const AnalysisPage& runs, bool* clear) {
    CShortRect& out = record.m_aBoxes[0];
    const PageHeader& page = AnalysisPageHeader();
    const StaveSample& first = FirstStaveSample(stave);
    const int h = first.m_aY[4] - first.m_aY[0];
    CShortRect box{};
    // With h = 40 the box reaches 10 columns left of the stave's left end and 45 right of it,
    // within the page.
    box.Set(std::max(0, stave.m_nLeftX - (h + 2) / 4), first.m_aY[0],
            std::min(page.width - 1, stave.m_nLeftX + 9 * h / 8), first.m_aY[4]);
    ClefScan scan = MakeScan(runs, kClefStaffStartMode, staff, buffers);
    const int width = std::max(0, box.right - box.left);
    auto profile = std::span<std::int16_t>(scan.profile, static_cast<std::size_t>(width));
    ClefColumnProfile(runs, box, profile);

    const int skip = LeadingStretchEnd(profile, h);
    if (skip > 0) box.left = static_cast<std::int16_t>(box.left + skip);

    // Three equal boxes mean no slope, so ClefPieceBox keeps the search box's top and bottom.
    // Column 0 has moved with the left edge, and RunScanners retakes the profile to match.
    scan.left = scan.right = scan.search = box;
    ClefScan bass, treble, cclef;
    RunScanners(scan, h, bass, treble, cclef);
    const int code = ChooseStartClef(treble.bestScore, bass.bestScore, cclef.bestScore, cclef.bestCode);
    if (clear) *clear = ClearStartClef(treble.bestScore, bass.bestScore, cclef.bestScore, code);
    if (code == 1) out = treble.bestBox;
    if (code == 2) out = bass.bestBox;
    if (code > 2) out = cclef.bestBox;
    // The search box may begin left of the stave, so the glyph's box is cut back to the stave's
    // end. With code 0 the record's box is otherwise left as it was.
    out.left = static_cast<std::int16_t>(std::max<int>(out.left, stave.m_nLeftX));
    return code;
}

int FindClefChanges(const CShortRect& range, TransferBuffers& buffers, int staff, const AnalysisPage& runs) {
    const PageHeader& page = AnalysisPageHeader();
    ClefScan scan = MakeScan(runs, kClefInStaffMode, staff, buffers);
    scan.boxList = buffers[10];
    const int g = StaffEdgeBoxes(range, scan.left, scan.right);
    const CShortRect& L = scan.left;
    const CShortRect& R = scan.right;
    const int r = std::min(L.right + 3 * g / 8, page.width - 1);
    CShortRect search{};
    // Only the last g columns are profiled at first, to find where the ink ends: on a wide enough
    // page, L.right = 300 and g = 40 give columns 275 to 314.
    search.Set(std::max<int>(L.left, r - g), (L.top + R.top) / 2, r, (L.bottom + R.bottom) / 2);
    const int width = std::max(0, search.right - search.left);
    auto profile = std::span<std::int16_t>(scan.profile, static_cast<std::size_t>(width));
    ClefColumnProfile(runs, search, profile);
    int i = width - 1;
    while (i >= 0 && profile[static_cast<std::size_t>(i)] <= (g + 10) / 20) --i;
    if (i < 0) return 0;
    // `i` counts from the narrow window's left edge, so the right edge must be set before the left
    // one moves back to the stretch's start.
    search.right = static_cast<std::int16_t>(search.left + i);
    search.left = L.left;
    scan.search = search;
    ClefScan bass, treble, cclef;
    RunScanners(scan, g, bass, treble, cclef);
    // The rightmost change is the clef in force at the stretch's end, which
    // a key or time signature after it is read in.
    const ClefScan* last = nullptr;
    for (const ClefScan* found : {&bass, &treble, &cclef}) {
        if (found->changeCode != 0 && (!last || found->changeBox.left > last->changeBox.left)) last = found;
    }
    return last ? last->changeCode & 0x7F : 0;
}

}  // namespace lyr
