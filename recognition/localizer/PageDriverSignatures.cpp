// The page driver's signature steps: clefs, keys and time signatures at the
// staff starts and at every barline, and the per-measure passes between.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/PageRun.h"
#include "recognition/localizer/PageStages.h"
#include "recognition/localizer/PageTrace.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {
namespace {

int KeyCount(int key) { return key & 0xFF; }

void SetBox(CShortRect& box, int left, int top, int right, int bottom) { box.Set(left, top, right, bottom); }

}  // namespace

// The position byte of each entry of the system's own staff table becomes its index.
void PageRun::NumberSystemStaffTable(int system) {
    if (EmfSeekSystem(m_data, kEditRow, system) <= 0) return;
    EmfReleaseStaff(m_data, kEditRow);
    std::span<std::uint8_t> table = EmfLevelStaffTable(m_data, kEditRow);
    if (table.size() < layout::stafftable::kEntries) return;
    const int count = table[layout::stafftable::kCount] | (table[layout::stafftable::kCount + 1] << 8);
    for (int i = 0; i < std::min(count, kMaxPageStaves); ++i) {
        const std::size_t at = layout::stafftable::Entry(i) + layout::stafftable::kEntryNumber;
        if (at < table.size()) table[at] = static_cast<std::uint8_t>(i);
    }
}

bool PageRun::StartClefs() {
    SignatureSlot& slot = m_memory.Slot(0);
    for (std::size_t system = 0; system < m_firstStaves.size(); ++system) {
        NumberSystemStaffTable(static_cast<int>(system));
        for (int s = m_firstStaves[system]; s < m_firstStaves[system] + m_systemSizes[system]; ++s) {
            m_staves.m_nCurrent = s;
            TraceCall("FindStartClef", s);
            StaffSignatureRecord& record = slot.m_aRecords[static_cast<std::size_t>(s)];
            bool clear = false;
            const int clef = FindStartClef(record, m_memory.Transfer(), Entry(s), s, m_runs, &clear);
            slot.m_aClefs[static_cast<std::size_t>(s)] = static_cast<std::int16_t>(clef);
            if (clear) m_page.m_clearStartClefs.push_back({0, static_cast<int>(system), s - m_firstStaves[system]});
            if (clef != 0) LocAddClefResult(s, record.m_aBoxes[0], clef);
        }
    }
    EmfReleaseSystem(m_data, kEditRow);
    return true;
}

bool PageRun::StartKeys() {
    SignatureSlot& slot = m_memory.Slot(0);
    for (int s = 0; s < m_nStaves; ++s) {
        SetContext(s);
        auto& boxes = slot.m_aRecords[static_cast<std::size_t>(s)].m_aBoxes;
        const int clef = slot.m_aClefs[static_cast<std::size_t>(s)];
        if (clef == 0) {
            const StaveSample& first = Entry(s).m_aSamples[0];
            SetBox(boxes[0], first.m_nX, first.m_aY[0], first.m_nX, first.m_aY[4]);
        }
        boxes[1] = boxes[0];
        TraceCall("RecognizeKeySignature", s);
        const int key = RecognizeKeySignature(m_staves, 1, clef, &boxes[1], m_context, m_memory.Transfer(), m_runs);
        slot.m_aKeys[static_cast<std::size_t>(s)] = static_cast<std::int16_t>(key);
        if (key != 0) LocAddKeyResult(s, (key >> 9) & 1, KeyCount(key), &boxes[1]);
    }
    ReadLoneStartKeys();
    return true;
}

// A one-sign key whose sign lost its hairline strokes (MusiXTeX's at
// 200 dpi) is left a lone mark at the sign's place, where a note's head
// after the clef may stand too. The systems decide, from the first one on
// up to one showing the other kind (a change at a system break): the lone
// marks count when all are of one kind, no staff reads a longer key of
// that kind (one whose later signs are lost leaves its first as a lone
// mark), and two staves or more and at least two in three show the mark
// or read that key (a staff whose worn mark a measure number's frame hides
// may show nothing).
void PageRun::ReadLoneStartKeys() {
    SignatureSlot& slot = m_memory.Slot(0);
    std::vector<int> lone(static_cast<std::size_t>(m_nStaves), 0);
    std::vector<CShortRect> signs(static_cast<std::size_t>(m_nStaves));
    int kind = 0, agreeing = 0, marks = 0, blank = 0, end = 0;
    for (std::size_t system = 0; system < m_firstStaves.size(); ++system) {
        const int first = m_firstStaves[system], last = first + m_systemSizes[system];
        int systemKind = kind, systemAgreeing = 0, systemMarks = 0, systemBlank = 0;
        bool other = false;
        for (int s = first; s < last && !other; ++s) {
            const auto i = static_cast<std::size_t>(s);
            int key = slot.m_aKeys[i];
            if (key == 0) {
                SetContext(s);
                std::array<CShortRect, 9> boxes{};
                boxes[0] = slot.m_aRecords[i].m_aBoxes[0];
                key = lone[i] =
                    ReadLoneStartKeySign(m_staves, slot.m_aClefs[i], boxes.data(), m_memory.Transfer(), m_runs);
                signs[i] = boxes[1];
                systemMarks += key != 0 ? 1 : 0;
                systemBlank += key == 0 ? 1 : 0;
            }
            if (key == 0) continue;
            other = systemKind != 0 && (key & 0x300) != systemKind;
            if (!other && KeyCount(key) > 1) return;
            systemKind = key & 0x300;
            ++systemAgreeing;
        }
        if (other) break;
        kind = systemKind;
        agreeing += systemAgreeing;
        marks += systemMarks;
        blank += systemBlank;
        end = last;
    }
    if (marks == 0 || agreeing < 2 || agreeing < 2 * blank) return;
    for (int s = 0; s < end; ++s) {
        const auto i = static_cast<std::size_t>(s);
        if (lone[i] == 0) continue;
        slot.m_aRecords[i].m_aBoxes[1] = signs[i];
        slot.m_aKeys[i] = static_cast<std::int16_t>(lone[i]);
        LocAddKeyResult(s, (lone[i] >> 9) & 1, 1, &slot.m_aRecords[i].m_aBoxes[1]);
    }
}

