#pragma once
// Runs a page through page analysis and the page driver into a fresh score,
// as a recognition job does with one page, and reads back per staff what
// recognition wrote. Until the page entry writes its staves and barlines into
// the store, the harness writes the systems and staves the staff pass found
// and hands the driver each staff's opening line as its only barline.

#include <filesystem>
#include <string>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "platform/core/Progress.h"
#include "recognition/localizer/PageTrace.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr::test {

// Records every move of the progress bar; cancels from the first move on
// when asked to.
class RecordingProgress : public ProgressSink {
public:
    void Begin(std::string_view) override {}
    void SetRange(int, int) override {}
    void SetStep(int) override {}
    bool StepIt() override { return !m_bCancel; }
    bool SetPos(int position) override;
    void End() override {}
    int GetPos() const override { return m_nPos; }
    bool DeltaPos(int delta) override;

    int m_nPos = 0;
    bool m_bCancel = false;
    std::vector<std::string> m_calls;
};

// The records recognition wrote into one staff.
struct StaffSymbols {
    int clefs = 0;
    int keySignatures = 0;
    int timeSignatures = 0;
    int chords = 0;  // chords with note heads
    int rests = 0;   // chords without
    int beams = 0;
    int marks = 0;   // dynamics, signs, pedals, arpeggios, ties, slurs, hairpins, diagrams
    friend bool operator==(const StaffSymbols&, const StaffSymbols&) = default;
};

struct PageRecognition {
    int result = 0;
    std::vector<int> systems;          // staves per system
    std::vector<StaffSymbols> staves;  // page order
    std::vector<std::string> progress;
    PageTrace trace;
    int localizerStaves = 0;           // stem arrays left after the page
    long blocksLeft = 0;               // memory blocks the driver left behind
};

class RecognitionHarness {
public:
    RecognitionHarness();
    ~RecognitionHarness();
    RecognitionHarness(const RecognitionHarness&) = delete;
    RecognitionHarness& operator=(const RecognitionHarness&) = delete;

    // A bilevel page, set bits black, at its own resolution. A page the staff
    // pass hands back with a skew is turned level and analysed again.
    PageRecognition Recognize(const ImageObject& page);

    RecordingProgress& Progress() { return m_progress; }
    ScoreData Data() const { return m_data; }

private:
    bool Analyse(const ImageObject& page);
    void WritePage(PageRecognition& out);
    void ReadBack(PageRecognition& out);

    ScoreHeader m_header;
    ScoreData m_data;
    RecordingProgress m_progress;
    ProgressSink* m_pPreviousSink = nullptr;
};

// The page driver's steps in their order, as its trace names them.
inline const std::vector<std::string> kPageDriverSteps = {
    "Count", "Memory", "Staff-start clefs", "Staff-start keys", "Staff-start time signatures",
    "Start of the music", "Measure pass setup", "Measure passes", "Time signatures at barlines",
    "Staff-zone buffers", "Staff zones and fretboards", "Progress", "Dynamics", "Stems", "Stages", "End"};

// A page of tests/data/recognition; an empty image when it cannot be read.
ImageObject LoadEngravedPage(const std::string& file);

}  // namespace lyr::test
