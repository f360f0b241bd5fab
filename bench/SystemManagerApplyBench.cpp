// The System Manager's apply with the scope "All" on a 60-page score of 12
// parts (three systems of twelve staves a page, each staff of 8 measures of
// 4 quarter notes): one part unticked, so that its staff leaves every system
// and the part leaves the part table, in the two work copies (two undo
// steps) the program makes, the pages laid out again as the program's
// commit does (the shorter systems pack onto fewer pages). The users' goal,
// printed beside the figure: at most 1 s. Opening the document and the
// dialog stay outside the timing.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "bench/BenchScore.h"
#include "bench/DocumentBenchMain.h"
#include "document/EMFDoc.h"
#include "document/SetupCommands.h"
#include "model/score/StaffTable.h"
#include "model/vov/ScoreTempFiles.h"
#include "store/cursor/ScoreCursor.h"
#include "structure/apply/SystemManagerHost.h"
#include "structure/apply/SystemManagerModel.h"

namespace {

constexpr int kPages = 60;
constexpr int kParts = 12;
constexpr int kSystemsPerPage = 3;
constexpr int kUnticked = 5;

// The document's work copies, as the dialog hands them to the model.
class DocumentHost final : public lyr::SystemManagerHost {
public:
    explicit DocumentHost(lyr::CEMFDoc& doc) : m_doc(doc) {}
    bool BeginWorkCopy(lyr::CEMFScore& work) override { return m_doc.BeginWorkCopy(work); }
    bool CommitWorkCopy(lyr::CEMFScore& work) override { return m_doc.CommitWorkCopy(work, true); }
    bool WorkCopyAbandoned() const override { return m_doc.m_bWorkCopyUndone; }
    void CompleteShownStaves(lyr::CEMFScore& score, std::span<const std::uint8_t> kept,
                             std::span<const std::uint8_t> added) override {
        lyr::FillNewStaffStarts(score, kept, added);
    }
    lyr::LossAnswer AskDataLoss(bool& dontAskAgain) override {
        dontAskAgain = false;
        return lyr::LossAnswer::Apply;
    }

private:
    lyr::CEMFDoc& m_doc;
};

const std::filesystem::path& ScoreFile() {
    static const std::filesystem::path path = [] {
        const auto file = std::filesystem::temp_directory_path() / "lyr-bench-60-pages-12-parts.vov";
        lyr::bench::BenchScore score;
        score.stavesPerSystem = kParts;
        score.systemsPerPage = kSystemsPerPage;
        score.AddPart(kPages);
        score.NumberStaves();
        const std::vector<std::uint8_t> bytes = score.Save();
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }();
    return path;
}

// The parts of row 0's score part.
int PartCount(lyr::CEMFDoc& doc) {
    const lyr::ScoreData data = doc.GetScore()->GetData();
    lyr::EmfResetCursor(data, lyr::kEditRow);
    if (!lyr::EmfSeekPart(data, lyr::kEditRow, 0)) return -1;
    const auto table = doc.GetScore()->GetRowVoiceTable(lyr::kEditRow).first(lyr::layout::stafftable::kSize);
    return lyr::CStaffTable(table).Count();
}

// The systems of the score part when each has `staves` staves, else -1.
int SystemsOf(lyr::CEMFDoc& doc, int staves) {
    const lyr::ScoreData data = doc.GetScore()->GetData();
    int systems = 0;
    for (int page = 0;; ++page) {
        lyr::EmfResetCursor(data, lyr::kEditRow);
        if (!lyr::EmfSeekPart(data, lyr::kEditRow, 0) || !lyr::EmfSeekPage(data, lyr::kEditRow, page)) return systems;
        for (int system = 0; lyr::EmfSeekSystem(data, lyr::kEditRow, system); ++system) {
            if (lyr::EmfStaffCount(data, lyr::kEditRow) != staves) return -1;
            ++systems;
            lyr::EmfResetCursor(data, lyr::kEditRow);
            lyr::EmfSeekPart(data, lyr::kEditRow, 0);
            lyr::EmfSeekPage(data, lyr::kEditRow, page);
        }
    }
}

void ApplyAllOn60Pages12Parts(benchmark::State& state) {
    lyr::ScopedHook<lyr::ScoreFileHooks> files{lyr::ScoreFileSlot(), &lyr::ScoreTempFileHooks()};
    const std::string path = ScoreFile().string();
    int partsAfter = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<lyr::CEMFDoc>();
        if (!doc->OnOpenDocument(path)) {
            state.SkipWithError("the score did not open");
            break;
        }
        lyr::SetCurrentScore(doc->GetHeader());
        const lyr::ScoreData data = doc->GetScore()->GetData();
        lyr::EmfResetCursor(data, lyr::kEditRow);
        if (!lyr::EmfSeekPart(data, lyr::kEditRow, 0) || !lyr::EmfSeekPage(data, lyr::kEditRow, 0) ||
            !lyr::EmfSeekSystem(data, lyr::kEditRow, 0) || !lyr::EmfSeekStaff(data, lyr::kEditRow, 0)) {
            state.SkipWithError("no first system");
            break;
        }
        lyr::SystemManagerModel model;
        model.Open(*doc->GetScore(), false);
        model.SetScope(lyr::ApplyScope::All);
        if (model.PartCount() != kParts || !model.TogglePart(kUnticked)) {
            state.SkipWithError("the dialog did not show the 12 parts");
            break;
        }
        DocumentHost host(*doc);
        state.ResumeTiming();
        const lyr::ApplyResult result = model.ApplyChanges(host, false);
        state.PauseTiming();
        partsAfter = PartCount(*doc);
        if (result != lyr::ApplyResult::Applied || partsAfter != kParts - 1 ||
            SystemsOf(*doc, kParts - 1) != kPages * kSystemsPerPage) {
            state.SkipWithError("the part did not leave the score");
            break;
        }
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["parts after"] = partsAfter;
    state.SetLabel("goal <= 1 s");
}
BENCHMARK(ApplyAllOn60Pages12Parts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    lyr::bench::RunDocumentBenchmarks(argc, argv);
    std::filesystem::remove(ScoreFile());
    return 0;
}
