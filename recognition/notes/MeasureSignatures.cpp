// The signatures at a barline inside a staff: naturals cancelling the key
// in force, a new key, then a time signature; and the page driver's entry
// to the key reading at a staff start.

#include <algorithm>
#include <array>

#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/PageMemory.h"
#include "recognition/localizer/PageStages.h"
#include "recognition/notes/KeyGroupReading.h"
#include "recognition/notes/KeySignatureSearch.h"
#include "recognition/notes/ShortLists.h"
#include "recognition/notes/SignatureProfiles.h"
#include "recognition/notes/TimeSignatureSearch.h"

namespace lyr {
namespace {

// A note's accidental stands right at its head: columns dark over the rows
// round the sign's middle, over an eighth of the staff height within a
// quarter of it right of the sign. A key's last accidental has room after it.
bool NoteHeadBeside(const AnalysisPage& runs, const CShortRect& sign, int h, std::span<std::int16_t> buffer) {
    const int y = (sign.top + sign.bottom) / 2;
    CShortRect window{};
    window.Set(sign.right + 1, y - h / 16, sign.right + 1 + h / 4, y + h / 16);
    const SignatureProfile p = ColumnProfileOf(runs, window, buffer);
    const int full = 3 * (window.bottom - window.top) / 4;
    int dark = 0;
    for (int i = 0; i < p.Size(); ++i) dark += p.At(i) >= full ? 1 : 0;
    return dark >= h / 8;
}

}  // namespace

int RecognizeKeySignature(const PageStaveTable& staves, int start, int clef, CShortRect* boxes,
                          StaveContext& /*context*/, TransferBuffers& buffers, const AnalysisPage& runs) {
    return RecognizeKeySignature(staves, runs, start, clef, boxes, SignatureProfileBuffer(buffers));
}

int ReadLoneStartKeySign(const PageStaveTable& staves, int clef, CShortRect* boxes, TransferBuffers& buffers,
                         const AnalysisPage& runs) {
    return ReadLoneKeySign(staves, runs, boxes[0].right, KeySharpsRow(clef), &boxes[1],
                           SignatureProfileBuffer(buffers));
}

int RecognizeMeasureSignatures(CLocalizer& localizer, const PageStaveTable& staves, int staff, int xEnd,
                               SignatureSlot& slot, StaveContext& /*context*/, TransferBuffers& buffers,
                               const AnalysisPage& runs) {
    const auto s = static_cast<std::size_t>(staff);
    const std::span<std::int16_t> buffer = SignatureProfileBuffer(buffers);
    // The naturals' strokes are looked for among the bands the measure column
    // pass left in list 0, each taken as the box it covers.
    std::array<std::uint16_t, kListBufferBytes / 2> strokes{};
    BandBoxes(buffers[0], strokes.data(), static_cast<int>(strokes.size()));
    const std::uint16_t* boxList = strokes.data();
    auto& slots = slot.m_aRecords[s].m_aBoxes;
    const int clef = slot.m_aClefs[s];
    const int current = slot.m_aKeys[s];
    const int u = SignatureUnit();

    const StaffLines lines = CurrentLinesAt(staves, xEnd);
    slots[0].Set(xEnd, lines.y[0], xEnd, lines.y[4]);
    slots[1] = slots[0];
    int nat = FindKeyCancellation(staves, runs, clef, current, slots[1], boxList, buffer);
    CShortRect naturals{};
    if (nat > 0) {
        naturals.Set(slots[1].left, lines.y[0], slots[1].right, lines.y[4]);
        slots[0] = slots[1];
        slots[0].right = static_cast<std::int16_t>(slots[0].right + u);
        slots[1].right = static_cast<std::int16_t>(slots[1].right + u);
    }
    int k = RecognizeKeySignature(staves, runs, nat > 0 ? 2 : 0, clef, &slots[1], buffer);
    const int count = current > 0 ? current & 0xFF : 0;
    const int kind = current > 0 ? current & 0x300 : 0;
    bool naturalsLast = false;
    if (k > 0 && nat == 0 && kind == (k & 0x300) && (k & 0xFF) <= count) {
        // Fewer accidentals of the same kind: the ones kept may stand
        // first, the naturals cancelling the rest of the old key after them.
        // A natural with its stem up reads as a flat, so the key read may
        // run on over the naturals, as long as the old key: the first
        // accidental they follow decides.
        for (int kept = 1; kept <= std::min(k & 0xFF, count - 1) && nat == 0; ++kept) {
            CShortRect from = slots[static_cast<std::size_t>(kept)];
            nat = FindKeyCancellation(staves, runs, clef, current, from, boxList, buffer, kept);
            if (nat > 0) {
                naturals.Set(from.left, lines.y[0], from.right, lines.y[4]);
                k = kind | kept;
                naturalsLast = true;
            }
        }
    }

    const auto last = static_cast<std::size_t>(k & 0xFF);
    const bool clear = k > 0 && !NoteHeadBeside(runs, naturalsLast ? naturals : slots[last], lines.Height(),
                                                ProfileQuarter(buffer, 0));
    const PageStaveEntry* stave = CurrentStaveEntry(staves);
    // Behind the system's last barline: the staff ends within a staff
    // height of the barline, and the accidental within half of one.
    const bool atStaffEnd = k > 0 && stave != nullptr && xEnd + lines.Height() >= stave->m_nRightX &&
                            slots[last].right + lines.Height() / 2 >= stave->m_nRightX;
    bool changed = KeyChanged(current, k, nat, clear, atStaffEnd);
    if (changed && nat == 0 && kind != 0 && (kind != (k & 0x300) || (k & 0xFF) < count)) {
        // A change to the other kind or to fewer of the same kind without
        // naturals rests on its signs alone, and a time signature's first
        // digit (the jazz-style 6, a tall stroke over a loop) passes for a
        // flat: no key when a time signature read from the barline starts
        // at its first sign.
        if (TimeSignatureStartsAt(staves, runs, slots[0], slots[1], buffer)) changed = false;
    }
    if (changed) {
        slot.m_aKeys[s] = static_cast<std::int16_t>(k != 0 ? k : -nat);
        slots[8] = slots[last];
        if (naturalsLast) slots[8].right = naturals.right;
        LocAddKeyResult(staff, (k >> 9) & 1, k & 0xFF, &slots[1]);
        if (nat > 0) LocAddKeyChangeZone(localizer, staff, naturals);
    } else {
        slots[8] = slots[0];
        slot.m_aKeys[s] = 0;
    }
    const int t = RecognizeTimeSignature(staves, runs, slots[8], buffer);
    slot.m_aTimes[s] = static_cast<std::int16_t>(t);
    if (t == 0) slots[8] = changed ? slots[last] : slots[0];
    if (nat > 0) slots[1].left = slots[0].left;
    return changed || t != 0 ? 1 : 0;
}

}  // namespace lyr
