#pragma once
// The tests and stages the page driver runs, by the names their recognisers
// give them. The clef, key and time tests, the measure zones, the per-measure
// passes, the dynamics dispatcher, the stem search and the match, curve and
// write stages are built by their own recognisers; until then each one here
// finds nothing and changes nothing (PageStages.cpp lists them).

#include <span>

#include "recognition/localizer/PageDriverTypes.h"
#include "recognition/localizer/StaveParams.h"
#include "recognition/notes/MeasureZones.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class CLocalizer;
struct AnalysisPage;
struct BarlineSlot;
struct PageStaveTable;
struct RecPageContext;
struct StaveSample;

// Clef recognition: the staff-start clef (`clear`, when given, set where it
// stands beyond doubt), and the clef changes inside a box (the rightmost
// one's code, 0 when none), on the page's run images.
int FindStartClef(StaffSignatureRecord& record, TransferBuffers& buffers, const PageStaveEntry& stave, int staff,
                  const AnalysisPage& runs, bool* clear = nullptr);
int FindClefChanges(const CShortRect& box, TransferBuffers& buffers, int staff, const AnalysisPage& runs);
// Key signatures at the staff start (boxes 1 to 8 of the record) and at a
// barline, on the table's current stave and the page's run images.
int RecognizeKeySignature(const PageStaveTable& staves, int start, int clef, CShortRect* boxes, StaveContext& context,
                          TransferBuffers& buffers, const AnalysisPage& runs);
// A lone mark after the staff's start clef at its first sharp's or flat's
// place (boxes 0 the clef, 1 the mark): a one-sign key as the key reading
// answers it, or 0.
int ReadLoneStartKeySign(const PageStaveTable& staves, int clef, CShortRect* boxes, TransferBuffers& buffers,
                         const AnalysisPage& runs);
int RecognizeMeasureSignatures(CLocalizer& localizer, const PageStaveTable& staves, int staff, int xEnd,
                               SignatureSlot& slot, StaveContext& context, TransferBuffers& buffers,
                               const AnalysisPage& runs);
// `before`, by staff, names the barlines a time may stand right before when
// none is read after them.
void RecognizeSystemTimeSignatures(ScoreData data, int row, StaveContext& context, TransferBuffers& buffers,
                                   SignatureSlot& slot, PageStaveTable& staves, const AnalysisPage& runs,
                                   std::span<const BarBefore> before = {});
void LocAddClefResult(int staff, const CShortRect& box, int clef);
void LocAddKeyResult(int staff, int flats, int count, const CShortRect* boxes);
// A time signature part of a staff; the first staff of a system may start a
// new entry, placed at `placeX` when given, else at its first part.
void LocAddTimeResult(bool first, int staff, const CShortRect& box, int numerator, int denominator, int placeX = 0);

void RecognizeFretboardDiagrams(CLocalizer& localizer, ScoreData data, int row, StaveContext& context,
                                TransferBuffers& buffers, MeasureZoneSet& zones);
void RunFirstStaffPass(int first, MeasureZoneSet& zones, StaveContext& context, TransferBuffers& buffers);
void RunMeasureColumnPass(StaveContext& context, TransferBuffers& buffers, MeasureZoneSet& zones);
void LocScanMeasureZone(CLocalizer& localizer, StaveContext& context, TransferBuffers& buffers, MeasureZoneSet& zones,
                        int staff);
void LocRecognizeDynamics(CLocalizer& localizer, const AnalysisPage& runs, RecPageContext& page,
                          PageStaveTable& staves);

// The stem search of a staff and the stages over the whole page.
void LocFindStaffStems(CLocalizer& localizer, int staff, TransferBuffers& buffers, const AnalysisPage& runs);
void LocPrepareStems(CLocalizer& localizer);
void LocStemStage(CLocalizer& localizer);
void LocMatchStage(CLocalizer& localizer, AnalysisPage& runs, RecPageContext& page, PageStaveTable& staves);
void LocSignStage(CLocalizer& localizer, AnalysisPage& runs, RecPageContext& page, PageStaveTable& staves);
void LocCurveStage(CLocalizer& localizer, AnalysisPage& runs, RecPageContext& page, PageStaveTable& staves,
                   TransferBuffers& buffers);
void LocWriteStage(CLocalizer& localizer, const AnalysisPage& runs, ScoreData data, int row);

// The staff parameters, the system flags and the mean open-head width.
void LocSetStaveParams(CLocalizer& localizer, int staff, const PageStaveEntry& stave, const PageHeader& page,
                       int headWidthA, int headWidthB);
void LocMarkSystemStaves(CLocalizer& localizer, ScoreData data, int row);
int LocMeanOpenHeadWidth(CLocalizer& localizer);

}  // namespace lyr
