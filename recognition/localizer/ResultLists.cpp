/*
 * Collects the clefs, key signatures, time signatures and rests found on a page and turns the
 * signatures into store records. The Add methods take page pixels and append an entry; WriteEntry
 * later passes its position to a store insert, and on success clefs and key signatures finish with
 * a layout call or a box of their own. MarkAreas hands the page boxes to the eraser, part by part
 * for key and time signatures. Positions inside a staff are page positions less the staff
 * rectangle's left or top. The rest snapping at the end works on a box already in staff
 * coordinates.
 */
#include "recognition/localizer/ResultLists.h"

#include <algorithm>
#include <cstdlib>

#include "recognition/localizer/LocRect.h"
#include "recognition/localizer/SymbolEraser.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/edits/ClefRecords.h"
#include "store/edits/KeySignatures.h"
#include "store/edits/TimeSignatures.h"
#include "store/hooks/NotationLayoutHooks.h"
#include "store/records/Rect16.h"
#include "store/records/StaffStream.h"

namespace lyr {
namespace {

// Puts y in the high word and x in the low one. Casting through 16 unsigned bits keeps a negative
// x from spilling into y: x = -1, y = 2 gives 0x0002FFFF.
std::int32_t PackPoint(int x, int y) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                                     static_cast<std::uint16_t>(x));
}

CShortRect StaffRectOf(ScoreData data, int row) { return ReadRect16(EmfStaffRect(data, row), 0); }

// Compared with the low word of an insert's result, which otherwise is the offset of the new
// record; a negative result counts as a failure too.
constexpr int kInsertFailed = 0xFFFF;

}  // namespace

template <int Parts>
void PartsEntry<Parts>::AddPart(const RECT& part) {
    // A part beyond the capacity changes neither the parts nor the union, so the box covers
    // exactly the parts that are stored.
    if (m_nParts >= Parts) return;
    m_rcParts[static_cast<std::size_t>(m_nParts++)] = part;
    if (m_nParts == 1) {
        m_rcBox = part;
    } else {
        m_rcBox.left = std::min(m_rcBox.left, part.left);
        m_rcBox.top = std::min(m_rcBox.top, part.top);
        m_rcBox.right = std::max(m_rcBox.right, part.right);
        m_rcBox.bottom = std::max(m_rcBox.bottom, part.bottom);
    }
}

void CClefList::AddClef(int stave, const RECT& box, int code) {
    auto entry = std::make_unique<ClefEntry>();
    entry->m_nStave = stave;
    entry->m_rcBox = box;
    entry->m_nCode = code;
    Append(std::move(entry));
}

void CClefList::WriteEntry(int i, ScoreData data, int row) {
    const auto& e = static_cast<const ClefEntry&>(GetEntry(i));
    const int x = e.m_rcBox.left;
    const int y = static_cast<std::int16_t>((e.m_rcBox.top + e.m_rcBox.bottom) / 2);
    const int result = EmfInsertClef(data, PackPoint(x, y), e.m_nCode & 0xFF);
    const int offset = result & 0xFFFF;
    if (result < 0 || offset == kInsertFailed) return;
    const CShortRect staff = StaffRectOf(data, row);
    // A change inside the staff gets its place from the layout call, which takes x from the
    // staff's left edge; the box written below is for the other clefs only.
    if (e.m_nCode & kClefChangeBit) {
        NotationLayoutCalls().LayoutClef(data, offset, x - staff.left, row);
        return;
    }
    std::uint8_t* record = EmfStaffRecords(data, row);
    if (!record) return;
    CShortRect box{};
    box.Set(e.m_rcBox.left - staff.left, e.m_rcBox.top - staff.top, e.m_rcBox.right - staff.left,
            e.m_rcBox.bottom - staff.top);
    const int h = staff.bottom - staff.top;
    // The left edge must not pass about three eighths of the staff height. With h = 64, c is 32 -
    // 8 = 24, so a box starting at 40 is shifted to start at 23, its width unchanged.
    const int c = (h >> 1) - (h >> 3);
    if (box.left > c) box.Offset(c - 1 - box.left, 0);
    WriteRect16({record + offset, 16}, 8, box);
}

void CClefList::MarkAreas(CSymbolEraser& eraser) {
    for (int i = 0; i < GetCount(); ++i) {
        const auto& e = static_cast<const ClefEntry&>(GetEntry(i));
        RECT box = e.m_rcBox;
        // Only the low four bits name the clef here, and a clef change keeps its own box even when
        // they are 1.
        if (!(e.m_nCode & kClefChangeBit) && (e.m_nCode & 0x0F) == 1) {
            const int grow = (box.bottom - box.top) / 6;
            box.top -= grow;
            box.bottom += grow;
        }
        eraser.MarkBox(box);
    }
}

void CKeySigList::AddKeySig(int stave, int kind, int count, const CShortRect* boxes) {
    auto entry = std::make_unique<KeySigEntry>();
    entry->m_nStave = stave;
    entry->m_nKind = kind;
    for (int k = 0; k < std::min(count, kKeyParts); ++k) {
        RECT part;
        ShortRectToRect(&part, &boxes[k]);
        entry->AddPart(part);
    }
    // A cancellation has no accidentals; it is written where its naturals
    // stand, the box it was reported with.
    if (count <= 0 && boxes) ShortRectToRect(&entry->m_rcBox, &boxes[0]);
    Append(std::move(entry));
}

