// The MIDI document's windows: opening a view of a kind on a track, finding
// views, the active MIDI view, frame captions, and closing every frame.

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocumentSeams.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

namespace lyr {
namespace {

// The template masks of the view kinds 1 to 4.
constexpr std::uint32_t kKindMasks[] = {4, 8, 2, 16};

CDocTemplate* TemplateOfKind(int kind) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr || kind < 1 || kind > 4) return nullptr;
    return app->GetDocTemplate(kKindMasks[kind - 1]);
}

std::vector<CFrameWnd*> FramesOf(const CDocument& doc) {
    std::vector<CFrameWnd*> frames;
    for (CView* view : doc.GetViews()) {
        CFrameWnd* frame = view->GetParentFrame();
        if (frame != nullptr && std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
    }
    return frames;
}

}  // namespace

std::string CMidDoc::TrackLabel(int track) const {
    const CMidiTrack* pTrack = m_Song.GetTrack(track);
    if (pTrack == nullptr) return std::string();
    std::string label;
    pTrack->FormatTrackName(label, 128, CMidiTrack::kLabelWord | CMidiTrack::kLabelNumber | CMidiTrack::kLabelName);
    return label;
}

std::string CMidDoc::EventListLabel(int track) const { return TrackLabel(track) + " - EVENT LIST"; }

void CMidDoc::SetFrameTitle(CWnd& frame, const std::string& suffix) const {
    const std::string caption = suffix.empty() ? GetTitle() : GetTitle() + ": " + suffix;
    frame.GetWidget()->setWindowTitle(QString::fromStdString(caption));
}

void CMidDoc::RefreshFrameTitles() {
    for (CView* view : GetViews()) {
        if (CFrameWnd* frame = view->GetParentFrame()) {
            const std::string old = frame->GetWidget()->windowTitle().toStdString();
            const std::size_t colon = old.find(':');
            const std::string rest = colon == std::string::npos ? std::string() : old.substr(colon);
            frame->GetWidget()->setWindowTitle(QString::fromStdString(GetTitle() + rest));
        }
        view->Invalidate();
    }
}

CView* CMidDoc::FindView(int kind, int track) const {
    if (kind < 1 || kind > 4) return nullptr;
    for (CView* view : GetViews()) {
        if (MidiDocumentCalls().ViewKind(*view) == kind && MidiDocumentCalls().TrackViewTrack(*view) == track)
            return view;
    }
    return nullptr;
}

CView* CMidDoc::GetActiveMidiView() {
    CMidDoc* current = GetCurrent();
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* child = main != nullptr ? main->MDIGetActive() : nullptr;
    if (current == nullptr || child == nullptr) return nullptr;
    if (CView* active = child->GetActiveView(); active != nullptr && active->GetDocument() == current) return active;
    for (CView* view : child->GetViews()) {
        if (view->GetDocument() == current && MidiDocumentCalls().ViewKind(*view) != 0) return view;
    }
    return nullptr;
}

bool CMidDoc::OpenView(int kind, int track, CDocTemplate* pTemplate) {
    MakeCurrent();
    // A new track for the view is not made here: a missing track opens nothing.
    if (track != MidiView::kNoTrack && m_Song.GetTrack(track) == nullptr) return false;
    if (pTemplate == nullptr) pTemplate = TemplateOfKind(kind);
    if (pTemplate == nullptr) return false;
    CFrameWnd* frame = pTemplate->CreateNewFrame(this, nullptr);
    // The window's first view, as the document made them: the piano roll's
    // upper pane, which hands its track on to the pane that follows it (the
    // window's own child list may name the lower pane first).
    CView* view = nullptr;
    if (frame != nullptr) {
        for (CView* candidate : GetViews()) {
            if (candidate->GetParentFrame() == frame) {
                view = candidate;
                break;
            }
        }
    }
    if (view == nullptr) {
        ShowMessage(Message{"ERROR", "Can't create view\n" + GetTitle(), MsgIcon::Stop, MsgButtons::Ok});
        if (frame != nullptr) frame->DestroyWindow();
        return false;
    }
    pTemplate->InitialUpdateFrame(frame, this, true);
    if (kind == 3) {
        SetFrameTitle(*frame, "OVERVIEW");
    } else if (kind == 4) {
        SetFrameTitle(*frame, "KARAOKE VIEW");
        if (!m_bKaraokeBuilt) BuildKaraokeLines();
    } else {
        SetFrameTitle(*frame, kind == 2 ? EventListLabel(track) : TrackLabel(track));
    }
    if ((kind == 1 || kind == 2) && track != MidiView::kNoTrack) {
        MidiDocumentCalls().ShowTrack(*view, track, 20 * m_MeasureTable.GetMeasureLength(0));
    }
    UpdateFrameCounts();
    return true;
}

int CMidDoc::NextTrackWithNotes(int from) const {
    for (int track = std::max(from, 0); track < static_cast<int>(m_Song.m_tracks.size()); ++track) {
        std::int32_t low = 0;
        std::int32_t high = 0;
        if (m_Song.GetTrack(track) == nullptr) continue;
        m_Song.GetPitchRange(&low, &high, 0, kNoTime, track);
        if (low <= high) return track;
    }
    return from;
}

void CMidDoc::ShowTracksInViews(int firstTrack) {
    const std::int32_t ticks = 20 * m_MeasureTable.GetMeasureLength(0);
    int next = firstTrack;
    std::vector<QPointer<QWidget>> later;
    QPointer<QWidget> first;
    std::vector<CFrameWnd*> done;
    for (CView* view : GetViews()) {
        CFrameWnd* frame = view->GetParentFrame();
        const int kind = MidiDocumentCalls().ViewKind(*view);
        if (frame == nullptr || (kind != 1 && kind != 3)) continue;
        // A piano roll's window holds two panes: its first one takes the track.
        if (std::find(done.begin(), done.end(), frame) != done.end()) continue;
        done.push_back(frame);
        if (kind == 3) {
            SetFrameTitle(*frame, "OVERVIEW");
            continue;
        }
        const int track = NextTrackWithNotes(next);
        next = track + 1;
        MidiDocumentCalls().ShowTrack(*view, track, ticks);
        SetFrameTitle(*frame, TrackLabel(track));
        if (first.isNull()) {
            first = frame->GetWidget();
        } else {
            later.push_back(frame->GetWidget());
        }
    }
    if (first.isNull()) return;
    // The frames are shown after the document has opened: they are tiled
    // then, and the first piano roll goes to the top-left corner.
    After(0, [first, later] {
        for (const QPointer<QWidget>& widget : later) {
            auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromWidget(widget.data()));
            if (QMdiSubWindow* sub = child != nullptr ? child->GetSubWindow() : nullptr) sub->showMinimized();
        }
        auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromWidget(first.data()));
        QMdiSubWindow* sub = child != nullptr ? child->GetSubWindow() : nullptr;
        if (sub == nullptr || sub->mdiArea() == nullptr) return;
        sub->mdiArea()->tileSubWindows();
        sub->show();
        sub->move(0, 0);
    });
}

void CMidDoc::CloseAllFrames() {
    const std::vector<CFrameWnd*> frames = FramesOf(*this);
    if (frames.empty()) return;
    // The document outlives its own loop and closes with its last frame.
    const bool autoDelete = m_bAutoDelete;
    m_bAutoDelete = false;
    for (CFrameWnd* frame : frames) frame->DestroyWindow();
    m_bAutoDelete = autoDelete;
    if (GetViews().empty()) OnChangedViewList();  // may delete the document
}

}  // namespace lyr
