/*
 * Runs recognition on one page image and gathers the content read, the words, the messages and the
 * times spent; it also makes turned, speckled copies of clean pages. RecognizeCorpusPage sets up a
 * score, changes settings for the length of the run, and puts its own message sink, symbol
 * recognition wrapper and page trace in place. RecognizeImageFiles then draws the page from a
 * ListPages, and these helpers write their figures through references into the function's locals
 * and result. What they replace is reached through global accessors, so each must be put back
 * before the function returns.
 */
#include "bench/accuracy/CorpusPageRun.h"

#include <chrono>
#include <cmath>
#include <random>
#include <time.h>

#include "bench/accuracy/RenderedNotes.h"
#include "bench/accuracy/ScoreWalk.h"
#include "imaging/interface/ImageBuffer.h"
#include "imaging/library/ImagingEntryPoints.h"
#include "model/score/DocumentSettings.h"
#include "model/score/EditScore.h"
#include "model/vov/VovFile.h"
#include "platform/core/MessageSink.h"
#include "recognition/ImageFileRecognition.h"
#include "recognition/RecognitionSteps.h"
#include "recognition/analysis/PageRecognitionHooks.h"
#include "recognition/analysis/RecognitionOptions.h"
#include "recognition/analysis/RecognitionPageList.h"
#include "recognition/analysis/RecognitionPageSource.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/PageTrace.h"
#include "recognition/localizer/SlurVoices.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/ScoreCursor.h"
#include "store/undo/UndoRing.h"

