/*
 * Writes the staves found on a page into the score as systems and staffs. RecApplyStaveTable
 * drives the work: AddStaveStaffTypes must run first, since it sets the line spacing that
 * RepairStaveLines measures against and adds the sizes that NearestStaffType picks from. Staves
 * linked to their successor are then inserted as one system, and those that cannot be repaired
 * leave both the stave table and the two barline tables. Later passes seek through the inserted
 * systems again, because margins, indents, heights and the last distance depend on the whole page.
 */
#include "recognition/analysis/StaveStore.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "recognition/analysis/BarlineBoxes.h"
#include "recognition/analysis/BarlineTables.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/Rect16.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;

namespace {

constexpr int kMaxGroupFlagsWord = 3;

// Measured between the outer lines at the stave's first sample only, so a stave that changes
// height further along still gets its size from its left end.
int StaveHeight(const PageStaveEntry& e) { return FirstStaveSample(e).m_aY[4] - FirstStaveSample(e).m_aY[0]; }

int TypeSizeOf(std::span<const std::uint8_t> types, int type) {
    // The cast only lets a read-only table pass through the accessor; the table is read here, not
    // written.
    return fld::I16({const_cast<std::uint8_t*>(types.data()), types.size()},
                    stafftypes::Entry(type) + stafftypes::kTypeSize);
}

// Removes stave i from the table; its barline slots go with it.
void RemoveStave(PageStaveTable& table, int i, BarlineTable& pageBars, BarlineTable& spaceBars) {
    // The index i must lie below the stave count. All three tables shift down by one together, so
    // that slot i of each barline table still belongs to stave i; the freed last slot is blanked.
    const int staves = std::clamp(table.m_nStaves, 0, kMaxPageStaves);
    for (BarlineTable* bars : {&pageBars, &spaceBars}) {
        std::copy(bars->m_aSlots + i + 1, bars->m_aSlots + staves, bars->m_aSlots + i);
        bars->m_aSlots[staves - 1] = BarlineSlot{};
    }
    std::copy(table.m_aEntries + i + 1, table.m_aEntries + staves, table.m_aEntries + i);
    table.m_aEntries[staves - 1] = PageStaveEntry{};
    table.m_nStaves = staves - 1;
}

// The group flags of the staff table from the three group mark words.
int GroupFlags(const PageStaveEntry& e) {
    const int words[kMaxGroupFlagsWord] = {e.m_nGroupA, e.m_nGroupB, e.m_nGroupC};
    int flags = 0;
    for (int w = 0; w < kMaxGroupFlagsWord; ++w) {
        // Each mark word gives four bits: 0x01 for any join, plus 0x02 when it joins only the next
        // stave or 0x04 when only the previous one. A stave in the middle of a group has both
        // marks and keeps just 0x01. A second word holding only kJoinsNext gives 0x03, shifted to
        // 0x30.
        const int marks = words[w] & (kJoinsNext | kJoinsPrevious);
        int bits = 0;
        if (marks != 0) bits |= 0x01;
        if (marks == kJoinsNext) bits |= 0x02;
        if (marks == kJoinsPrevious) bits |= 0x04;
        flags |= bits << (4 * w);
    }
    return flags;
}

// Remembers where a staff's distance word lies, because the word can be completed only once the
// top of the staff below is known, which may belong to the next system.
struct StaffPlace {
    std::span<std::uint8_t> table;  // the system's staff table
    int index = 0;
};

}  // namespace

// Compares the height with every type's size; on a tie the lower index wins, and an empty table
// answers 0.
std::uint8_t NearestStaffType(int height, std::span<const std::uint8_t> types) {
    const int count = std::clamp<int>(fld::I16({const_cast<std::uint8_t*>(types.data()), types.size()},
                                               stafftypes::kCount),
                                      0, stafftypes::kMaxEntries);
    int best = 0;
    for (int t = 1; t < count; ++t) {
        if (std::abs(TypeSizeOf(types, t) - height) < std::abs(TypeSizeOf(types, best) - height)) best = t;
    }
    return static_cast<std::uint8_t>(best);
}

