// The recognition of a page, in order. Read kSteps from the top: the job's
// rows run once for each score part of the image files, its "Pages" row runs
// the page entry's rows once for each page image, and the page entry's
// "Symbols" row runs the page driver's rows over what page analysis found.
// docs/recognition-steps.md walks through the table.

#include "recognition/RecognitionSteps.h"

#include <chrono>
#include <iterator>
#include <new>
#include <optional>

#include "platform/core/Progress.h"
#include "recognition/ImageFileRecognition.h"
#include "recognition/PageRecognition.h"
#include "recognition/analysis/BarlineStore.h"
#include "recognition/analysis/BarlineTables.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageRecognitionHooks.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/StaveStore.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/PageDriver.h"
#include "recognition/localizer/PageRun.h"
#include "recognition/localizer/PageTrace.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/MeasureNumbers.h"

namespace lyr {
namespace {

// The page entry's calls, over the page object.
bool ReadBitmap(PageRecognition& page) {
    // The localizer is started only once the bitmap has been read. The start also marks its page
    // as open, so the first barline box handed over later does not clear it again.
    if (!ReadJobBitmap(page.Job(), page.Bitmap(), page.Runs())) return false;
    SymbolLocalizerSlot().Get()->StartPage();
    return true;
}

bool SetResolution(PageRecognition& page) {
    SetAnalysisResolution(page.Bitmap().info.biXPelsPerMeter);
    return true;
}

bool FindTextZones(PageRecognition& page) {
    PrepareTextRecognition(page.Job());
    return true;
}

bool InsertPage(PageRecognition& page) {
    return InsertAnalysisPage(page.Header(), page.Data(), page.Job(), page.Bitmap());
}

bool Analyse(PageRecognition& page) { return AnalysePage(page.Buffers(), page.Bitmap().rows, page.Data()) != 0; }

// When this answers false with the job's skewOut set, the page entry stops before any staves are
// written. ImageFileJob then frees the page, has it turned and calls again with retryAllowed 0,
// which switches this row off.
bool HandBackSkew(PageRecognition& page) { return HandBackSkewedPage(page.Job(), page.Buffers().Staves()); }

bool WriteStaves(PageRecognition& page) {
    PageAnalysisBuffers& buffers = page.Buffers();
    return RecApplyStaveTable(page.Data(), buffers.Staves(), buffers.PageBarLines(), buffers.SpaceBarLines()) != 0;
}

bool WriteScoreRows(PageRecognition& page) {
    PageAnalysisBuffers& tables = page.Buffers();
    return RecFillScoreRows(page.Data(), tables.Staves(), tables.PageBarLines(), page.Job().endings) != 0;
}

// Has to run before the "Symbols" row, because the localizer collects these boxes first and then
// works on the page.
bool HandBarlines(PageRecognition& page) {
    HandBarlinesToLocalizer(page.Buffers());
    return true;
}

// The localizer's answer is kept: the measures are numbered whatever it was.
bool RecognizeSymbols(PageRecognition& page) {
    // Answering true lets "Measure numbers" run after a failure too. The page still fails in that
    // case: RecognizePageImage reads m_bSymbolsRecognised for its result.
    RecognitionJob& job = page.Job();
    PageAnalysisBuffers& tables = page.Buffers();
    page.m_bSymbolsRecognised = SymbolLocalizerSlot().Get()->RecognizePage(job.pageSource, page.Data(), tables.Staves(),
                                                                            tables.PageBarLines(), job) != 0;
    return true;
}

bool NumberMeasures(PageRecognition& page) {
    // Numbering goes by part, not by page, so the pages read earlier into the part are covered as
    // well.
    EmfReleaseSystem(page.Data(), kEditRow);
    EmfNumberMeasures(page.Data(), EmfCurPart(page.Data(), kEditRow));
    return true;
}

// An Always row: it also runs when the text option was off or an earlier row stopped the page, so
// EndTextRecognition must cope without a PrepareTextRecognition before it.
bool EndText(PageRecognition&) {
    EndTextRecognition();
    return true;
}

// The switches.
bool TextOn(const PageRecognition& page) { return page.Job().textOn == 1; }
bool RetryOn(const PageRecognition& page) { return page.Job().retryAllowed != 0; }

// A row whose switch answers false is passed over and counts as done. RunJobSteps does not look at
// switches, so they work on page entry and page driver rows alone.
constexpr StepSwitch kTextOption{"text recognition (the job's text word)", TextOn};
constexpr StepSwitch kRetryOption{"a skewed page handed back once (the job's retry word)", RetryOn};

using enum StepLevel;
using enum StepKind;

// clang-format off
constexpr RecognitionStep kSteps[] = {
    // level    name                            function                           kind    switched by   progress
    {Job,        "Score part",                  &ImageFileJob::StartPart},
    {Job,        "Pages",                       &ImageFileJob::RecognizePages,     Rows},
    {Job,        "Part's end",                  &ImageFileJob::FinishPart},

    {PageEntry,  "Page bitmap",                 ReadBitmap},
    {PageEntry,  "Resolution",                  SetResolution},
    {PageEntry,  "Text zones",                  FindTextZones,                     Step,   kTextOption},
    {PageEntry,  "New page",                    InsertPage,                        Step,   {},           Moves(10)},
    {PageEntry,  "Page analysis",               Analyse,                           Step,   {},           MovesOrStops(80)},
    {PageEntry,  "Skewed page",                 HandBackSkew,                      Step,   kRetryOption},
    {PageEntry,  "Staves into the page",        WriteStaves},
    {PageEntry,  "Systems, staves and measures", WriteScoreRows},
    {PageEntry,  "Barlines to the localizer",   HandBarlines},
    {PageEntry,  "Symbols",                     RecognizeSymbols,                  Rows},
    {PageEntry,  "Measure numbers",             NumberMeasures},
    {PageEntry,  "End of text recognition",     EndText,                           Always},

    {PageDriver, "Count",                       &PageRun::Count},
    {PageDriver, "Memory",                      &PageRun::Allocate},
    {PageDriver, "Staff-start clefs",           &PageRun::StartClefs},
    {PageDriver, "Staff-start keys",            &PageRun::StartKeys},
    {PageDriver, "Staff-start time signatures", &PageRun::StartTimes},
    {PageDriver, "Start of the music",          &PageRun::StartOfMusic},
    {PageDriver, "Measure pass setup",          &PageRun::MeasurePassSetup},
    {PageDriver, "Measure passes",              &PageRun::MeasurePasses},
    {PageDriver, "Time signatures at barlines", &PageRun::BarlineTimes},
    {PageDriver, "Staff-zone buffers",          &PageRun::StaffZoneBuffers},
    {PageDriver, "Staff zones and fretboards",  &PageRun::StaffZones},
    {PageDriver, "Progress",                    &PageRun::CancelPoint,             Step,   {},           MovesOrStops(10)},
    {PageDriver, "Dynamics",                    &PageRun::Dynamics},
    {PageDriver, "Stems",                       &PageRun::Stems},
    {PageDriver, "Stems prepared",              &PageRun::PrepareStems},
    {PageDriver, "Stem stage",                  &PageRun::StemStage,               Step,   {},           SetsTo(550)},
    {PageDriver, "Metronome marks",             &PageRun::MetronomeMarks},
    {PageDriver, "Match stage",                 &PageRun::MatchStage},
    {PageDriver, "Sign stage",                  &PageRun::SignStage},
    {PageDriver, "Curve stage",                 &PageRun::CurveStage,              Step,   {},           SetsTo(950)},
    {PageDriver, "Write stage",                 &PageRun::WriteStage},
    {PageDriver, "Page text",                   &PageRun::PageText},
    {PageDriver, "End",                         &PageRun::End,                     Always},
};
// clang-format on

using Clock = std::chrono::steady_clock;

// False when the progress dialog was cancelled at a row that stops there.
bool MoveProgress(StepProgress progress) {
    // Starting from 0, the table's own moves give 10 after "New page", 90 after "Page analysis"
    // and 100 after the driver's "Progress" row; then come 550 and 950, and ImageFileJob closes
    // with 1000. Move and SetTo drop the sink's answer, so a Cancel met there takes effect at a
    // later call that reads it.
    ProgressSink& sink = ProgressCalls();
    switch (progress.kind) {
    case StepProgress::Kind::None: return true;
    case StepProgress::Kind::Move: sink.DeltaPos(progress.value); return true;
    case StepProgress::Kind::MoveOrStop: return sink.DeltaPos(progress.value);
    case StepProgress::Kind::SetTo: sink.SetPos(progress.value); return true;
    }
    return true;
}

// The row's function over the object of its level, traced with its seconds.
template <class Call>
bool RunRow(const RecognitionStep& row, Call&& call) {
    // Rows nest: "Pages" and "Symbols" trace further rows while they run. The index kept here
    // brings the seconds to the right entry, and those of an outer row include its inner rows.
    const std::size_t traced = TraceStep(row.name);
    const auto start = Clock::now();
    const bool goOn = call();
    TraceStepSeconds(traced, std::chrono::duration<double>(Clock::now() - start).count());
    // MoveProgress stands first so that the progress moves even when the step answered false; the
    // other way round && would skip it.
    return MoveProgress(row.progress) && goOn;
}

// The row's level decides which member of row.run is called. A CLocExc from a driver step counts
// as success and the next row follows, while std::bad_alloc passes through to RecognizePage.
bool RunPageRow(const RecognitionStep& row, PageRecognition& page) {
    if (row.option.on != nullptr && !row.option.on(page)) return true;
    if (row.level == PageDriver) {
        return RunRow(row, [&] {
            try {
                return (page.Driver().*row.run.m_driver)();
            } catch (const CLocExc&) {
                // Every test catches its own; this keeps one that slipped out
                // from ending more than its step.
                return true;
            }
        });
    }
    return RunRow(row, [&] { return row.run.m_page(page); });
}

// The rows of `level` of the one kind: in turn until one answers false, or
// (`always`) every one.
bool RunPageRows(StepLevel level, PageRecognition& page, bool always) {
    // Each call handles one of two groups: the Always rows, or the Step and Rows kinds together.
    // After a Cancel at "Page analysis" the first group ends there, and the call with `always`
    // still runs "End of text recognition". In that second group a false answer does not keep the
    // later rows from running.
    for (const RecognitionStep& row : kSteps) {
        if (row.level != level || (row.kind == Always) != always) continue;
        if (!RunPageRow(row, page) && !always) return false;
    }
    return true;
}

}  // namespace

std::span<const RecognitionStep> RecognitionSteps() { return kSteps; }

// The name must match exactly; the first match wins, and null means no such row.
const RecognitionStep* FindRecognitionStep(std::string_view name) {
    for (const RecognitionStep& row : kSteps)
        if (row.name == name) return &row;
    return nullptr;
}

// There is no Always pass for job rows: when StartPart answers false, neither the pages nor the
// part's end run, and ImageFileJob::Run answers -1.
bool RunJobSteps(ImageFileJob& job) {
    for (const RecognitionStep& row : kSteps) {
        if (row.level != Job) continue;
        if (!RunRow(row, [&] { return (job.*row.run.m_job)(); })) return false;
    }
    return true;
}

// The page object is made first because every row works on the state it puts in use, and it lives
// past the Always rows. The answer is 1 only if no row stopped the page and the localizer
// recognised its symbols.
int RecognizePageImage(ScoreHeader header, ScoreData data, RecognitionJob& job) {
    PageRecognition page(header, data, job);
    const bool done = RunPageRows(PageEntry, page, false);
    RunPageRows(PageEntry, page, true);
    return done && page.m_bSymbolsRecognised ? 1 : 0;
}

int RecognizePage(ScoreData data, PageStaveTable& staves, BarlineTable& barlines, RecPageContext& context) {
    // The page entry's page object when the page comes from there.
    std::optional<PageRecognition> own;
    PageRecognition* current = PageRecognition::Current();
    // Reusing the page entry's object keeps the driver on that page's run images and localizer. An
    // object for other score data does not count; then a temporary one over the state already in
    // use serves until this function returns.
    PageRecognition& page = current != nullptr && current->Data() == data ? *current : own.emplace(data);
    page.StartDriver(staves, barlines, context);
    // Stays false when a memory failure leaves the rows midway, so the page is answered as failed
    // after the message.
    bool done = false;
    try {
        done = RunPageRows(PageDriver, page, false);
    } catch (const std::bad_alloc&) {
        ShowPageDriverNoMemory();
    } catch (const CLocLostLocalizerAllocateError&) {
        ShowPageDriverNoMemory();
    }
    // The "End" row works on the driver's run, so it comes before EndDriver. The run must not stay
    // behind in a page object that outlives this call, as it was built over the caller's tables
    // and context.
    RunPageRows(PageDriver, page, true);
    page.EndDriver();
    return done ? 1 : 0;
}

}  // namespace lyr