namespace lyr::accuracy {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The calling thread's processor time: on a busy machine the wall clock
// counts the time other programs had the core too.
double ThreadSeconds() {
    // Covers this thread only; work done on another thread would not show in the figure.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

constexpr std::uint8_t kEnglish = 1;  // the options' language list: 0 any, 1 English
constexpr std::string_view kTextZonesStep = "Text zones";

// Callers compare the result by address with what FindRecognitionStep returns, so it must point
// into the step table and not at a copy.
const RecognitionStep* FirstPageEntryRow() {
    for (const RecognitionStep& row : RecognitionSteps())
        if (row.level == StepLevel::PageEntry) return &row;
    return nullptr;
}

// The installed symbol recognition, timed.
class TimedLocalizer final : public SymbolLocalizerHooks {
public:
    // Keeps references only: the wrapped hooks and the seconds must outlive this object.
    TimedLocalizer(SymbolLocalizerHooks& inner, double& seconds) : m_inner(inner), m_seconds(seconds) {}
    void StartPage() override { m_inner.StartPage(); }
    void AddSortedResult(int stave, int kind, const CShortRect& box) override { m_inner.AddSortedResult(stave, kind, box); }
    int RecognizePage(void* source, ScoreData data, PageStaveTable& staves, BarlineTable& barlines,
                      RecognitionJob& job) override {
        const auto start = Clock::now();
        const int result = m_inner.RecognizePage(source, data, staves, barlines, job);
        // Added rather than set, since a page that is turned and run again comes through here more
        // than once.
        m_seconds += Seconds(Clock::now() - start);
        return result;
    }

private:
    SymbolLocalizerHooks& m_inner;
    double& m_seconds;
};

// The job's messages kept; every question answered No/Cancel, so a failed
// page ends the job.
class KeptMessages final : public MessageSink {
public:
    explicit KeptMessages(std::vector<std::string>& out) : m_out(out) {}
    MsgAnswer Show(const Message& message) override {
        m_out.emplace_back(message.text);
        return message.buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
    }

private:
    std::vector<std::string>& m_out;
};

// The page list walked as the score document walks it; loading the file is
// timed apart.
class ListPages final : public RecognitionPageSource {
public:
    ListPages(RecognitionPageList& list, bool triplets, bool endings, bool text, double& loading, double& loadingCpu,
              int& retries)
        : m_list(list), m_triplets(triplets), m_endings(endings), m_text(text), m_loading(loading),
          m_loadingCpu(loadingCpu), m_retries(retries) {}
    int FirstPage(RecognitionJob& job) override { return Fetch(job, m_list.First()); }
    int NextPage(RecognitionJob& job) override {
        // Frees the page being left before moving on, so the walk does not pile up images. The
        // job's pageDib pointed into that image until Fetch sets it anew.
        if (RecognitionPageItem* item = m_list.Current()) item->image.Free();
        return Fetch(job, m_list.Next());
    }
    int RotatePage(RecognitionJob& job, int skew) override {
        RecognitionPageItem* item = m_list.Current();
        // A skew of 0 means no turn and would divide by zero below, so it is answered as the end
        // of the pages.
        if (item == nullptr || item->image.Image() == nullptr || skew == 0) return kPageSourceEnd;
        ++m_retries;
        // Skew is the run for a rise of one, so a larger value is a smaller angle: 57 gives
        // atan(1/57), about 1.005 degrees, turned back as -1.005. The factor converts radians to
        // degrees.
        item->image.Rotate(-std::atan(1.0 / skew) * 57.29577950560105, false);
        // Fetched again after the turn, so that the job works on the turned bitmap.
        job.pageDib = item->image.Image()->m_hDib.Bytes();
        job.retryAllowed = 1;
        return kPageSourcePage;
    }
    void KeepResult(const RecognitionJob&) override {}

private:
    int Fetch(RecognitionJob& job, RecognitionPageItem* item) {
        if (item == nullptr) return kPageSourceEnd;
        // The options are set before the group test, so the job has them for the score part as
        // well as for its page.
        job.imagePath = item->path;
        job.paperWidth = 8.27;
        job.paperHeight = 11.69;
        job.triplets = m_triplets ? 1 : 0;
        job.endings = m_endings ? 1 : 0;
        job.textOn = m_text ? 1 : 0;
        job.language = m_text ? kEnglish : 0;
        job.retryAllowed = 1;
        // A group is a heading without an image to load, so it returns before the clocks start.
        if (item->IsGroup()) return kPageSourceScorePart;
        const auto start = Clock::now();
        const double startCpu = ThreadSeconds();
        // Gray pages are made black and white at the middle level, as the program's default does.
        const bool loaded = item->LoadBilevel(kMiddleGreyLevel);
        m_loading += Seconds(Clock::now() - start);
        m_loadingCpu += ThreadSeconds() - startCpu;
        // A page that fails to load ends the walk just as the end of the list does; its loading
        // time has already been counted.
        if (!loaded) return kPageSourceEnd;
        job.pageDib = item->image.Image()->m_hDib.Bytes();
        job.pageNumber = item->page;
        return kPageSourcePage;
    }

    RecognitionPageList& m_list;
    bool m_triplets;
    bool m_endings;
    bool m_text;
    double& m_loading;
    double& m_loadingCpu;
    int& m_retries;
};

// New slurs without a legato of their own for a scope: the notes under a
// recognised slur then sound as long as they are written.
class NoSlurLegato {
public:
    NoSlurLegato() : m_was(DocumentSettings().GetDefaultSlurValue()) {
        // Sets the top bit and keeps the other seven: 0x14 becomes 0x94, and the destructor writes
        // 0x14 back.
        DocumentSettings().SetByte(markdefaults::kSlur, static_cast<std::uint8_t>(m_was | kNoLegato));
    }
    ~NoSlurLegato() { DocumentSettings().SetByte(markdefaults::kSlur, m_was); }
    NoSlurLegato(const NoSlurLegato&) = delete;
    NoSlurLegato& operator=(const NoSlurLegato&) = delete;

private:
    static constexpr std::uint8_t kNoLegato = 0x80;
    std::uint8_t m_was;
};

// The options' Text bit with its "Lyrics under last staff of systems" and
// the language (English) for a scope, as the Recognition Options dialog
// stores them: the words measured include the lyrics of songs whose systems
// are one staff, the voice's staff then being the system's last.
class TextOption {
public:
    explicit TextOption(bool on)
        : m_was(DocumentSettings().Word(recognitionsettings::kOptions)),
          m_language(DocumentSettings().Byte(recognitionsettings::kLanguage)) {
        // With text off nothing is written, so a Text bit already set in the document settings
        // stays set.
        if (!on) return;
        DocumentSettings().SetWord(recognitionsettings::kOptions,
                                   static_cast<std::uint16_t>(m_was | kRecognizeText | kRecognizeLyrics));
        DocumentSettings().SetByte(recognitionsettings::kLanguage, kEnglish);
    }
    ~TextOption() {
        DocumentSettings().SetWord(recognitionsettings::kOptions, m_was);
        DocumentSettings().SetByte(recognitionsettings::kLanguage, m_language);
    }
    TextOption(const TextOption&) = delete;
    TextOption& operator=(const TextOption&) = delete;

private:
    std::uint16_t m_was;
    std::uint8_t m_language;
};

}  // namespace

// Handles one page per call. When run.pages comes back 0 or less, content and rendered keep their
// defaults and saved is emptied, while messages and times are still filled in.
CorpusPageRun RecognizeCorpusPage(const std::filesystem::path& tiff, bool triplets, bool endings, bool text,
                                  std::vector<std::uint8_t>* saved) {
    CorpusPageRun run;
    const ScoreHeader header = EmfAllocScoreHeader();
    const ScoreData data = EmfInitScoreHeader(header);
    {
        // The two settings guards come first so that they are undone last, after the score and the
        // hooks. The block itself ends the score before EmfFreeScoreHeader frees the header it was
        // built on.
        NoSlurLegato slurs;
        TextOption textOption(text);
        CEMFEditScore score(header, data);
        score.SelectContext();
        std::vector<std::string> messages;
        KeptMessages kept(messages);
        ScopedMessageSink sink(&kept);
        // The slot must already hold an implementation, as it is dereferenced here. It is read
        // before the wrapper goes in; the other way round the wrapper would call itself.
        TimedLocalizer timed(*SymbolLocalizerSlot().Get(), run.symbolSeconds);
        ScopedHook<SymbolLocalizerHooks> timing(SymbolLocalizerSlot(), &timed);
        PageTrace trace;
        // No guard restores this one: an early return before the second SetPageTrace would leave
        // the global pointer on a dead local.
        PageTrace* previousTrace = SetPageTrace(&trace);
        RecognitionPageList list;
        // The group comes first in the list, so FirstPage announces a score part and NextPage
        // delivers the image.
        list.AddGroup(tiff.stem().string());
        list.AddPage(tiff.string(), 1);
        double loading = 0;
        double loadingCpu = 0;
        ListPages source(list, triplets, endings, text, loading, loadingCpu, run.retries);
        const auto start = Clock::now();
        const double startCpu = ThreadSeconds();
        run.pages = RecognizeImageFiles(header, source);
        const double total = Seconds(Clock::now() - start);
        // Unlike analysisSeconds, this still includes the symbol recognition.
        run.cpuSeconds = ThreadSeconds() - startCpu - loadingCpu;
        SetPageTrace(previousTrace);
        // What is left of the wall time: 5.0 s in total with 0.5 s loading and 3.0 s of symbols
        // gives 1.5 s.
        run.analysisSeconds = total - loading - run.symbolSeconds;
        run.localizerStaves = TheLocalizer().CountStaves();
        // Copied at this point, so messages shown later, while saving or walking the score, are
        // not included.
        run.messages = messages;
        // The rows of the page's last run (a turned page runs twice), those
        // that run other rows left out.
        std::size_t first = 0;
        // Finds the last page entry: for rows P A B P A B, with P the entry, first becomes 3 and
        // only the second run is kept. With no entry at all it stays 0 and the whole trace is
        // used.
        for (std::size_t i = 0; i < trace.m_stepTimes.size(); ++i)
            if (FindRecognitionStep(trace.m_stepTimes[i].first) == FirstPageEntryRow()) first = i;
        for (std::size_t i = first; i < trace.m_stepTimes.size(); ++i) {
            const RecognitionStep* row = FindRecognitionStep(trace.m_stepTimes[i].first);
            if (row != nullptr && row->level != StepLevel::Job && row->kind != StepKind::Rows)
                run.steps.push_back(trace.m_stepTimes[i]);
            if (row == FindRecognitionStep(kTextZonesStep)) run.textSeconds = trace.m_stepTimes[i].second;
        }
        // Saved before AssignSlurVoices, so the bytes hold the score as recognition left it. Any
        // answer but 1 counts as a failure, and the caller gets an empty vector instead of a
        // partial file.
        if (saved != nullptr && (run.pages <= 0 || WriteScoreBytes(score, nullptr, *saved) != 1)) saved->clear();
        if (run.pages > 0) {
            AssignSlurVoices(data, 0);
            // Assigns content as a whole, so it has to come before AddRenderedNotes and
            // ShortenPickup, which work on what it holds.
            run.content = WalkScore(data, &run.words);
            run.rendered = AddRenderedNotes(header, data, run.content);
            ShortenPickup(run.content);
        }
        // Resets the cursor while the parts it may stand in still exist.
        EmfResetCursor(data, kEditRow);
        EmfFreeAllParts(header, data);
    }
    EmfFreeScoreHeader(header);
    // Clears the current score, so that later code asking for it does not get the header just
    // freed.
    SetCurrentScore({});
    return run;
}

// Speckles the page after turning it, so the specks are not turned with it. One random number is
// drawn per pixel, row by row, which makes the copy repeatable for a given seed. Nothing is
// written if loading or turning fails.
bool MakeNoisyTurnedCopy(const std::filesystem::path& clean, double degrees, unsigned seed,
                         const std::filesystem::path& copy) {
    ImageBuffer image;
    if (image.LoadFromFile(clean, 1, false) != 0 || image.Rotate(degrees, false) != 0) return false;
    ImageObject* page = image.Image();
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    const int width = ImgGetWidth(page);
    for (int y = 0; y < ImgGetHeight(page); ++y) {
        std::uint8_t* row = ImgGetRow(page, y);
        for (int x = 0; x < width; ++x) {
            // Flips about one pixel in a thousand, some 6,000 on a page of 2,000 by 3,000. Pixels
            // are single bits with the leftmost in the high bit: x = 10 is byte 1, mask 0x80 >> 2
            // = 0x20.
            if (chance(random) < 0.001) row[x / 8] = static_cast<std::uint8_t>(row[x / 8] ^ (0x80 >> (x % 8)));
        }
    }
    return image.SaveToFile(copy, kFormatTiffG4, false) == 0;
}

bool MakeCorpusTurnedCopy(const std::filesystem::path& clean, double degrees, const std::filesystem::path& copy) {
    // The seed drops the fraction of the angle: 1.2 and 1.5 degrees both give 8, and so the same
    // random sequence.
    return MakeNoisyTurnedCopy(clean, degrees, 7u + static_cast<unsigned>(degrees), copy);
}

}  // namespace lyr::accuracy
