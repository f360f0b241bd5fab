#pragma once
// The document's drum plan: which drum style plays over which range of
// measures. The segments are kept in measure order and, once normalised,
// cover every measure from 0 to the open end (kOpenEnd) without overlap:
// silent segments (an empty name) fill what no style covers, and two
// touching segments never share a name. Measures are 0-based here; the
// dialogs show them 1-based. The plan holds names and ranges only: the
// patterns behind the names are read by score playback (midi/playback/drums)
// when it plays the plan.

#include <cstdint>
#include <string>
#include <vector>

namespace lyr {

struct DrumSegment {
    std::string name;        // drum style name; an empty name plays nothing
    std::int32_t first = 0;  // first measure
    std::int32_t last = 0;   // last measure, or DrumSegmentList::kOpenEnd

    bool IsSilent() const { return name.empty(); }
    bool operator==(const DrumSegment&) const = default;
};

class DrumSegmentList {
public:
    static constexpr std::int32_t kOpenEnd = 2147483647;

    // The number of segments, and of those with a style name.
    int GetCount() const { return static_cast<int>(m_segments.size()); }
    int CountStyled() const;
    const std::vector<DrumSegment>& Entries() const { return m_segments; }

    // Walks the segments in order: Next answers false after the last one.
    void Rewind() { m_next = 0; }
    bool Next(DrumSegment& segment);

    // The selection: -1 clears it, an index past the end selects the last
    // segment. Current() is null without a selection.
    void Select(int index);
    int CurrentIndex() const { return m_current; }
    const DrumSegment* Current() const;
    bool IsLastOrNone() const { return m_current < 0 || m_current == GetCount() - 1; }
    bool IsFirst() const { return m_current == 0; }

    // The first segment holding the measure, or null.
    const DrumSegment* FindSegment(std::int32_t measure) const;

    // Adds a segment over first .. last; the segment that was last so far
    // ends at first - 1 (an open-ended plan makes room for it).
    void Insert(std::string name, std::int32_t first, std::int32_t last);
    // Adds a segment from `first` to the open end, the others untouched.
    void InsertFrom(std::string name, std::int32_t first);
    // Adds a segment from one measure after the last segment's first (0 for
    // an empty plan) to the open end: an older score file's single style.
    void Append(std::string name);

    // The selected segment's range goes to its neighbours or to silence; an
    // open-ended silent segment lets the style before it run on to the end.
    void DeleteCurrent();
    // One silent segment over the whole score remains.
    void DeleteAll();
    // Exchanges the selected segment's range with its neighbour's; the
    // selection moves with the segment. False without such a neighbour.
    bool SwapWithNext();
    bool SwapWithPrevious();

    // The dialog's begin and end fields of the selected segment (0-based
    // measures). A new first measure pushes a next segment that started
    // there one measure on; a later last measure makes the next segment
    // start right after it. The segment stays selected.
    void SetCurrentFirst(std::int32_t first);
    void SetCurrentLast(std::int32_t last);

    // Bounds of the dialog's spin boxes: walking back from the selection,
    // the first styled segment's first measure + 1 (0 when none, or for the
    // first segment); walking on, 998 when an open-ended segment is met,
    // else the last measure - 1 of the next styled segment, or the selected
    // segment's own last measure.
    std::int32_t PreviousStyleStart() const;
    std::int32_t NextStyleEnd() const;

    // Makes the plan keep its rules (see the top of this file); with
    // `removeSilent` the silent segments are dropped and made anew.
    void Normalize(bool removeSilent);

private:
    void Sort();
    // One pass over the neighbours: overlaps cut, touching namesakes merged;
    // whether anything changed.
    bool ResolveNeighbours();
    void FillGaps();
    void ClampSelection();

    std::vector<DrumSegment> m_segments;
    std::size_t m_next = 0;
    int m_current = -1;
};

}  // namespace lyr
