// Playback following: one message of the player (a note sounds) answered by
// the score view, on the bench score's first page (300 dpi, 4 systems of 4
// staves, 8 measures of quarter notes a staff) at 100 % in a 1200 x 900
// window, drawn as the program draws it (its hooks installed): the note
// queued as marked, its chord repainted at once in the selection colour and
// the message answered to the MIDI link. The notes are those of the first
// system inside the window, one after the other, each released again
// untimed. At 20 notes a second a message has 50 ms; the goal is 2 ms (the
// goal_ms counter).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiSubWindow>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/CompositionRoot.h"
#include "bench/BenchScore.h"
#include "bench/ProgramBenchMain.h"
#include "document/EMFDoc.h"
#include "document/EMFFrame.h"
#include "document/view/EMFView.h"
#include "midi/document/ScoreFollowing.h"
#include "model/score/ViewSettings.h"
#include "platform/gfx/MusicFontPaths.h"
#include "platform/gfx/qt/QtFonts.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/WinApp.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace {

constexpr double kGoalMs = 2.0;

const std::filesystem::path& ScoreFile() {
    static const std::filesystem::path path = [] {
        const auto file = std::filesystem::temp_directory_path() / "lyr-bench-follow.vov";
        const std::vector<std::uint8_t> bytes = lyr::bench::BuildBenchScore(1)->Save();
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return file;
    }();
    return path;
}

struct FollowedNote {
    int offset;
    std::uint32_t packed;
};

// The notes of the first system whose stems lie inside the window's width.
std::vector<FollowedNote> VisibleNotes(lyr::CEMFView& view) {
    lyr::CEMFEditScore& score = *view.ScoreDocument()->GetScore();
    lyr::SetCurrentScore(view.ScoreDocument()->GetHeader());
    const lyr::ScoreData data = score.GetData();
    constexpr int kRow = 3;
    std::vector<FollowedNote> notes;
    for (int staff = 0; staff < lyr::bench::kStavesPerSystem; ++staff) {
        lyr::EmfResetCursor(data, kRow);
        if (!(lyr::EmfSeekPart(data, kRow, 0) && lyr::EmfSeekPage(data, kRow, 0) && lyr::EmfSeekSystem(data, kRow, 0) &&
              lyr::EmfSeekStaff(data, kRow, staff))) {
            break;
        }
        lyr::RECT box{};
        score.GetStaffRect(kRow, &box);
        const lyr::StaffStreamView stream = lyr::EmfStaffStreamView(data, kRow);
        for (int at = 0; at >= 0; at = stream.NextRecord(at)) {
            if (stream.TagAt(at) == lyr::tag::kNote && view.Zoom().Scale(box.left + stream.PositionAt(at)) < 1100) {
                notes.push_back(FollowedNote{at, score.GetPackedPos(kRow)});
            }
        }
    }
    lyr::EmfResetCursor(data, kRow);
    return notes;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_FollowMessageWithItsMark(benchmark::State& state) {
    lyr::CWinApp app("Lyrandelle Bench");
    lyr::CDocTemplate* score = app.AddDocTemplate(std::make_unique<lyr::CDocTemplate>(
        129, "\nVOV\nVOV\nVOV Files (*.vov)\n.vov\nenffile\nEnhanced Notation Format", [] { return new lyr::CEMFDoc; },
        [] { return new lyr::CEMFFrame; }, &lyr::CEMFView::CreateObject));
    lyr::CMDIFrameWnd* main = lyr::bench::ShowBenchMainFrame(app);
    auto* doc = dynamic_cast<lyr::CEMFDoc*>(score->OpenDocumentFile(ScoreFile().string()));
    auto* view = doc != nullptr && !doc->GetViews().empty() ? dynamic_cast<lyr::CEMFView*>(doc->GetViews().front()) : nullptr;
    if (view == nullptr) {
        main->DestroyWindow();
        return state.SkipWithError("the score did not open");
    }
    view->SetZoom(9, nullptr, nullptr);  // 100 %
    QMdiSubWindow* sub = dynamic_cast<lyr::CEMFFrame*>(view->GetParentFrame())->GetSubWindow();
    sub->resize(sub->size() + QSize(1200, 900) - view->viewport()->size());
    view->ScrollToPixel(0, 0);
    view->viewport()->repaint();
    QCoreApplication::processEvents();
    const std::vector<FollowedNote> notes = VisibleNotes(*view);
    if (notes.empty()) {
        app.CloseAllDocuments(true);
        main->DestroyWindow();
        return state.SkipWithError("no note in the window");
    }
    std::vector<double> wall;
    std::size_t next = 0;
    for (auto _ : state) {
        const FollowedNote& note = notes[next++ % notes.size()];
        const auto start = std::chrono::steady_clock::now();
        view->SendMessage(lyr::kFollowShow, static_cast<lyr::WPARAM>(note.offset), static_cast<lyr::LPARAM>(note.packed));
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        wall.push_back(ms);
        state.SetIterationTime(ms / 1000);
        view->SendMessage(lyr::kFollowRelease, static_cast<lyr::WPARAM>(note.offset), static_cast<lyr::LPARAM>(note.packed));
    }
    view->SendMessage(lyr::kFollowEnd, 0, 0);
    state.counters["median_ms"] = Median(wall);
    state.counters["max_ms"] = *std::max_element(wall.begin(), wall.end());
    state.counters["notes"] = static_cast<double>(notes.size());
    state.counters["goal_ms"] = kGoalMs;
    app.CloseAllDocuments(true);
    main->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_FollowMessageWithItsMark)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return lyr::bench::RunQtBenchmarks<QApplication>(argc, argv, [] {
        std::unique_ptr<lyr::ProgramHooks> hooks = lyr::InstallProgramHooks();
        lyr::RegisterFontFile(QString::fromUtf8(lyr::kBuildMusicFontFile));
        lyr::ViewSettings().SetDWord(lyr::vovviewblock::ColourAt(lyr::vovviewblock::kPaperColour), 0x00FFFFFF);
        return hooks;
    });
}
