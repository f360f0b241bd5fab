/*
 * Finds records by comparing points or rectangles with the boxes of a staff's records, and picks
 * the hit mode of a mouse press from the tool state. The symbol and barline tests first turn page
 * coordinates into staff coordinates with the staff's geometry, while the chord search takes staff
 * coordinates directly. The barline search moves row 0 from staff to staff, so its answer belongs
 * to the staff the row is left on.
 */
#include "notation/edit/records/HitTesting.h"

#include <algorithm>
#include <array>

#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "model/score/EditModeBits.h"
#include "model/vov/TagSets.h"
#include "notation/edit/records/RowWalks.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/TextEditHooks.h"
#include "platform/core/KeyState.h"
#include "store/records/RecordTags.h"
#include "store/records/ToolIds.h"

namespace lyr {

namespace {

// The hit priority list: 17 tags, the first wins over the later ones.
constexpr char kPriorityTags[] = "guchtemkacctcresrittsfzdtiebtie-tupltriltri-peddslurslu-dynadyn-beam";
constexpr int kPriorityCount = 17;
// Four characters for each tag and the closing zero make 4 * 17 + 1 = 69 bytes; a lost or extra
// character in the list stops the build.
static_assert(sizeof kPriorityTags == 4 * kPriorityCount + 1);

// The tag's place in the list; -1 for a tag not in it.
int PriorityOf(std::uint32_t tag) {
    for (int i = 0; i < kPriorityCount; ++i) {
        const char* c = kPriorityTags + 4 * i;
        const char text[5] = {c[0], c[1], c[2], c[3], '\0'};
        if (MakeTag(text) == tag) return i;
    }
    return -1;
}

// Whether a record whose tag has place `challenger` replaces the answer of
// place `held`: an unlisted tag (-1) ranks lowest, so it beats every listed one.
bool Outranks(int challenger, int held) { return challenger <= held; }

constexpr std::array<int, 3> kSpanToolsA = {tool::kTrill, tool::kPedal, tool::kPedal + 1};  // trill, the two pedals
constexpr std::array<int, 11> kSpanToolsB = {tool::kDuplet,    tool::kTriplet,  tool::kQuadruplet, tool::kQuintuplet,
                                             tool::kSextuplet, tool::kSeptuplet, tool::kCustomRhythmicGroup,
                                             tool::kLegato,    tool::kArpeggio, tool::kCrescendo,  tool::kDecrescendo};

bool Listed(int tool, const auto& list) { return std::find(list.begin(), list.end(), tool) != list.end(); }

}  // namespace

int HitTestSymbol(CEMFScore& score, int row, POINT* point) {
    CStaffGeometry geometry;
    geometry.Init(&score, row, nullptr);
    if (!point) return -1;
    point->x -= geometry.m_nLeft;
    point->y -= geometry.m_nTop;
    const int x = point->x, y = point->y;
    int answer = -1;
    int answerRank = -1;
    ForEachStaffRecord(score, row, [&](int at, std::uint8_t* record) {
        const RECT box = BoxOf(record);
        if (box.right - box.left < 0) return;
        if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return;
        const int rank = PriorityOf(RecordTag(record));
        // The first hit needs its own test: answerRank starts at -1, which no listed tag could
        // beat. With a beam (place 16) held, a later slur (12) replaces it and a further beam does
        // not; a stem (-1) replaces either, and after it only another unlisted record can win.
        if (answer < 0 || Outranks(rank, answerRank)) {
            answer = at;
            answerRank = rank;
        }
    });
    return answer;
}

namespace {

// The barline of row 0's staff whose box holds the page point; -1 when none.
int BarlineOnStaff(CEMFScore& score, int x, int y) {
    CStaffGeometry geometry;
    if (!geometry.Init(&score, 0, nullptr)) return -1;
    const int sx = x - geometry.m_nLeft, sy = y - geometry.m_nTop;
    int found = -1;
    ForEachStaffRecord(score, 0, [&](int at, std::uint8_t* record) {
        // The walk itself runs on to the end, so this test is what makes the first matching
        // barline the answer.
        if (found >= 0 || RecordTag(record) != tag::kBarl) return;
        const RECT box = RecordBoxRect(record);
        // All four edges count as inside, unlike in HitTestSymbol, so even a barline box of no
        // width can be hit.
        if (sx >= box.left && sx <= box.right && sy >= box.top && sy <= box.bottom) found = at;
    });
    return found;
}

}  // namespace

int BarlineAcrossSystem(CEMFScore& score, int x, int y) {
    if (const int own = BarlineOnStaff(score, x, y); own >= 0) return own;
    const int start = score.GetCurStaff(0);
    if (start < 0) return -1;
    const int staves = score.GetStaffCount(0);
    for (int staff = 0; staff < staves; ++staff) {
        // The starting staff was tried above. A staff that cannot be reached is passed over,
        // because BarlineOnStaff tests whatever staff the row stands on.
        if (staff == start || !score.SeekStaff(0, staff)) continue;
        if (const int at = BarlineOnStaff(score, x, y); at >= 0) return at;
    }
    score.SeekStaff(0, start);
    return -1;
}

std::uint32_t ChordSpanInRect(CEMFScore& score, int row, const CShortRect* rect) {
    int first = -1, last = -1;
    if (rect) {
        ForEachStaffRecord(score, row, [&](int at, std::uint8_t* record) {
            const std::uint32_t tag = RecordTag(record);
            if (tag != tag::kVrte && tag != tag::kGrcn) return;
            const RECT box = RecordBoxRect(record);
            if (rect->right < box.left || box.right < rect->left || rect->bottom < box.top || box.bottom < rect->top) {
                return;
            }
            if (first < 0) first = at;
            last = at;
        });
    }
    // Both offsets must fit in 16 bits: first 40 and last 300 give 0x012C0028. With no chord or no
    // rectangle both are still -1, and the mask keeps the low half to 0xFFFF, so the result is
    // 0xFFFFFFFF.
    return static_cast<std::uint32_t>(last) << 16 | (static_cast<std::uint32_t>(first) & 0xFFFFu);
}

int HitModeForTool(int tool) {
    const int state = ToolState().ToolState();
    const int toolClass = state & editmode::kClassMask;
    // The order of these tests decides: the voice and delete-group classes answer before the
    // selection bits are looked at, and those before the tool.
    if (toolClass == editmode::kVoice) return 32;
    if (toolClass == editmode::kDeleteGroup) return 0;
    if (state & editmode::kSelect) return IsKeyDown(kVkRButton) ? 17 : 3;
    if (state & editmode::kSelectRight) return 17;
    // Must come before the list below, which also holds the trill and would answer 9.
    if (tool == tool::kTrill && toolClass == editmode::kInsert) return 0;
    if (Listed(tool, kSpanToolsA)) return 9;
    // The tool id, cut to 16 bits, is also looked up in the spanner mark set; a result of 0 or
    // more means it was found.
    if (Listed(tool, kSpanToolsB) || SpannerMarkSet().Contains(static_cast<std::uint16_t>(tool)) >= 0) return 15;
    return 0;
}

}  // namespace lyr
