/*
 * Finds the columns of a measure that hold notable ink and collects the words read in a rectangle.
 * For the zones above, on and below the staff in turn, the pass builds a column profile, subtracts
 * the boxes already known and lists the remaining dense column runs. The three lists are then
 * merged into the first buffer and cut into bands, so the cut has to come last. The buffers are
 * shared working storage: the numbers picked here decide which list each step reads and fills.
 */
#include "recognition/localizer/MeasureColumnPass.h"

#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/PageDriverTypes.h"
#include "recognition/localizer/PageStages.h"
#include "recognition/localizer/RecognitionHooks.h"
#include "recognition/notes/SegmentBands.h"
#include "recognition/notes/ShortLists.h"
#include "recognition/notes/ZoneProfiles.h"
#include "store/blocks/PageScale.h"
#include "store/records/Rect16.h"

namespace lyr {
namespace {

// Plain ASCII ranges, independent of the locale: an accented letter does not count and adds
// nothing to a word's box.
bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

int MeasureColumnPass(const StaveContext& context, TransferBuffers& buffers, const MeasureZoneSet& zones) {
    // Only the zone above is tested for being empty; without it or a current stave the buffers
    // stay untouched.
    if (IsRectEmpty16(&zones.m_above) || !context.m_pCurrent) return 0;
    const AnalysisPage& runs = *context.m_pRuns;
    const int d = context.m_pCurrent->m_nSpacing;
    const int l = context.m_pCurrent->m_nPlainColumnBlack;
    std::int16_t* profile = ListWords(buffers[4]);

    struct Zone {
        const CShortRect* box;
        std::uint16_t* known;
        std::uint16_t* segments;
        bool below;
        bool staff;
    };
    const Zone order[] = {{&zones.m_above, buffers[6], buffers[1], false, false},
                          {&zones.m_staff, buffers[6], buffers[2], false, true},
                          {&zones.m_below, buffers[7], buffers[3], true, false}};
    int prevRight = 0;
    bool subtracted = false;
    for (const Zone& zone : order) {
        const CShortRect& z = *zone.box;
        int mean = 0;
        ZoneColumnProfile(runs, z, buffers[4], mean);
        for (int i = 0; i < ListEntries(zone.known); ++i) {
            CShortRect box{};
            if (!IntersectRect16(&box, &ListRect(zone.known, i), &z)) continue;
            box.left = static_cast<std::int16_t>(box.left - d);
            box.right = static_cast<std::int16_t>(box.right + d);
            // Keeps neighbouring known boxes from being subtracted twice over the same columns:
            // with d 10 and a last right edge of 80, a box starting at 85 is moved to 90. If
            // nothing of it is left, the next test skips it.
            if (subtracted && box.left < prevRight + d) box.left = static_cast<std::int16_t>(prevRight + d);
            if (!IntersectRect16(&box, &box, &z)) continue;
            // The box is stretched to the zone's edge, downwards in the zone below and upwards in
            // the other two, so ink beyond the known box on that side is subtracted with it.
            if (zone.below) {
                box.bottom = z.bottom;
            } else {
                box.top = z.top;
            }
            ZoneColumnProfile(runs, box, buffers[5], mean);
            SubtractProfile(z, profile, box, ListWords(buffers[5]));
            prevRight = box.right;
            subtracted = true;
        }
        // One and a half spacings above the base level. On the staff the base is the stave's plain
        // column black: with d 12 and l 10 the threshold is 6 + 10 + 12 = 28.
        const int threshold = static_cast<std::int16_t>((d >> 1) + (zone.staff ? l : mean) + d);
        const int from = zone.segments[0];
        // Word 0 is the list's end index; its value before the new segments are added goes into
        // word 1, and the loop below starts there, leaving older entries alone.
        zone.segments[1] = static_cast<std::uint16_t>(from);
        SegmentColumns(threshold, z, profile, zone.segments);
        // A segment takes four words, and the last one receives the middle row of its zone.
        for (int w = from; w < zone.segments[0]; w += 4)
            zone.segments[w + 3] = static_cast<std::uint16_t>((z.top + z.bottom) / 2);
    }
    buffers[0][1] = buffers[0][0];
    MergeSegmentLists(buffers[0], buffers[1], buffers[2], buffers[3], SnapDistance());
    CutSegmentsIntoBands(context, buffers, zones);
    return 1;
}

int CollectWordBoxes(const CShortRect& rect, std::uint16_t* list, int capacityWords) {
    RECT area;
    ShortRectToRect(&area, &rect);
    // Only letters and digits make a word's box, but the word marks count on
    // every character: "D.C." ends on its stop, "(a" starts on its bracket.
    CShortRect word{};
    bool letters = false;
    for (const RecognizedChar& c : RecognitionCalls().RecognizeTextInRect(area)) {
        // A new word drops letters still pending from one that never got its end mark.
        if (c.m_nFlags & kWordStart) letters = false;
        if (IsLetterOrDigit(c.m_cChar)) {
            CShortRect box{};
            box.FromRect(&c.m_rcBox);
            if (letters) {
                UnionRect16(&word, &word, &box);
            } else {
                word = box;
            }
            letters = true;
        }
        // Tested after the character's own box has been added, so a closing letter is included. A
        // word without letters or digits inserts nothing.
        if ((c.m_nFlags & kWordEnd) && letters) {
            InsertSortedRect(word, list, capacityWords);
            letters = false;
        }
    }
    return list[0];
}

// Drops the pass's answer, so a caller of this bridge cannot tell a skipped measure from a
// finished one.
void RunMeasureColumnPass(StaveContext& context, TransferBuffers& buffers, MeasureZoneSet& zones) {
    MeasureColumnPass(context, buffers, zones);
}

}  // namespace lyr