bool PageRun::StartTimes() {
    RecognizeSystemTimeSignatures(m_data, 0, m_context, m_memory.Transfer(), m_memory.Slot(0), m_staves, m_runs);
    return true;
}

bool PageRun::StartOfMusic() {
    SignatureSlot& slot = m_memory.Slot(0);
    for (std::size_t system = 0; system < m_firstStaves.size(); ++system) {
        const int first = m_firstStaves[system];
        const int end = first + m_systemSizes[system];
        int e = 0;
        for (int s = first; s < end; ++s) {
            const auto& boxes = slot.m_aRecords[static_cast<std::size_t>(s)].m_aBoxes;
            const int count = KeyCount(slot.m_aKeys[static_cast<std::size_t>(s)]);
            int right = boxes[0].right;
            if (boxes[8].right > 0) {
                right = boxes[8].right;
            } else if (count != 0) {
                right = boxes[static_cast<std::size_t>(std::min(count, 8))].right;
            }
            e = s == first ? right : std::max(e, right);
        }
        for (int s = first; s < end; ++s) BarEntry(s, 1).m_nRight = static_cast<std::int16_t>(e);
    }
    return true;
}

bool PageRun::MeasurePassSetup() {
    m_memory.EmptyList(6);
    EmptyTestLists();
    for (int s = 0; s < m_nStaves; ++s) Row(s).m_aHeader[3] = static_cast<std::int16_t>(Row(s).m_aHeader[2] + 1);
    return true;
}

