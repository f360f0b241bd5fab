/*
 * Puts a view into a running program window for a bench and makes songs for it to show.
 * Constructing MidiViewBenchApp shows the main frame, opens a document, hands it to the caller's
 * fill function and then brings the view to size; destroying it takes the windows down.
 * AddBenchTracks has to run before AddRollBenchNotes, which writes into an existing track.
 */
#pragma once
// A MIDI document in the program's framework with one view of a template at
// a bench's size: the widget device context, a shown main frame, the
// document's song filled by the bench before the view is sized.

#include <QApplication>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "platform/gfx/qt/QtWidgetDC.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/ViewPaint.h"
#include "platform/ui/WinApp.h"

namespace lyr::bench {

// An early return in the constructor leaves view null, and doc too when no document opened, so
// check both before use.
template <typename View>
struct MidiViewBenchApp {
    CWinApp app{"Lyrandelle Bench"};
    CMDIFrameWnd* main = nullptr;
    CMidDoc* doc = nullptr;
    View* view = nullptr;

    MidiViewBenchApp(UINT templateId, int width, int height, const std::function<void(CMidDoc&)>& fill) {
        SetWidgetDcFactory([](QWidget& widget, QPainter& painter, const RECT& update) {
            return std::unique_ptr<DeviceContext>(std::make_unique<QtWidgetDC>(
                &widget, painter, QRect(update.left, update.top, update.right - update.left, update.bottom - update.top)));
        });
        CDocTemplate* shown = app.AddDocTemplate(std::make_unique<CDocTemplate>(
            templateId, "\nMIDI\nMIDI", [] { return new CMidDoc; }, [] { return new CMDIChildWnd; },
            [] { return new View; }));
        main = new CMDIFrameWnd;
        app.m_pMainWnd = main;
        main->resize(width + 200, height + 300);
        main->show();
        // Exposure is reported through events, so they are pumped here. The 100 turns bound the
        // wait, and construction goes on even if the window is never exposed.
        for (int turn = 0; turn < 100 && !(main->windowHandle() && main->windowHandle()->isExposed()); ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        doc = dynamic_cast<CMidDoc*>(shown->OpenDocumentFile({}));
        if (!doc) return;
        fill(*doc);
        view = dynamic_cast<View*>(doc->GetViews().front());
        if (!view) return;
        auto* frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
        QWidget* outer = frame->GetWidget()->parentWidget() ? frame->GetWidget()->parentWidget() : frame->GetWidget();
        // Adding only what the viewport lacks allows for the borders: an outer 500 x 400 around a
        // 480 x 350 viewport becomes 820 x 650 for a wanted 800 x 600.
        outer->resize(outer->size() + QSize(width, height) - view->viewport()->size());
        QCoreApplication::processEvents();
    }
    ~MidiViewBenchApp() {
        app.CloseAllDocuments(true);
        main->DestroyWindow();
        // No event loop runs after this to carry out deferred deletions, so they are forced while
        // app still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Empty tracks 0 to `last` in a format-1 song, track 0 holding 4/4.
inline void AddBenchTracks(CMidiSong& song, int last) {
    // The slots are overwritten, so the song should come in without tracks. The 8-bit track number
    // limits last to 127.
    song.m_tracks.resize(static_cast<std::size_t>(last) + 1);
    for (int number = 0; number <= last; ++number) {
        song.m_tracks[static_cast<std::size_t>(number)] = new CMidiTrack();
        song.m_tracks[static_cast<std::size_t>(number)]->m_nNumber = static_cast<std::int8_t>(number);
    }
    const std::uint8_t meter[] = {4, 2, 24, 8};
    CMetaEvent signature(CMetaEvent::kTimeSignature, 4, meter);
    signature.AddToTrack(*song.m_tracks[0], false, kEndNode);
    song.m_header.m_wFormat = 1;
}

// The piano-roll benches' track: in each of 100 measures of 384 ticks 100
// notes of a beat's quarter on keys 36 to 95 (chords of four climbing
// through the measure), velocity 100: 10,000 notes.
inline constexpr int kRollBenchMeasures = 100;
inline constexpr int kRollBenchNotesPerMeasure = 100;
inline constexpr std::int32_t kRollBenchMeasureTicks = 384;

inline void AddRollBenchNotes(CMidiTrack& track) {
    for (int m = 0; m < kRollBenchMeasures; ++m) {
        for (int n = 0; n < kRollBenchNotesPerMeasure; ++n) {
            CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
            // Chords climb in steps of 7 keys: measure 0 opens with 36, 43, 50, 57. Each measure
            // starts a key higher, wrapping from 95 to 36.
            note.m_byPitch = static_cast<std::uint8_t>(36 + (n * 7 + m) % 60);
            note.m_byVelocity = 100;
            note.m_byChannel = static_cast<std::uint8_t>(n % 4);
            // Integer division puts chords 15 ticks apart, so the last of the 25 starts at 360. At
            // 48 ticks long it ends 24 ticks into the next measure.
            note.m_nOffset = m * kRollBenchMeasureTicks + (n / 4) * (kRollBenchMeasureTicks / 25);
            note.InsertNote(track, true, false, kEndNode, kRollBenchMeasureTicks / 8, false, false);
        }
    }
}

// Needs at least one value. An even count gives the upper of the middle two: 1, 2, 3, 4 gives 3.
inline double MedianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace lyr::bench
