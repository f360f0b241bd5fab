#pragma once
// The page's beams: every traced stem part founds a beam group or joins one,
// and seven passes attach the stems a beam crosses, merge the pieces of one
// beam, trim each beam to its stems, drop what is too small, join groups that
// share stems, even out the staves' beam-thickness estimates and fix every
// member stem's beam end. The groups are written as beamed chords and painted
// out of the page; meanwhile the set keeps its stem indexes in step with the
// stem arrays. The groups stay in ascending order of their segment's start x.
//
// The set is one of the localizer's lists: its sort runs the beam passes,
// its write-all writes the beamed chords and its mark-areas paints the beams;
// the base list's own entries stay empty.

#include <vector>

#include "recognition/localizer/CandidateList.h"
#include "recognition/notes/BeamGroup.h"

namespace lyr {

class CLocalizer;
class CLocStem;
class CLocStemArray;
class CStaveParams;

class CLocBeamGroupSet : public CCandidateList {
public:
    explicit CLocBeamGroupSet(CLocalizer* localizer) : m_pLocalizer(localizer) {}

    void RemoveAll() override { m_groups.clear(); }
    // Builds the page's beam groups; answers the group count.
    int Sort() override { return RunBeamPasses(); }
    int WriteAll(ScoreData data, int row) override { return WriteBeamChords(data, row); }
    void MarkAreas(CSymbolEraser& eraser) override { MarkBeamAreas(eraser); }

    int RunBeamPasses();
    void CollectStemBeams(const CLocStem& stem, CStaveParams& params, int staff, int stemIndex);
    CLocBeamGroup& AddNewGroup(const CLocStemPart& part, int staff, int stem, int end);
    // Moves group i to its place by start x; equal starts never move.
    int ResortGroup(int i);  // answers the new index
    // The parameters of the staff of the group's entry 0 (staff 0 when empty).
    CStaveParams& GroupStaveParams(int i);

    void AttachCrossingStems();
    void MergeNearbyGroups();
    void ClipGroupsToStems();
    void FilterAndJoinGroups();
    void UnifyBeamThickness();
    void UpdateStemParts();
    void AttachGroupsToStems();

    // Whether group r lies along group p's beam, within its x range, near one
    // of p's stems.
    bool IsInsideGroup(int p, int r);
    // Joins two groups that share an entry: the group whose line lies
    // outermost (away from the heads) keeps; `keepSecond` tells which.
    bool JoinSharedGroups(int p, int q, bool& keepSecond);
    // Lengthens the segment to the outermost member stems.
    void ExtendToStems(CLocBeamGroup& group);

    // Writes every group of two or more beamed stems as beamed chords, beam
    // ids 0, 1, 2 … in order; the groups left with fewer are removed.
    int WriteBeamChords(ScoreData data, int row);
    // Paints the beam between consecutive stems of every group.
    void MarkBeamAreas(CSymbolEraser& eraser);
    // Drops the heads found beside a stem where a group's beam crosses it (a
    // stem running through a beam it does not hold): the beam's ink there
    // takes the shape of a head on either side of the stem.
    void DropHeadsOnCrossingBeams();
    // Recounts the beams of every member stem at an end other than its group's.
    void CheckMinorityEnds();
    // Keep the entries in step after stem b of staff a was removed, or a stem
    // inserted at b (with `split`, the stem divided in two keeps its top-end
    // beams at b and hands its bottom-end beams to b + 1).
    void RemoveStem(int staff, int stem);
    void InsertStem(int staff, int stem, int split);

    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    // -1 for an index outside the groups.
    int GetGroupStemCount(int i) const;
    int GetGroupStaff(int i);
    int GetGroupStaffAndEnd(int i, int* end);
    int GetGroupStart(int i, POINT& start) const;
    int GetGroupEnd(int i, POINT& end) const;
    CLocBeamGroup& Group(int i) { return m_groups.at(static_cast<std::size_t>(i)); }

    CLocStemArray& StaffStems(int staff);
    CLocStem& StemAt(int staff, int stem);

private:
    bool ValidGroup(int i) const { return i >= 0 && i < GetGroupCount(); }
    void RemoveGroup(int i) { m_groups.erase(m_groups.begin() + i); }
    // Staves 0 … the last of the leading staves with a stem array.
    int StaffCount() const;

    CLocalizer* m_pLocalizer;
    std::vector<CLocBeamGroup> m_groups;
};

}  // namespace lyr
