#pragma once
// Runs a page through the page entry and the page driver into a fresh score,
// as a recognition job does with one page, and reads back per staff what
// recognition wrote.

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "platform/core/Progress.h"
#include "recognition/localizer/PageTrace.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/records/Rect16.h"

namespace lyr {
class SolidShapeTest;
class SymbolLocalizerHooks;
}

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
    int beams = 0;   // beams (their first stems: the further ones carry members)
    int marks = 0;   // dynamics, signs, pedals, arpeggios, ties, slurs, hairpins, diagrams
    friend bool operator==(const StaffSymbols&, const StaffSymbols&) = default;
};

// A clef record as recognition wrote it: its kind byte and its box in page pixels.
struct RecognizedClef {
    int kind = 0;
    CShortRect box{};
};

// A stem of a chord as recognition wrote it: page x of its box's middle,
// note kind, dots, direction and its notes (step and accidental code, 0 for
// none), highest first; the id of the beam record after it (-1 without) and
// the staff its heads sit on against the stem's (+1 the staff below, -1 the
// one above).
struct WrittenStem {
    int x = 0;
    int kind = 0;
    int dots = 0;
    bool up = false;
    std::vector<std::pair<int, int>> notes;
    int beamId = -1;
    bool beamStart = false;  // the stem holds its beam's "beam" record (the others hold members)
    bool ownFlags = false;   // the stem draws flags of its own
    int otherStaff = 0;
    int articulations = 0;  // the stem record's articulation byte
    int fermataBow = 0;     // its fermata and bowing byte
    int chord = -1;         // which of the staff's chord records (counted in record order) holds it
};

// A key or time signature record as written: staff-relative x and its two
// values (key type 16 sharps / 1 flats and count; numerator and denominator).
struct WrittenSignature {
    int x = 0;
    int first = 0;
    int second = 0;
    friend bool operator==(const WrittenSignature&, const WrittenSignature&) = default;
};

// The values of written signatures, in record order.
using SignatureValues = std::vector<std::pair<int, int>>;
SignatureValues ValuesOf(const std::vector<WrittenSignature>& written);

struct PageRecognition {
    int result = 0;
    std::vector<int> systems;          // staves per system
    std::vector<StaffSymbols> staves;  // page order
    std::vector<std::vector<WrittenStem>> stems;      // per staff in page order, as written
    std::vector<std::vector<RecognizedClef>> clefs;   // per staff, in the staff's record order
    std::vector<CShortRect> staffRects;               // per staff, its rectangle on the page
    std::vector<std::vector<int>> barlines;           // per staff in page order, page x of each barline's middle
    std::vector<std::vector<int>> barlineKinds;       // per staff, the kind byte of each of those barlines
    std::vector<std::vector<WrittenSignature>> keys;   // per staff, in record order
    std::vector<std::vector<WrittenSignature>> times;  // per staff, in record order
    std::vector<std::string> progress;
    PageTrace trace;
    bool retried = false;              // handed back with its skew first
    int tempoUnit = 0;                 // the job's metronome mark read: beat unit and number, 0 for none
    int tempoBpm = 0;
    int localizerStaves = 0;           // stem arrays left after the page
    long driverBlocksLeft = 0;         // memory blocks the page driver left behind
    long pageBlocks = 0;               // blocks the whole page added: the score's page, systems and staves
};

class RecognitionHarness {
public:
    RecognitionHarness();
    ~RecognitionHarness();
    RecognitionHarness(const RecognitionHarness&) = delete;
    RecognitionHarness& operator=(const RecognitionHarness&) = delete;

    // A bilevel page at its own resolution. A page the page entry hands back
    // with a skew is turned level and recognised once more.
    PageRecognition Recognize(const ImageObject& page);
    // A page already turned level, read as the job reads a page it handed
    // back and turned: with no further retry.
    PageRecognition RecognizeLevelled(const ImageObject& page);

    // How a handed-back page is turned level. By default with the imaging
    // library's turn, which grows the page to hold it: the page tests'
    // recorded positions and figures were measured so. With the image
    // layer's turn by three shears, keeping the page's size, it is turned as
    // the program's page list turns it.
    void LevelAsTheProgram(bool on) { m_bLevelAsTheProgram = on; }

    RecordingProgress& Progress() { return m_progress; }
    // Run on every page once the stems' ends are traced (PageTrace::m_afterStemEnds).
    void AfterStemEnds(std::function<void()> action) { m_afterStemEnds = std::move(action); }
    // Whether the jobs read the pages for text first, and in which language (0 for any).
    void ReadText(bool on, int language = 0) {
        m_nTextOn = on ? 1 : 0;
        m_nLanguage = language;
    }
    ScoreData Data() const { return m_data; }
    ScoreHeader Header() const { return m_header; }

private:
    int RecognizeOnce(const ImageObject& page, int retryAllowed, PageRecognition& out);
    void ReadBack(PageRecognition& out);

    ScoreHeader m_header;
    ScoreData m_data;
    RecordingProgress m_progress;
    ProgressSink* m_pPreviousSink = nullptr;
    SymbolLocalizerHooks* m_pPreviousLocalizer = nullptr;
    SolidShapeTest* m_pPreviousShapes = nullptr;
    std::function<void()> m_afterStemEnds;
    int m_nSkew = 0;
    bool m_bLevelAsTheProgram = false;
    int m_nTextOn = 0;
    int m_nLanguage = 0;
};

// The page driver's rows of the step table in their order, as its trace
// names them.
std::vector<std::string> PageDriverStepNames();
inline const std::vector<std::string> kPageDriverSteps = PageDriverStepNames();

// A page of tests/data/recognition; an empty image when it cannot be read.
ImageObject LoadEngravedPage(const std::string& file);
// The band of rows [top, top + height) of such a page, its whole width (a
// system of it); an empty image when it cannot be read or cut.
ImageObject LoadEngravedBand(const std::string& file, int top, int height);
// That band recognised as a page of its own, with the program's hooks; a
// result of 0 when the band cannot be had.
PageRecognition RecognizeEngravedBand(const std::string& file, int top, int height);

// An engraved page as the tests read it: the file itself or, turned by
// `degrees` (not 0), its scanned copy (ScannedCopy, 200 dpi). The images go
// with it.
class EngravedPage {
public:
    EngravedPage(const std::string& file, double degrees);
    ~EngravedPage();
    EngravedPage(const EngravedPage&) = delete;
    EngravedPage& operator=(const EngravedPage&) = delete;

    // Null when the page could not be read or turned.
    const ImageObject* Page() const { return m_pPage; }
    // The page's scale against the engraving's 300 dpi.
    double Scale(double fileScale) const { return m_bTurned ? 200.0 / 300.0 : fileScale; }

private:
    ImageObject m_original;
    ImageObject m_turned;
    ImageObject m_resampled;
    const ImageObject* m_pPage = nullptr;
    bool m_bTurned = false;
};

}  // namespace lyr::test
