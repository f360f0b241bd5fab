// What leaves the beam group set: the beamed chords written into the score,
// the beams painted out of the page, the chords checked against the beams,
// answers about the groups, and the entries kept in step while the stem
// stages remove and insert stems.

#include <algorithm>
#include <vector>

#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/PageStaffSeek.h"
#include "recognition/localizer/SymbolEraser.h"
#include "recognition/notes/BeamGroupSet.h"
#include "recognition/notes/StemStore.h"
#include "store/edits/BeamRecords.h"
#include "store/edits/StaffEditRow.h"

namespace lyr {

namespace {

// Each stem of a group is written with a "beam" record of its own that
// carries the group's id, but a beam is drawn, played and edited from its
// first stem through "bea~" members. So once the group's chords stand on the
// row's staff, the first of them (in stream order) keeps its "beam" with the
// member count and the records of the others become members in their places.
void LinkBeamGroup(ScoreData data, int row, int id) {
    // Both fields are record positions in the row's stream: the stem, and the "beam" record found
    // after it.
    struct Beamed {
        int stem = -1;
        int beam = -1;
    };
    std::vector<Beamed> beamed;
    {
        // The staff view lives only in this block, so the positions are collected before the edits
        // below begin to change the stream.
        const EditStaff s = OpenEditStaff(data, row);
        if (!s) return;
        int stem = -1;
        for (int at = 0; at >= 0; at = s.view.NextRecord(at)) {
            const int type = s.TypeAt(at);
            if (type == kTypeStem) {
                // A "beam" record belongs to the last stem passed, so the stem's position is
                // remembered until the next stem replaces it.
                stem = at;
            } else if (type == kTypeBeam && stem >= 0 && s.Field(at, rec::beam::kBeamId) == id) {
                beamed.push_back({stem, at});
            }
        }
    }
    const int count = static_cast<int>(beamed.size());
    if (count < 2) return;
    // From the last: a record made shorter moves the records after it only.
    for (int i = count - 1; i >= 1; --i) {
        const Beamed& b = beamed[static_cast<std::size_t>(i)];
        if (EmfRemoveBeamOrTuplet(data, row, b.stem, b.beam, kTypeBeam) != 1) continue;
        // With three chords, i runs 2 then 1, and both members are written with count 3; index 0
        // is left to the first chord.
        EmfAddBeamOrTuplet(data, row, b.stem, kTypeBeaMember, id, count, i, 0);
    }
    // The first "beam" lies ahead of the edited records, so its stored position still holds here.
    OpenEditStaff(data, row).SetRecordField(beamed.front().beam, rec::beam::kMemberCount, count);
}

}  // namespace

// Returns the number of beam ids handed out. Ids run from 0 in group order, and a group dropped on
// the way uses none, so the ids stay consecutive.
int CLocBeamGroupSet::WriteBeamChords(ScoreData data, int row) {
    int beam = 0;
    for (int g = 0; g < GetGroupCount();) {
        CLocBeamGroup& group = Group(g);
        try {
            int staff = 0, end = 0;
            group.GetMajority(staff, end);
            // A failed seek ends the whole loop, not just this group: the groups after it are not
            // written and not counted.
            if (!SeekPageStaff(data, row, staff)) break;
            // Entries whose stem has lost its beams go first. RemoveEntry closes the hole, so i
            // advances only when the entry stays.
            for (int i = 0; i < group.m_nEntries;) {
                const CLocBeamEntry& e = group.m_entries[static_cast<std::size_t>(i)];
                if (!StemAt(e.staff, e.stem).HasBeams()) {
                    group.RemoveEntry(i);
                } else {
                    ++i;
                }
            }
            if (group.m_nEntries < 2) {
                // Not a beam any more: its stems are written as plain chords.
                for (int i = 0; i < group.m_nEntries; ++i) {
                    const CLocBeamEntry& e = group.m_entries[static_cast<std::size_t>(i)];
                    StemAt(e.staff, e.stem).ClearBeamEnd(e.end);
                }
                RemoveGroup(g);
                continue;
            }
            // The majority staff's parameters serve the whole group, since its chords are all
            // written to that staff's row. A stem's own staff goes in as an offset: majority staff
            // 2 and a stem on staff 3 give 1.
            CStaveParams& params = StaffStems(staff).Params();
            for (int i = 0; i < group.m_nEntries; ++i) {
                const CLocBeamEntry& e = group.m_entries[static_cast<std::size_t>(i)];
                StemAt(e.staff, e.stem).WriteChord(data, row, params, e.staff - staff, beam, end, e.end, &group.m_segment);
            }
            // Must follow the loop above, because it finds the group's chords by scanning the row
            // for this id.
            LinkBeamGroup(data, row, beam);
        } catch (const CLocExc&) {
            // The group keeps its place and its beam id.
        }
        // Also reached after an exception: chords written before the throw may already carry this
        // id, and giving it to the next group would mix the two.
        ++beam;
        ++g;
    }
    return beam;
}

// Reorders the entries of each group from left to right in place, then marks the strip between
// neighbouring stems. The order found by SortEntries is lost afterwards.
void CLocBeamGroupSet::MarkBeamAreas(CSymbolEraser& eraser) {
    for (CLocBeamGroup& group : m_groups) {
        if (group.m_nEntries <= 0) continue;
        try {
            const int n = group.m_nEntries;
            auto left = [&](int i) {
                const CLocBeamEntry& e = group.m_entries[static_cast<std::size_t>(i)];
                return static_cast<int>(StemAt(e.staff, e.stem).m_rcStem.left);
            };
            int thicknessStaff = group.m_entries[0].staff;
            for (int i = 0; i + 1 < n; ++i) {
                // Read before the last pass swaps, so this is the staff of the entry standing at n
                // - 2 at that moment, even if it then moves to the end. A group of one keeps the
                // staff of entry 0.
                if (i == n - 2) thicknessStaff = group.m_entries[static_cast<std::size_t>(i)].staff;
                int pick = i;
                for (int j = i + 1; j < n; ++j)
                    if (left(j) < left(pick)) pick = j;
                if (pick != i)
                    std::swap(group.m_entries[static_cast<std::size_t>(i)], group.m_entries[static_cast<std::size_t>(pick)]);
            }
            // The margin added above and below the strip, rounded down: a beam thickness of 10
            // gives 3 rows on either side.
            const int d = StaffStems(thicknessStaff).Params().m_nBeamThickness / 3;
            for (int j = 0; j + 1 < n; ++j) {
                const CLocBeamEntry& a = group.m_entries[static_cast<std::size_t>(j)];
                const CLocBeamEntry& b = group.m_entries[static_cast<std::size_t>(j + 1)];
                int xa = 0, ta = 0, ba = 0, xb = 0, tb = 0, bb = 0;
                // A pair is marked only when both stems yield a span; otherwise it is skipped and
                // the next pair is still tried.
                if (StemAt(a.staff, a.stem).GetBeamSpan(a.end, 1, xa, ta, ba) &&
                    StemAt(b.staff, b.stem).GetBeamSpan(b.end, 0, xb, tb, bb))
                    eraser.MarkQuad(xa, ta - d, ba + d, xb, tb - d, bb + d);
            }
        } catch (const CLocExc&) {
        }
    }
}

// Looks for stems outside a group that run right through its beam, and takes away the heads whose
// centre lies in the beam's band, where the beam itself can pass for a head.
void CLocBeamGroupSet::DropHeadsOnCrossingBeams() {
    for (const CLocBeamGroup& group : m_groups) {
        const CLocStemPart& s = group.m_segment;
        for (int staff = 0; staff < StaffCount(); ++staff) {
            CLocStemArray& stems = StaffStems(staff);
            for (int j = 0; j < stems.Count(); ++j) {
                try {
                    CLocStem& stem = stems.GetAt(j);
                    const RECT& box = stem.m_rcStem;
                    if (box.left <= s.m_x1 || box.right >= s.m_x2 || group.ContainsStem(staff, j)) continue;
                    const int yc = s.YAt((box.left + box.right) / 2);
                    // The thickness is signed, so the band may lie on either side of the segment:
                    // yc 100 with thickness -8 gives rows 92 to 100.
                    const int top = std::min(yc, yc + s.m_nThick), bottom = std::max(yc, yc + s.m_nThick);
                    // The stem has to stick out both above and below the band; one that ends
                    // inside it does not cross.
                    if (box.top >= top || box.bottom <= bottom) continue;
                    bool dropped = false;
                    // Counting down keeps the indices of the heads still to be tested valid after
                    // a removal.
                    for (int i = stem.m_nNotes - 1; i >= 0; --i) {
                        const RECT& head = stem.m_notes[static_cast<std::size_t>(i)].m_rcHead;
                        const int centre = (head.top + head.bottom) / 2;
                        if (centre < top || centre > bottom) continue;
                        stem.RemoveNote(i);
                        dropped = true;
                    }
                    if (dropped && stem.m_nNotes > 0) {
                        // The sorted pointers may refer to notes as they stood before the removal,
                        // so they are cleared before the bounds are rebuilt. A stem left without
                        // notes skips this and stays in the array.
                        stem.m_pSorted.fill(nullptr);
                        stem.UpdateBounds(1);
                    }
                } catch (const CLocExc&) {
                }
            }
        }
    }
}

// Recounts beams outward only for stems attached at the end opposite to the majority. For ends 1,
// 1, 0 that is the last stem; on a tie GetMajority answers bottom, so the top ends are recounted.
void CLocBeamGroupSet::CheckMinorityEnds() {
    for (CLocBeamGroup& group : m_groups) {
        try {
            int staff = 0, majority = 0;
            group.GetMajority(staff, majority);
            for (int i = 0; i < group.m_nEntries; ++i) {
                const CLocBeamEntry& e = group.m_entries[static_cast<std::size_t>(i)];
                if (e.end != majority) StemAt(e.staff, e.stem).RecountEndBeams(e.end, StaffStems(e.staff).Params());
            }
        } catch (const CLocExc&) {
        }
    }
}

// Keeps entries matching the stem array when a stem leaves it. Removing stem 3 drops its entries
// and turns stem 5 on that staff into 4. A group is removed only once empty, so one with a single
// stem can remain.
void CLocBeamGroupSet::RemoveStem(int staff, int stem) {
    for (int g = 0; g < GetGroupCount();) {
        CLocBeamGroup& group = Group(g);
        for (int i = 0; i < group.m_nEntries;) {
            CLocBeamEntry& e = group.m_entries[static_cast<std::size_t>(i)];
            if (e.staff == staff && e.stem == stem) {
                group.RemoveEntry(i);
                continue;
            }
            if (e.staff == staff && e.stem > stem) --e.stem;
            ++i;
        }
        if (group.m_nEntries == 0) {
            RemoveGroup(g);
        } else {
            ++g;
        }
    }
}

// The counterpart of RemoveStem: entries past the insertion index move up by one, so 6 becomes 7
// when stem 4 is inserted.
void CLocBeamGroupSet::InsertStem(int staff, int stem, int split) {
    for (CLocBeamGroup& group : m_groups) {
        for (int i = 0; i < group.m_nEntries; ++i) {
            CLocBeamEntry& e = group.m_entries[static_cast<std::size_t>(i)];
            if (e.staff != staff || e.stem < stem) continue;
            // At the index itself a split matters: an entry on the top end keeps index 4, while
            // one on the bottom end moves to 5. Without a split both move.
            if (e.stem > stem || !(split && e.end == 0)) ++e.stem;
        }
    }
}

int CLocBeamGroupSet::GetGroupStemCount(int i) const {
    return ValidGroup(i) ? m_groups[static_cast<std::size_t>(i)].m_nEntries : -1;
}

int CLocBeamGroupSet::GetGroupStaff(int i) {
    int end = 0;
    return GetGroupStaffAndEnd(i, &end);
}

// Not const, because GetMajority stores its result in the group. A bad index gives -1 and leaves
// end untouched, but a valid group without entries throws CLocExc_NoStemsInBeam. The end pointer
// may be null.
int CLocBeamGroupSet::GetGroupStaffAndEnd(int i, int* end) {
    if (!ValidGroup(i)) return -1;
    int staff = 0, majority = 0;
    Group(i).GetMajority(staff, majority);
    if (end) *end = majority;
    return staff;
}

// Returns 0 on success; on a bad index it returns -1 and leaves the point as it was.
int CLocBeamGroupSet::GetGroupStart(int i, POINT& start) const {
    if (!ValidGroup(i)) return -1;
    const CLocStemPart& s = m_groups[static_cast<std::size_t>(i)].m_segment;
    start = POINT{s.m_x1, s.m_y1};
    return 0;
}

int CLocBeamGroupSet::GetGroupEnd(int i, POINT& end) const {
    if (!ValidGroup(i)) return -1;
    const CLocStemPart& s = m_groups[static_cast<std::size_t>(i)].m_segment;
    end = POINT{s.m_x2, s.m_y2};
    return 0;
}

}  // namespace lyr
