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
#include "midi/sequencer/MidiSystemEvents.h"
#include "platform/gfx/qt/QtWidgetDC.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/ViewPaint.h"
#include "platform/ui/WinApp.h"

namespace lyr::bench {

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
        for (int turn = 0; turn < 100 && !(main->windowHandle() && main->windowHandle()->isExposed()); ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        doc = dynamic_cast<CMidDoc*>(shown->OpenDocumentFile({}));
        if (!doc) return;
        fill(*doc);
        view = dynamic_cast<View*>(doc->GetViews().front());
        if (!view) return;
        auto* frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
        QWidget* outer = frame->GetWidget()->parentWidget() ? frame->GetWidget()->parentWidget() : frame->GetWidget();
        outer->resize(outer->size() + QSize(width, height) - view->viewport()->size());
        QCoreApplication::processEvents();
    }
    ~MidiViewBenchApp() {
        app.CloseAllDocuments(true);
        main->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Empty tracks 0 to `last` in a format-1 song, track 0 holding 4/4.
inline void AddBenchTracks(CMidiSong& song, int last) {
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

inline double MedianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace lyr::bench
