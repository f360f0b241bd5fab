#pragma once
// The step table of recognition: every step a page goes through, in order,
// from the job over the image files down to the page driver's stages
// (RecognitionSteps.cpp holds the table; docs/recognition-steps.md walks
// through it). The job, the page entry and the page driver run their rows
// from it, the progress bar moves by it and the trace (PageTrace.h) names
// its rows with the seconds each took.

#include <span>
#include <string_view>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class ImageFileJob;
class PageRecognition;
class PageRun;
struct BarlineTable;
struct PageStaveTable;
struct RecPageContext;
struct RecognitionJob;

// Who runs a row: the job once per score part, the page entry once per page
// image, the page driver once per page analysed.
enum class StepLevel { Job, PageEntry, PageDriver };

// How a row runs: in turn (a row answering false ends its level), also
// after a row ended the level (the page's end), or as the runner of the
// next level's rows.
enum class StepKind { Step, Always, Rows };

// The function of a row, of the object its level works on.
struct StepFunction {
    constexpr StepFunction(bool (ImageFileJob::*job)()) : m_job(job) {}
    constexpr StepFunction(bool (*page)(PageRecognition&)) : m_page(page) {}
    constexpr StepFunction(bool (PageRun::*driver)()) : m_driver(driver) {}

    bool (ImageFileJob::*m_job)() = nullptr;
    bool (*m_page)(PageRecognition&) = nullptr;
    bool (PageRun::*m_driver)() = nullptr;
};

// The option that switches a row: its name and whether it is on for the page.
struct StepSwitch {
    std::string_view name;
    bool (*on)(const PageRecognition&) = nullptr;
};

// What a row does to the progress bar once it has run.
struct StepProgress {
    enum class Kind { None, Move, MoveOrStop, SetTo };
    Kind kind = Kind::None;
    int value = 0;
};
// Moves the bar by `delta`.
constexpr StepProgress Moves(int delta) { return {StepProgress::Kind::Move, delta}; }
// Moves the bar by `delta`; a cancel in the progress dialog ends the page.
constexpr StepProgress MovesOrStops(int delta) { return {StepProgress::Kind::MoveOrStop, delta}; }
// Sets the bar to `position` of 1000.
constexpr StepProgress SetsTo(int position) { return {StepProgress::Kind::SetTo, position}; }

struct RecognitionStep {
    StepLevel level;
    std::string_view name;
    StepFunction run;
    StepKind kind = StepKind::Step;
    StepSwitch option{};
    StepProgress progress{};
};

// The whole table, in order.
std::span<const RecognitionStep> RecognitionSteps();
// The row named `name`; null when no row is.
const RecognitionStep* FindRecognitionStep(std::string_view name);

// The job's rows for the score part the page source has just given; false
// when the job ends with nothing recognised.
bool RunJobSteps(ImageFileJob& job);

// Recognises the page of the job into a new page at the end of the score
// part on which cursor row 0 stands: the page entry's rows, the driver's
// inside them. 1 when the page was recognised, else 0 (also when the page is
// handed back for a deskewed retry: then the job's skew word holds the
// measure).
int RecognizePageImage(ScoreHeader header, ScoreData data, RecognitionJob& job);

// The page driver's rows over the page's tables (the barline rows are
// changed in place); score data whose cursor row 0 stands on the new page.
// 1 when the page was recognised, 0 when memory ran out or the user
// cancelled.
int RecognizePage(ScoreData data, PageStaveTable& staves, BarlineTable& barlines, RecPageContext& context);

}  // namespace lyr
