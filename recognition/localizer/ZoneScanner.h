#pragma once
// Finds the stems of a staff as thin vertical strokes: every measure's three
// zones are profiled by columns, each rising column is followed up and down,
// tested for width, for belonging to this staff and against the boxes other
// symbols have claimed, and collected in one list per staff (right to left).

#include <array>
#include <cstdint>

#include "recognition/localizer/StaveParams.h"
#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;
class CLocalizer;
class CSymbolZoneList;
struct MeasureZoneSet;
struct PageStaveEntry;
struct RlePageImage;
struct StaveContext;

inline constexpr int kZoneStrokes = 1000;

class CZoneScanner {
public:
    // The scanner of `localizer`, whose signs clip the strokes.
    explicit CZoneScanner(CLocalizer& localizer) : m_localizer(localizer) {}
    void Reset();
    // A new staff empties the list; the same staff keeps collecting.
    void BeginStaff(int staff);
    int Scan(const StaveContext& context, const TransferBuffers& buffers, const MeasureZoneSet& zones);
    // Drops boxes that lie inside their right or left neighbour.
    void PruneStrokes();

    bool ZonesContain(const CShortRect& box) const;

    int StrokeCount() const { return m_nStrokes; }
    const CShortRect& Stroke(int i) const { return m_strokes[static_cast<std::size_t>(i)]; }
    const CShortRect* Strokes() const { return m_strokes.data(); }

    // Steps of the scan, open to the tests that pin them down.
    int ScanZone(const CShortRect& zone);
    bool ExtendStroke(CShortRect& box);
    bool MeasureStrokeWidth(CShortRect& box);
    bool BelongsToThisStaff(const CShortRect& box) const;
    bool ClipAgainstZones(CShortRect& box) const;
    int AddStroke(const CShortRect& box);
    // Sets the sizes from the current stave's line spacing and line stroke.
    void SetSizes();

    CSymbolZoneList* m_pZones = nullptr;
    std::int16_t m_nStaff = 0;
    std::int16_t m_nStep = 1;
    std::int16_t m_nMinRise = 0;
    std::int16_t m_nMaxGap = 0;
    std::int16_t m_nExtraColumns = 2;
    std::int16_t m_nMaxWidth = 0;
    // Whether the page was handed back skewed and turned level: only there
    // do the turns leave thin stems leaning (see RisingColumn).
    bool m_bLevelledPage = false;
    // The page's column runs, from the stave context of the scan.
    const AnalysisPage* m_pRuns = nullptr;
    const RlePageImage* m_pColumns = nullptr;
    std::uint16_t* m_pProfile = nullptr;
    std::uint16_t* m_pProfile2 = nullptr;
    const PageStaveEntry* m_pPrevStave = nullptr;
    const PageStaveEntry* m_pCurStave = nullptr;
    const PageStaveEntry* m_pNextStave = nullptr;
    const CShortRect* m_pAboveZone = nullptr;
    const CShortRect* m_pStaffZone = nullptr;
    const CShortRect* m_pBelowZone = nullptr;

private:
    struct Segment {
        int top = 0;
        int bottom = 0;  // one past the last row
        bool gap = false;
    };
    Segment FindBlackSegment(int x, int y) const;
    bool IsBlack(int x, int y) const;
    // Whether the black run through (x, y) in its row is a head's or a
    // beam's: as wide as the widest stroke at least, narrower than a staff
    // line's run.
    bool IsSymbolRow(int x, int y) const;
    // The columns from column i of the zone's profile (`width` columns) to
    // the column a stroke is followed in: 1 or more where the count rises by
    // the minimum rise within m_nStep columns, 2 where two columns rise by it
    // together as a leaning stroke's do; 0 where it does not rise.
    int RisingColumn(int i, int width) const;
    // Whether a stroke found from a two-column rise is a thin stem left
    // leaning by a page's levelling turn: over two and a half line spacings
    // tall, and between a line spacing in from either end (where its head or
    // beam joins it) no row's run through it is a head's or a beam's and no
    // longer gap than a stroke bridges breaks it.
    bool IsLeaningStroke(const CShortRect& box) const;
    bool MergeStroke(int i, const CShortRect& box);
    // True when `upper` ends on a staff line (or a row past it) where `lower`
    // starts, in its columns or a column or two beside them.
    bool MeetOnStaffLine(const CShortRect& upper, const CShortRect& lower) const;
    void JoinStroke(int i, const CShortRect& box);
    // True when a line of the current staff lies in the rows [top, bottom) at x.
    bool StaffLineIn(int x, int top, int bottom) const;
    void InsertStroke(int at, const CShortRect& box);
    void RemoveStroke(int at);

    CLocalizer& m_localizer;
    std::int16_t m_nStrokes = 0;
    std::array<CShortRect, kZoneStrokes> m_strokes{};
};

// True when a lies inside b (edges may coincide).
bool BoxInsideBox(const CShortRect& a, const CShortRect& b);

}  // namespace lyr