bool PageRun::MeasurePasses() {
    const int lastSlot = m_memory.SlotCount() - 1;
    for (int s = 0; s < m_nStaves; ++s) {
        SetContext(s);
        const int h = m_context.m_nHeight;
        const PageStaveEntry& stave = Entry(s);
        BarlineSlot& row = Row(s);
        m_memory.Transfer()[10] = m_memory.StaffRecord(s);
        EmptyTestLists();

        const auto& startBoxes = m_memory.Slot(0).m_aRecords[static_cast<std::size_t>(s)].m_aBoxes;
        const int sigEnd = std::max({startBoxes[0].right, startBoxes[7].right, startBoxes[8].right});
        BarlineRecord& opening = BarEntry(s, row.m_aHeader[3]);
        if (opening.m_nRight - stave.m_nLeftX < (h >> 3)) opening.m_nRight = static_cast<std::int16_t>(sigEnd);

        TraceCall("Measure zones", s);
        for (int m = row.m_aHeader[3]; m <= LastEntry(s); ++m) {
            m_zones.m_bound = startBoxes[8];
            if (!SetupMeasureZone(m, m_context, m_lines, m_zones, row)) break;
            CShortRect* zones[] = {&m_zones.m_above, &m_zones.m_staff, &m_zones.m_below};
            const int cap = std::min(m_zones.m_above.left + 2 * h, static_cast<int>(m_zones.m_above.right));
            for (CShortRect* zone : zones) zone->right = static_cast<std::int16_t>(std::min<int>(zone->right, cap));
            RunMeasureColumnPass(m_context, m_memory.Transfer(), m_zones);
        }
        row.m_aHeader[3] = std::abs(BarEntry(s, 1).m_nLeft - stave.m_nLeftX) <= stave.m_nSpacing ? 2 : 1;

        const int last = LastEntry(s);
        for (int k = 1; k <= std::min(last, lastSlot); ++k) {
            SignatureSlot& here = m_memory.Slot(k);
            const SignatureSlot& before = m_memory.Slot(k - 1);
            const auto staff = static_cast<std::size_t>(s);
            here.m_aClefs[staff] = before.m_aClefs[staff];
            here.m_aTimes[staff] = before.m_aTimes[staff];
            here.m_aRecords[staff] = before.m_aRecords[staff];
            // The key in force: the nearest one found before, none after a cancellation.
            here.m_aKeys[staff] = 0;
            for (int j = k - 1; j >= 0; --j) {
                const int key = m_memory.Slot(j).m_aKeys[staff];
                if (key == 0) continue;
                if (key > 0) here.m_aKeys[staff] = static_cast<std::int16_t>(key);
                break;
            }
            auto& boxes = here.m_aRecords[staff].m_aBoxes;
            const int te = std::abs(static_cast<int>(boxes[8].right));
            // The barline; after the staff's last one, the clef search runs
            // on to the staff's end (a clef may stand behind that barline),
            // while key and time are looked for after the barline itself.
            // A last barline at the staff's end has nothing behind it: the
            // clef search still covers the measure before it, and the staff
            // ends there.
            const int barX = BarEntry(s, k).m_nRight;
            int clefEnd = barX;
            const bool endsStaff = k == last && stave.m_nRightX - barX < (h >> 2);
            if (k == last && !endsStaff) clefEnd = stave.m_nRightX;
            // A clef change between two columns of the staff becomes the clef in force.
            auto clefChange = [&](int from, int to) {
                CShortRect box;
                box.Set(from, m_zones.m_staff.top, to, m_zones.m_staff.bottom);
                TraceCall("FindClefChanges", s);
                const int clef = FindClefChanges(box, m_memory.Transfer(), s, m_runs);
                if (clef != 0) here.m_aClefs[staff] = static_cast<std::int16_t>(clef);
            };
            if (clefEnd - te > (h >> 1) + (h >> 2)) clefChange(te, clefEnd);
            SetBox(boxes[0], barX, StaffTop(s), barX + m_nUnit, StaffBottom(s));
            if (endsStaff) {
                // No key and no time stand behind it. The slot must not
                // keep the key in force, whose boxes lie back at the staff's
                // start or an earlier change: the time signatures read at
                // every barline would find that measure's time again there
                // and join its box to the other staves' readings, one box
                // over the measures between, whose chords then count as
                // parts of a time signature and are dropped.
                here.m_aKeys[staff] = here.m_aTimes[staff] = 0;
                break;
            }
            const int room = barX - te;
            bool clear = room < 0;
            if (room >= 0 && k > 1) {
                TraceCall("RecognizeMeasureSignatures", s);
                clear = RecognizeMeasureSignatures(m_localizer, m_staves, s, barX, here, m_context,
                                                   m_memory.Transfer(), m_runs) == 0;
            }
            if (clear) here.m_aKeys[staff] = here.m_aTimes[staff] = 0;
            // A clef change right after the barline, before a time signature
            // read there: the next measure's clef search starts behind that
            // time signature and would pass over it.
            if (!clear && here.m_aKeys[staff] == 0 && here.m_aTimes[staff] != 0 && boxes[8].left - barX > (h >> 1))
                clefChange(barX, boxes[8].left - 1);
        }
    }
    return true;
}

bool PageRun::BarlineTimes() {
    for (int k = 1; k <= std::min(m_nMeasures, m_memory.SlotCount() - 1); ++k) {
        SignatureSlot& slot = m_memory.Slot(k);
        // A start repeat, a thick bar with the thin one drawn with it: the
        // time of the measure it opens may stand before it, where no key
        // changes at it.
        std::vector<BarBefore> before(static_cast<std::size_t>(m_nStaves));
        for (int s = 0; s < m_nStaves; ++s) {
            if (k >= LastEntry(s) || slot.m_aKeys[static_cast<std::size_t>(s)] != 0) continue;
            const BarlineRecord& bar = BarEntry(s, k);
            const BarlineRecord& next = BarEntry(s, k + 1);
            if ((bar.m_nKind & kBarThick) != 0 && next.m_nLeft > bar.m_nLeft && next.m_nLeft < bar.m_nRight)
                before[static_cast<std::size_t>(s)] = {bar.m_nLeft, bar.m_nRight + 1, BarEntry(s, k - 1).m_nRight};
        }
        RecognizeSystemTimeSignatures(m_data, 0, m_context, m_memory.Transfer(), slot, m_staves, m_runs, before);
        for (int s = 0; s < m_nStaves; ++s) {
            const int right = slot.m_aRecords[static_cast<std::size_t>(s)].m_aBoxes[8].right;
            if (right <= 0 || k > LastEntry(s)) continue;
            // The signatures read after barline k open the measure after it:
            // that barline's right edge moves past them, and so does that of
            // any barline drawn with it (the second bar of a double barline)
            // that lies before their end.
            for (int j = k; j <= LastEntry(s) && (j == k || BarEntry(s, j).m_nLeft < right); ++j) {
                BarlineRecord& entry = BarEntry(s, j);
                entry.m_nRight = static_cast<std::int16_t>(std::max<int>(entry.m_nRight, right));
            }
        }
    }
    return true;
}

}  // namespace lyr
