#pragma once
// The localizer: all state of the recognition of one page in one
// process-wide object. It holds a stem array per staff, the page's barline
// boxes and a pair of neighbour flags per staff; the page driver resets it
// at the end of every page, so it is empty whenever no page is recognised.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "recognition/localizer/ArpeggioCollector.h"
#include "recognition/localizer/CurveFinder.h"
#include "recognition/localizer/DynamicsLists.h"
#include "recognition/localizer/ResultList.h"
#include "recognition/localizer/ResultLists.h"
#include "recognition/localizer/SymbolEraser.h"
#include "recognition/localizer/ZoneLists.h"
#include "recognition/localizer/ZoneScanner.h"
#include "recognition/notes/BeamGroupSet.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class CLocStem;
class CLocStemArray;
struct AnalysisPage;
struct CShortRect;
struct MeasureZoneSet;
struct PageStaveEntry;
struct PageStaveTable;
struct RecPageContext;
struct StaveContext;

inline constexpr int kLocalizerStaves = 64;

// Whether a staff of the same system lies below and above the staff.
struct StaffNeighbourFlags {
    int m_bStaffBelow = 1;
    int m_bStaffAbove = 1;
};

class CLocalizer {
public:
    CLocalizer();
    ~CLocalizer();
    CLocalizer(const CLocalizer&) = delete;
    CLocalizer& operator=(const CLocalizer&) = delete;

    // The staff's stem array, made on the first request (CLocExc_NoMemory
    // when it cannot be); CLocExc_BadNumStave outside 0 … 63.
    CLocStemArray& GetStaffStems(int staff);
    // Stem i of a staff that has an array; CLocExc_BadNumStave otherwise.
    CLocStem& GetStem(int staff, int i);
    StaffNeighbourFlags& GetStaffFlags(int staff);
    // Leading staves that have a stem array.
    int CountStaves() const;
    // Clears the flags that face away from each system of the row's page.
    void MarkSystemStaves(ScoreData data, int row);

    void AddSortedResult(int staff, const RECT& box);
    const CResultList& Barlines() const { return m_barlines; }

    // The stem search of a staff: the zone scanner's strokes become its stems.
    void ScanMeasureZone(const StaveContext& context, const TransferBuffers& buffers, const MeasureZoneSet& zones,
                         int staff);
    void FindStaffStems(int staff, TransferBuffers& buffers, const AnalysisPage& runs);
    void SetStaveParams(int staff, const PageStaveEntry& stave, const PageHeader& page, int headWidthA,
                        int headWidthB);
    // Copies every stem that reaches into the staff above or below into that
    // staff's array, both copies marked shared.
    void ShareStemsWithNeighbours();
    // The beam pieces at both ends of every stem, and the chord on every
    // stem, staff by staff; a CLocExc that escapes a staff ends the walk.
    void TraceAllStemEnds();
    void RecognizeAllChords();
    // The beam groups forget the stem first, then the array drops it;
    // CLocExc_BadNumStave when the staff has no stem array.
    void RemoveStemAt(int staff, int i);
    void RemoveEmptyStems();
    // Where hooked stems disagree on their side, the rarer side loses its hooks.
    void KeepMajorityHookSide();
    void InsertStemByX(int staff, const CLocStem& stem);
    // Stems carrying two voices split, the lower voice inserted after its stem.
    void SplitStems();
    bool InsertSplitStem(int staff, int i, const CLocStem& stem);
    // Pairs of neighbouring stems of a staff whose chords meet are settled.
    void ResolveOverlappingStems();
    // Stems two neighbouring staves hold: one copy stays, its heads take
    // their steps on the staff where they lie.
    void MatchStemsAcrossStaves();
    // A further beam counted beside a stem end where a head of another stem
    // lies (a stem of the other voice running up past that head to its
    // beam) was the head: that side keeps its first beam only.
    void DropBeamsOnOtherHeads();
    // Whether a head of a stem other than `self`, of any staff, meets `band`.
    bool HeadOfAnotherStemIn(const CLocStem& self, const RECT& band);
    void RemoveInvalidStems();
    static bool BelongsToLowerStaff(const CLocStem& lower, const CLocStem& upper, int upperBottom, int lowerTop,
                                    int headsMiddle, int lowerHeight);
    int ResolveSharedMark(CLocStemArray& stems, int i, std::uint32_t mask, int k);
    int IsMarkHeldCloser(const RECT& box, std::uint32_t mask, int k, int staff, const CLocStem& candidate);

    // Claimed areas: boxes of symbols, of cancelling naturals and of text.
    int AddSymbolZone(int staff, const CShortRect& box);
    bool SnapToSymbolZone(RECT& box) const;
    bool SnapToSymbolZoneTop(RECT& box) const;
    CSymbolZoneList& SymbolZones() { return m_symbolZones; }
    CKeyChangeZoneList& KeyChangeZones() { return m_keyChangeZones; }
    CTextZoneList& TextZones() { return m_textZones; }
    CZoneScanner& ZoneScanner() { return m_zoneScanner; }