// The base order stands between staves and is negated within one. WriteEntry does not depend on
// it, but CLocalizer::DropKeySigsAtHeads does, since it walks keys and stems together from right
// to left.
int CKeySigList::Compare(int i, int j) const {
    const int order = CCandidateList::Compare(i, j);
    return GetEntry(i).m_nStave == GetEntry(j).m_nStave ? -order : order;
}

void CKeySigList::WriteEntry(int i, ScoreData data, int row) {
    const auto& e = static_cast<const KeySigEntry&>(GetEntry(i));
    const int x = e.m_rcBox.left - StaffRectOf(data, row).left;
    // A cancellation reaches the store with a count of 0, since it has no parts; its x still comes
    // from the entry's box.
    const int result = EmfInsertKeySignature(data, x, e.m_nKind ? 1 : 16, e.m_nParts);
    const int offset = result & 0xFFFF;
    if (result < 0 || offset == kInsertFailed) return;
    NotationLayoutCalls().LayoutKeySignature(data, offset, x, row);
}

void CKeySigList::MarkAreas(CSymbolEraser& eraser) {
    for (int i = 0; i < GetCount(); ++i) {
        const auto& e = static_cast<const KeySigEntry&>(GetEntry(i));
        for (int k = 0; k < e.m_nParts; ++k) eraser.MarkBox(e.m_rcParts[static_cast<std::size_t>(k)]);
    }
}

// One entry per system: the system's first staff starts one (even when the
// system before read the same time signature), its other staves join it.
void CTimeSigList::AddTimeSigPart(bool mayStart, int stave, const RECT& box, int numerator, int denominator,
                                  int placeX) {
    if (mayStart) {
        auto entry = std::make_unique<TimeSigEntry>();
        entry->m_nStave = stave;
        entry->m_nNumerator = numerator;
        entry->m_nDenominator = denominator;
        entry->m_nPlaceX = placeX;
        entry->AddPart(box);
        Append(std::move(entry));
        return;
    }
    // A joining part with no entry to join is dropped, and only the newest entry is considered, so
    // parts must arrive system by system with the starting staff first.
    if (m_entries.empty()) return;
    auto& last = static_cast<TimeSigEntry&>(*m_entries.back());
    if (last.m_nNumerator == numerator && last.m_nDenominator == denominator) last.AddPart(box);
}

// The store's column insert takes the x offset of every further part from
// the first part's centre, by staff.
void CTimeSigList::WriteEntry(int i, ScoreData data, int /*row*/) {
    const auto& e = static_cast<const TimeSigEntry&>(GetEntry(i));
    if (e.m_nParts == 0) return;
    const RECT& first = e.m_rcParts[0];
    const int cx = e.m_nPlaceX > 0 ? e.m_nPlaceX : (first.left + first.right) / 2;
    // Slot 0 stays 0 because the first part is the reference. With a first centre of 100 and a
    // second of 104, slot 1 becomes 4.
    StaffOffsets offsets{};
    // Placed after a barline, the parts stand behind it on every staff.
    for (int k = 1; k < e.m_nParts && k < static_cast<int>(offsets.size()) && e.m_nPlaceX <= 0; ++k) {
        const RECT& part = e.m_rcParts[static_cast<std::size_t>(k)];
        offsets[static_cast<std::size_t>(k)] = static_cast<std::int16_t>((part.left + part.right) / 2 - cx);
    }
    EmfInsertTimeSignaturesAllStaves(data, PackPoint(cx, (first.top + first.bottom) / 2), offsets,
                                     e.m_nNumerator & 0xFF, e.m_nDenominator & 0xFF, 0);
}

void CTimeSigList::MarkAreas(CSymbolEraser& eraser) {
    for (int i = 0; i < GetCount(); ++i) {
        const auto& e = static_cast<const TimeSigEntry&>(GetEntry(i));
        for (int k = 0; k < e.m_nParts; ++k) eraser.MarkBox(e.m_rcParts[static_cast<std::size_t>(k)]);
    }
}

void CRestList::AddRest(int stave, const RECT& box, int restClass) {
    auto entry = std::make_unique<RestEntry>();
    entry->m_nStave = stave;
    entry->m_rcBox = box;
    entry->m_nClass = restClass;
    Append(std::move(entry));
}

// Works in steps of q, a quarter of the staff height, which is the distance between lines. For
// height 64 and a half rest with its bottom at 35, the nearest line is n = 2 at 32, so the box
// moves up by 3 and grows by 16 on each side. On false the box is untouched.
bool SnapRestToLine(CShortRect& box, int restClass, int staffHeight) {
    if (restClass != 2 && restClass != 3) return false;
    const int q = staffHeight / 4;
    // Both bounds in staff coordinates: from q above the top line to q below the bottom one.
    if (!(-q < box.top && box.bottom <= staffHeight + q)) return false;
    const int v = restClass == 2 ? box.top : box.bottom;
    int best = 0;
    // Starting at 2q makes the limit part of the search. Equal distances keep the upper line, as
    // the comparison is strict. A height below 4 gives q = 0, and then no line is accepted.
    int distance = 2 * q;
    for (int n = 0; n <= 4; ++n) {
        const int d = std::abs(v - n * q);
        if (d < distance) {
            distance = d;
            best = n;
        }
    }
    if (distance >= 2 * q) return false;
    box.Offset(0, best * q - v);
    box.left = static_cast<std::int16_t>(box.left - q);
    box.right = static_cast<std::int16_t>(box.right + q);
    return true;
}

}  // namespace lyr