// Groups the stave heights into clusters and adds a five-line type for each cluster size the table
// lacks. Also sets every stave's m_nSpacing to a quarter of its height, rounded, which
// RepairStaveLines needs.
int AddStaveStaffTypes(ScoreData data, PageStaveTable& table) {
    const int staves = std::clamp(table.m_nStaves, 0, kMaxPageStaves);
    struct Cluster {
        int sum;
        int members;
        int Mean() const { return (sum + (members + 1) / 2) / members; }
    };
    std::vector<Cluster> clusters;
    for (int i = 0; i < staves; ++i) {
        PageStaveEntry& e = table.m_aEntries[i];
        const int h = StaveHeight(e);
        e.m_nSpacing = (h + 2) >> 2;
        Cluster* nearest = nullptr;
        for (Cluster& c : clusters) {
            // Means move as members join, so the clusters formed can depend on the order of the
            // staves.
            if (!nearest || std::abs(c.Mean() - h) < std::abs(nearest->Mean() - h)) nearest = &c;
        }
        if (nearest && std::abs(nearest->Mean() - h) < 5) {
            nearest->sum += h;
            ++nearest->members;
        } else {
            clusters.push_back({h, 1});
        }
    }
    std::vector<int> values;
    // Rounds each size to a multiple of four, so that the spacing v / 4 below is exact. Heights 40
    // and 43 share a cluster with mean (83 + 1) / 2 = 42, which becomes 44.
    for (const Cluster& c : clusters) values.push_back((c.Mean() + 2) & ~3);
    for (std::size_t a = 0; a < values.size(); ++a) {
        for (std::size_t b = a + 1; b < values.size();) {
            // The values are multiples of four, so this drops equal ones and those one step apart:
            // of 40, 44 and 48, the first and last remain.
            if (std::abs(values[b] - values[a]) < 5) {
                values.erase(values.begin() + static_cast<std::ptrdiff_t>(b));
            } else {
                ++b;
            }
        }
    }
    auto types = EmfStaffTypeTable(data);
    int count = std::clamp<int>(fld::I16(types, stafftypes::kCount), 0, stafftypes::kMaxEntries);
    const int existing = count;
    for (const int v : values) {
        bool covered = false;
        // Only types present before this call are compared, as the new values already differ by
        // more than four among themselves. A size within 1 of an existing type adds nothing.
        for (int t = 0; t < existing; ++t) covered |= std::abs(TypeSizeOf(types, t) - v) < 2;
        // Once the table is full, further sizes are skipped and their staves take the nearest type
        // there is.
        if (covered || count >= stafftypes::kMaxEntries) continue;
        const std::size_t entry = stafftypes::Entry(count);
        fld::SetI16(types, entry + stafftypes::kLines, 5);
        fld::SetI16(types, entry + stafftypes::kTypeSize, static_cast<std::int16_t>(v));
        fld::SetI16(types, entry + stafftypes::kSpacing, static_cast<std::int16_t>(v / 4));
        ++count;
    }
    fld::SetI16(types, stafftypes::kCount, static_cast<std::int16_t>(count));
    return 1;
}

// Checks the four line gaps at each sample and re-places one line where a single gap is off.
// Answers false at the first sample with two or more bad gaps; samples before it may already have
// been changed.
bool RepairStaveLines(PageStaveEntry& entry) {
    const int u = AnalysisUnit();
    const int spacing = entry.m_nSpacing;
    const int samples = std::clamp(entry.m_nSamples, 1, kMaxStaveSamples);
    for (int k = 0; k < samples; ++k) {
        std::int32_t* y = entry.m_aSamples[k].m_aY;
        int regular = 0;
        int irregular = -1;
        int sum = 0;
        for (int g = 0; g < 4; ++g) {
            if (std::abs(spacing - (y[g + 1] - y[g])) <= 4 * u) {
                ++regular;
                // Each regular gap adds an estimate of the top line's y, taken from the gap's
                // lower line.
                sum += y[g + 1] - (g + 1) * spacing;
            } else {
                irregular = g;
            }
        }
        if (regular < 3) return false;
        // The line below the bad gap is put at the mean top estimate plus its whole spacings. With
        // spacing 10, a unit of 1 and lines at 0, 10, 20, 30, 45, the last gap is off by 5; the
        // estimates are all 0, so the last line moves to 40.
        if (regular == 3) y[irregular + 1] = (sum + 2) / 3 + (irregular + 1) * spacing;
    }
    return true;
}