    CClefList& Clefs() { return m_clefs; }
    CKeySigList& KeySignatures() { return m_keySignatures; }
    CTimeSigList& TimeSignatures() { return m_timeSignatures; }
    CRestList& Rests() { return m_rests; }
    // Ties, slurs and the other line symbols, written last.
    CCurveFinder& Curves() { return m_curves; }
    CLocBeamGroupSet& BeamGroups() { return m_beamGroups; }
    // The dynamics and pedal lists the dynamics recogniser fills.
    DynamicsMarkLists& DynamicMarks() { return m_dynamicMarks; }
    // The first pedal or dynamics sign (fp excepted) that meets the box
    // replaces it; false when none does.
    bool SnapToSign(RECT& box);
    // The first rectangle spanned by a beam group's two ends that meets the
    // box (touching counts) replaces it.
    bool SnapToBeamGroup(RECT& box);
    // The first time signature that meets the box (edges included) replaces it.
    bool SnapToTimeSig(RECT& box) const;
    // True when the box's middle column falls inside a time signature's
    // columns and the box meets its rows: a chord read from its digits.
    bool CentredInTimeSig(const RECT& box) const;
    // The same for a clef's columns and rows.
    bool CentredInClef(const RECT& box) const;
    // The first clef that meets the box (edges included) replaces it.
    bool SnapToClef(RECT& box) const;
    // The first eighth rest that meets the box (edges included) replaces it.
    bool SnapToEighthRest(RECT& box);
    // The wavy lines the sign stage finds, written as arpeggios.
    CArpeggioCollector& Arpeggios() { return m_arpeggios; }
    // Kept from page to page: the reset leaves it alone.
    CSymbolEraser& Eraser() { return m_eraser; }

    // The stages after the stem stage. The match stage paints everything
    // recognised out of the page bitmap (keeping an unmarked copy), searches
    // the accidentals of every chord on the cleaned page and drops those
    // claimed twice; it answers the last rebuild's result, or the
    // accidental count when that is 0 or less.
    int MatchStage(RecPageContext& page, const PageStaveTable& staves, AnalysisPage& runs);
    // Runs the curve recognisers on the unmarked page; the marked bitmap is
    // back afterwards while the run images still describe the unmarked one.
    // Without a stave table nothing is scanned.
    void CurveStage(RecPageContext& page, AnalysisPage& runs, PageStaveTable* staves = nullptr,
                    TransferBuffers* buffers = nullptr);
    // Runs `work` with the unmarked copy as the page bitmap and the page's
    // run images rebuilt from it; the marked bitmap comes back on every exit.
    void WithUnmarkedPage(RecPageContext& page, AnalysisPage& runs, const std::function<void()>& work);
    // Writes the lists into the score in their fixed order.
    int WriteStage(ScoreData data, int row, const AnalysisPage& runs);
    // EraseChord on every stem: mode 0 everything, 1 the accidentals heads took.
    void EraseAllChords(CSymbolEraser& eraser, int mode);
    int FindAllAccidentals();
    void RemoveSharedSigns();
    void WriteRemainingChords(ScoreData data, int row);
    void RelayoutChords(ScoreData data, int row);
    // The dispatcher with the rest and vertical-run recognisers and the
    // wavy-line test over the staff zones, the stemless chords committed,
    // then the passes that settle the new results against the chords.
    void SignStage(RecPageContext& page, const PageStaveTable& staves, AnalysisPage& runs);
    // Eighth and sixteenth rests just right of a chord take its dots away.
    void TrimDotsUnderRests();
    // A key signature over an accidental at its head goes; loose
    // accidentals under a key signature leave the chord.
    void DropKeySigsAtHeads();
    // Marks that are really zones, texts, rests, signs or beams are dropped,
    // and of two chords claiming one mark the nearer keeps it.
    void CheckChordMarks();
    // A mark below a chord that a chord of the staff below holds closer
    // above it goes to that chord.
    void PassMarksToNextStaff();
    // Exchanges the page bitmap with the unmarked copy.
    void SwapPageImage(RecPageContext& page);
    const std::vector<std::uint8_t>& SwapImage() const { return m_swapImage; }

    void ResetStaffStems();
    void Reset();

    int m_nStaves = 0;

private:
    std::array<CLocStemArray*, kLocalizerStaves> m_apStaffStems{};
    CResultList m_barlines;
    CZoneScanner m_zoneScanner{*this};
    CArpeggioCollector m_arpeggios{*this};
    CSymbolZoneList m_symbolZones;
    CKeyChangeZoneList m_keyChangeZones;
    CTextZoneList m_textZones;
    CLocBeamGroupSet m_beamGroups{this};
    CClefList m_clefs;
    CKeySigList m_keySignatures;
    CTimeSigList m_timeSignatures;
    CRestList m_rests{*this};
    DynamicsMarkLists m_dynamicMarks;
    CCurveFinder m_curves{*this};
    CSymbolEraser m_eraser;
    // The unmarked page bitmap the match stage copied; freed by the reset.
    std::vector<std::uint8_t> m_swapImage;
    std::array<StaffNeighbourFlags, kLocalizerStaves> m_staffFlags{};
};

// The localizer in use: the page object's while a page is recognised
// (recognition/PageRecognition.h), otherwise a stand-in.
CLocalizer& TheLocalizer();
// Puts `localizer` in use (null: the stand-in); answers the one before.
CLocalizer* UseLocalizer(CLocalizer* localizer);
void ResetLocalizer();

// Page analysis hands every barline box of the page over before the page
// driver runs: kind 0 for its barlines, 1 for the gap lines beside them.
void LocAddSortedResult(int staff, const CShortRect& box, int kind);

// The gaps between the strings of chord diagrams: the Fretboard Strings
// option minus one (-1 when any number of strings is allowed).
int FretboardStringGaps();

// Bridges into the localizer's zone lists.
void LocAddKeyChangeZone(CLocalizer& localizer, int staff, const CShortRect& box);
void LocAddTextZone(CLocalizer& localizer, int staff, const CShortRect& box);
int LocAddSymbolZone(CLocalizer& localizer, int staff, const CShortRect& box);

}  // namespace lyr
