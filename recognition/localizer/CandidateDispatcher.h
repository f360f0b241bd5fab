#pragma once
// The candidate dispatcher: cuts the ink above, between and below the staves
// (and, when asked, on them) into boxes of connected ink by profile splits,
// offers each box to the recognisers in a fixed order (rests, vertical runs,
// wavy lines, dynamics and pedal marks), then offers the unions of pairs of
// leftover boxes. Made on the stack for one run.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Geometry.h"

namespace lyr {

struct AnalysisPage;
struct PageStaveEntry;
struct PageStaveTable;
struct RecPageContext;
class CDynamicsRecognizer;
class CLocalizer;
class CNoteMatcher;
class CRestRecognizer;
class CVerticalRunRecognizer;

inline constexpr std::uint32_t kDispatchStaffZones = 0x1;
inline constexpr std::uint32_t kDispatchBetweenZones = 0x2;
inline constexpr std::uint32_t kDispatchRests = 0x4;
inline constexpr std::uint32_t kDispatchVerticalRuns = 0x8;
inline constexpr std::uint32_t kDispatchWavyLines = 0x10;
inline constexpr std::uint32_t kDispatchDynamics = 0x40;
inline constexpr std::uint32_t kDispatchPairs = 0x4000;
// The dynamics pass: between-staff zones, the dynamics recogniser, the pair pass.
inline constexpr std::uint32_t kDynamicsPassOptions = 0xC042;

// Page coordinates, right and bottom exclusive. A taken candidate has been
// claimed by a recogniser or merged away.
struct DispatchCandidate {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;
    bool taken = false;
};

// Corners of either box inside the other, edges included (a cross is no overlap).
bool CandidatesOverlap(const DispatchCandidate& a, const DispatchCandidate& b);
// a lies inside b, edges included.
bool CandidateInside(const DispatchCandidate& a, const DispatchCandidate& b);

// Runs of a profile: from `start`, the first value above `threshold` begins a
// run that goes on while values are at least `threshold`; a run shorter than
// `gap` bridges at most `gap` low values. Answers the position to go on
// from; `runStart` −1 when no run is left.
int FindProfileRun(int start, int count, int gap, int threshold, const std::int16_t* values, int& runStart,
                   int& runEnd);

class CCandidateDispatcher {
public:
    // Over the localizer and the run images of the page. Throws
    // CLocLostLocalizerAllocateError when the zone buffer cannot be had.
    // The note matcher, when given, collects the stemless heads.
    CCandidateDispatcher(CLocalizer& localizer, const AnalysisPage& runs, RecPageContext& page,
                         const PageStaveTable& staves, CNoteMatcher* matcher = nullptr);
    virtual ~CCandidateDispatcher();
    CCandidateDispatcher(const CCandidateDispatcher&) = delete;
    CCandidateDispatcher& operator=(const CCandidateDispatcher&) = delete;

    void SetOptions(std::uint32_t options) { m_nOptions = options; }
    // Zone scan, then classification; 0.
    int Run();

    void ScanZones();
    // One zone, rises searched over `window` columns. In a staff zone (the
    // stave's `lines` given) whose lines step a row over those columns, a fall
    // below the rise's level by at most a row per line counts as back on it;
    // and where a sign takes in a line while the lines beside it thin, its
    // rise is measured without the lines' own change of thickness.
    void ScanZone(int left, int top, int right, int bottom, int window, const PageStaveEntry* lines);
    void ClassifyAll();
    void PairPass(int spacing);
    // Takes out the taken candidates, the last one moving into each place.
    void Compact();

    void Add(const DispatchCandidate& box, bool merge);
    bool MergeIntoExisting(const DispatchCandidate& box);
    // Offers the box to the recognisers; true when one claimed it. The box
    // may come back changed (a rest's refined box).
    bool Classify(RECT& box);
    // The staff whose centre lies nearest the box's vertical centre.
    int NearestStave(const RECT& box) const;

    std::vector<DispatchCandidate>& Candidates() { return m_candidates; }
    const std::vector<RECT>& ScannedZones() const { return m_scannedZones; }
    int MeanSpacing() const;

protected:
    // The rest recogniser and the vertical-run recogniser of the chain (made
    // for the run when the option word asks for them; false otherwise).
    virtual bool ClassifyRest(RECT& box, int stave, int& restClass);
    virtual bool ClassifyVerticalRun(const RECT& box, int stave);
    // Where the stemless heads of a vertical run go: the note matcher's
    // pending chords (dropped without a matcher; the box counts as claimed).
    virtual void CollectVerticalRun(int stave, const CVerticalRunRecognizer& heads);
    // Where the rest recogniser's results go (the localizer's rest list).
    virtual void StoreRest(int stave, const RECT& box, int restClass);
    // A piece of a wavy line (arpeggio) on the stave: the localizer's
    // arpeggio collector joins the pieces into lines.
    virtual void CollectArpeggioPiece(int stave, const RECT& box);

    std::vector<std::int16_t>& Buffer(std::vector<std::int16_t>& buffer, int size);

private:
    void SplitRows(int left, int top, int right, int bottom, const PageStaveEntry* lines);
    void SplitColumns(int left, int top, int right, int bottom, const PageStaveEntry* lines);
    bool OnlyStaffLines(int x, int top, int bottom, const PageStaveEntry& lines) const;
    void SplitFinal(int left, int top, int right, int bottom);
    template <typename OnRun>
    void ForEachRowRun(std::vector<std::int16_t>& buffer, int left, int top, int right, int bottom, OnRun onRun);
    bool ClassifyAsRest(RECT& box, int stave);
    bool PairTest(const DispatchCandidate& a, const DispatchCandidate& b, int limit) const;
    void TakeInside(const RECT& box);

    std::vector<std::int16_t> m_zoneProfile;
    std::vector<std::int16_t> m_rowProfile;
    std::vector<std::int16_t> m_columnProfile;
    std::vector<std::int16_t> m_finalProfile;
    std::uint32_t m_nOptions = 0xFFFFFFFFu;
    std::vector<DispatchCandidate> m_candidates;
    CLocalizer& m_localizer;
    const AnalysisPage& m_runs;
    const PageStaveTable& m_staves;
    int m_nPageWidth = 0;
    int m_nPageHeight = 0;
    std::unique_ptr<CDynamicsRecognizer> m_pDynamics;
    std::unique_ptr<CRestRecognizer> m_pRests;
    std::unique_ptr<CVerticalRunRecognizer> m_pVerticalRuns;
    RecPageContext& m_page;
    CNoteMatcher* m_pNoteMatcher = nullptr;
    std::vector<RECT> m_scannedZones;
};

}  // namespace lyr