// Answers 1 when the page's staves are written, and 0 when there are none, when none can be
// repaired or when an insertion fails. Systems inserted before a failure are not taken out again
// here.
int RecApplyStaveTable(ScoreData data, PageStaveTable& table, BarlineTable& pageBars, BarlineTable& spaceBars) {
    if (table.m_nStaves <= 0) return 0;
    AddStaveStaffTypes(data, table);
    const ScoreHeader header = GetCurrentScore();
    const auto types = EmfStaffTypeTable(data);

    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN;
    StaffPlace previous;  // the last staff written, for its distance word
    int systems = 0;
    for (int first = 0; first < std::clamp(table.m_nStaves, 0, kMaxPageStaves);) {
        int end = first + 1;
        while (end < table.m_nStaves && (table.m_aEntries[end - 1].m_nSystemLink & kJoinsNext)) ++end;
        // A stave whose lines cannot be repaired is no staff; its system keeps the rest.
        for (int i = first; i < end;) {
            if (RepairStaveLines(table.m_aEntries[i])) {
                ++i;
            } else {
                // The next stave slides into slot i, so i stays and the system's end moves down
                // instead.
                RemoveStave(table, i, pageBars, spaceBars);
                --end;
            }
        }
        // The whole system was removed; first already points at the next one, and the smaller
        // stave count keeps the loop finite.
        if (end == first) continue;

        CShortRect rect{};
        int left = INT_MAX, right = INT_MIN;
        for (int i = first; i < end; ++i) {
            left = std::min<int>(left, FirstStaveSample(table.m_aEntries[i]).m_nX);
            right = std::max<int>(right, LastStaveSample(table.m_aEntries[i]).m_nX);
        }
        const int top = FirstStaveSample(table.m_aEntries[first]).m_aY[0];
        rect.Set(left, top, right, FirstStaveSample(table.m_aEntries[end - 1]).m_aY[4]);
        if (!previous.table.empty()) {
            const std::size_t at = stafftable::Entry(previous.index) + stafftable::kDistance;
            // The word holds minus the bottom of the previous system's last staff, so adding this
            // system's top leaves the gap between the two.
            fld::SetI16(previous.table, at, static_cast<std::int16_t>(fld::I16(previous.table, at) + top));
        }
        if (EmfInsertSystem(header, data, kSeekNext, rect) == 0) return 0;
        ++systems;
        const auto staffTable = EmfCurrentStaffTable(data, kEditRow);
        for (int i = first; i < end; ++i) {
            const PageStaveEntry& e = table.m_aEntries[i];
            const StaveSample& s0 = FirstStaveSample(e);
            minX = std::min<int>(minX, s0.m_nX);
            minY = std::min<int>(minY, s0.m_aY[0]);
            maxX = std::max<int>(maxX, LastStaveSample(e).m_nX);
            CShortRect staffRect{};
            staffRect.Set(s0.m_nX, s0.m_aY[0], LastStaveSample(e).m_nX, s0.m_aY[4]);
            if (EmfInsertStaff(data, kSeekNext, staffRect) == 0) return 0;
            const int index = i - first;
            const std::size_t entry = stafftable::Entry(index);
            fld::SetU8(staffTable, entry + stafftable::kEntryNumber, static_cast<std::uint8_t>(index));
            fld::SetU8(staffTable, entry + stafftable::kStaffType, NearestStaffType(s0.m_aY[4] - s0.m_aY[0], types));
            // Starts as minus the staff's bottom line; the top of the next staff is added when
            // that staff is reached. A bottom of 140 and a next top of 200 give -140 + 200 = 60.
            fld::SetI16(staffTable, entry + stafftable::kDistance, static_cast<std::int16_t>(-s0.m_aY[4]));
            if (index > 0) {
                const std::size_t at = stafftable::Entry(index - 1) + stafftable::kDistance;
                fld::SetI16(staffTable, at, static_cast<std::int16_t>(fld::I16(staffTable, at) + s0.m_aY[0]));
            }
            previous = {staffTable, index};
        }
        fld::SetU16(staffTable, stafftable::kInForce, 1);
        fld::SetI16(staffTable, stafftable::kCount, static_cast<std::int16_t>(end - first));
        first = end;
    }
    // Without a system, previous.table would be empty and the write below would have no table to
    // go to.
    if (systems == 0) return 0;
    // No staff follows the last one, so its word still holds minus its bottom. Read as unsigned in
    // the height pass, that would win as the largest distance, so it is cleared until the real
    // value is known.
    fld::SetI16(previous.table, stafftable::Entry(previous.index) + stafftable::kDistance, 0);

    auto frameRecord = EmfLevelFrameInfo(data, kEditRow);
    const int frameWidth = fld::I16(frameRecord, frame::kWidth);
    fld::SetI16(frameRecord, frame::kMarginTop, static_cast<std::int16_t>(minY));
    fld::SetI16(frameRecord, frame::kMarginBottom, 0);
    fld::SetI16(frameRecord, frame::kMarginLeft, static_cast<std::int16_t>(minX));
    fld::SetI16(frameRecord, frame::kMarginRight, static_cast<std::int16_t>(frameWidth - maxX));

    // The offsets and staff rectangles against the page's margins; every
    // staff's record stream starts afresh.
    const int count = EmfSystemCount(data, kEditRow);
    for (int s = 0; s < count; ++s) {
        if (EmfSeekSystem(data, kEditRow, s) == 0) break;
        const CShortRect rect = ReadRect16(EmfSystemRect(data, kEditRow), 0);
        auto staffTable = EmfCurrentStaffTable(data, kEditRow);
        // Indents are measured from the page's outermost staves, so the widest system gets 0. The
        // right one reduces to maxX - rect.right: 900 and 880 give 20.
        fld::SetI16(staffTable, stafftable::kLeftIndent, static_cast<std::int16_t>(rect.left - minX));
        fld::SetI16(staffTable, stafftable::kRightIndent,
                    static_cast<std::int16_t>(frameWidth - (frameWidth - maxX) - rect.right));
        const int staffs = EmfStaffCount(data, kEditRow);
        for (int k = 0; k < staffs; ++k) {
            if (EmfSeekStaff(data, kEditRow, k) == 0) break;
            auto staffBytes = EmfCurrentStaffHeader(data, kEditRow);
            fld::SetI16(staffBytes, staff::kLeftIndent - staff::kHeaderWord, 0);
            fld::SetI16(staffBytes, staff::kRightIndent - staff::kHeaderWord, 0);
            auto staffRect = EmfStaffRect(data, kEditRow);
            CShortRect r = ReadRect16(staffRect, 0);
            const int type = fld::U8(staffTable, stafftable::Entry(k) + stafftable::kStaffType);
            // Every staff takes its system's left and right edges, and its height comes from the
            // chosen type instead of the measured lines.
            r.Set(rect.left, r.top, rect.right, r.top + TypeSizeOf(types, type));
            WriteRect16(staffRect, 0, r);
            EmfInitStaffStream(data);
        }
    }

    // System heights from the staff types and distances; the page's last
    // distance becomes the largest one met, or twice a staff's size.
    int largest = 0;
    for (int s = 0; s < count; ++s) {
        if (EmfSeekSystem(data, kEditRow, s) == 0) break;
        auto staffTable = EmfCurrentStaffTable(data, kEditRow);
        const int staffs = std::min<int>(fld::I16(staffTable, stafftable::kCount), kMaxStaves);
        auto rectBytes = EmfSystemRect(data, kEditRow);
        CShortRect rect = ReadRect16(rectBytes, 0);
        int height = 0;
        for (int k = 0; k < staffs; ++k) {
            const std::size_t entry = stafftable::Entry(k);
            const int size = TypeSizeOf(types, fld::U8(staffTable, entry + stafftable::kStaffType));
            const int distance = fld::I16(staffTable, entry + stafftable::kDistance);
            // The last staff's distance leads to the next system and stays out of the height: two
            // staffs of size 40 set 60 apart make 140.
            height += size + (k + 1 < staffs ? distance : 0);
            largest = std::max({largest, static_cast<int>(static_cast<std::uint16_t>(distance)), 2 * size});
        }
        rect.bottom = static_cast<std::int16_t>(rect.top + height);
        WriteRect16(rectBytes, 0, rect);
    }
    fld::SetI16(previous.table, stafftable::Entry(previous.index) + stafftable::kDistance,
                static_cast<std::int16_t>(largest));

    // Runs on across systems to pair each staff with its table entry. This relies on removed
    // staves having been closed up and on the systems following the table's order.
    int stave = 0;
    for (int s = 0; s < count; ++s) {
        if (EmfSeekSystem(data, kEditRow, s) == 0) break;
        auto staffTable = EmfCurrentStaffTable(data, kEditRow);
        const int staffs = std::min<int>(fld::I16(staffTable, stafftable::kCount), kMaxStaves);
        for (int k = 0; k < staffs && stave < kMaxPageStaves; ++k, ++stave) {
            table.m_nCurrent = stave;
            fld::SetU16(staffTable, stafftable::Entry(k) + stafftable::kGroupFlags,
                        static_cast<std::uint16_t>(GroupFlags(table.m_aEntries[stave])));
        }
    }
    return 1;
}

}  // namespace lyr
