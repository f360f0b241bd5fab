// The MIDI document's views: hints, closing the frames of deleted tracks,
// and the document's life with its views.

#include <algorithm>
#include <vector>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/sequencer/MidiPlayer.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/View.h"

namespace lyr {

int CMidDoc::UpdateViews(CView* sender, int code, const MidiHint& hint) {
    MakeCurrent();
    bool closedViews = false;
    // A deleted track takes its views along; a shrunk track table those of
    // the tracks past its end.
    if ((code == kHintTrackDeleted && !m_bClosingTrackViews) || code == kHintTrackCountShrank) {
        const int slots = static_cast<int>(m_Song.m_tracks.size());
        std::vector<CFrameWnd*> frames;
        for (CView* view : GetViews()) {
            const int track = MidiDocumentCalls().TrackViewTrack(*view);
            if (track == 127) continue;
            const bool closes = code == kHintTrackDeleted ? track == hint.track : track >= slots;
            CFrameWnd* frame = view->GetParentFrame();
            if (closes && frame && std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
        }
        // The document must outlive its own loop: it closes (when that was
        // its last view) only at the end.
        const bool autoDelete = m_bAutoDelete;
        m_bAutoDelete = false;
        for (CFrameWnd* frame : frames) frame->DestroyWindow();
        m_bAutoDelete = autoDelete;
        closedViews = !frames.empty();
    }
    // Tracks or objects came or went: the player walks the song anew.
    switch (code) {
        case kHintTrackCountShrank:
        case kHintSongLength:
        case kHintEventMoved:
        case kHintEventRemoved:
        case kHintEventInserted:
        case kHintTrackDeleted:
        case kHintTrackAdded:
        case kHintRangeShifted:
            if (m_pTransport) m_pTransport->Player().SongChanged();
            break;
        default: break;
    }
    if (code == kHintClosingTrackViews) m_bClosingTrackViews = true;
    if (code == kHintTrackCountShrank) m_bClosingTrackViews = false;

    // Edits on the MIDI side part a linked document from its score's rendering.
    const bool carriesObject = !hint.objects.empty();
    if (m_bLinked && m_nRenderDepth == 0 && code > kHintSongLength && code != kHintSelection &&
        code != kHintTrackRenamed && code != kHintSelectionRange && carriesObject)
        m_bInSync = false;

    const int result = m_bSuspendUpdates ? 1 : 0;
    if (!m_bSuspendUpdates) {
        CMidiHintObject object(hint);
        UpdateAllViews(sender, code, &object);
    }
    if (closedViews && GetViews().empty()) OnChangedViewList();  // may delete the document
    return result;
}

void CMidDoc::OnChangedViewList() {
    RecorderViewsChanged();
    // A document that renders a score lives on without views.
    if (m_bLinked || !GetViews().empty() || !m_bAutoDelete) {
        UpdateFrameCounts();
        return;
    }
    CDocument::OnChangedViewList();
}

bool CMidDoc::KeepOpenThrough(const std::function<void()>& edit) {
    const bool autoDelete = m_bAutoDelete;
    m_bAutoDelete = false;
    edit();
    if (GetViews().empty()) {
        const int first = m_Song.GetFirstTrack();
        OpenView(kPianoRollView, first != 0 ? first : m_Song.GetNextTrack(0));
    }
    m_bAutoDelete = autoDelete;
    if (!GetViews().empty()) return true;
    const bool closes = !m_bLinked && m_bAutoDelete;
    OnChangedViewList();  // deletes the document when it closes
    return !closes;
}

bool CMidDoc::CanCloseFrame(CFrameWnd* pFrame) {
    if (!m_bAutoDelete) return true;
    return CDocument::CanCloseFrame(pFrame);
}

}  // namespace lyr
