// The score view's answers to the player of the linked MIDI document while
// a score plays: the sounding notes and chords marked and kept in view, and
// the end of the marks. The link counts the messages it has posted and holds
// the player back while too many wait, so every message is answered exactly
// once, also when it marks nothing.

#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/view/EMFView.h"
#include "document/view/PlaybackFollow.h"
#include "midi/document/ScoreFollowing.h"
#include "platform/ui/SplitterWnd.h"

namespace lyr {
namespace {

// Answers the message to the link when the handler is left, whichever way.
class FollowAnswer {
public:
    FollowAnswer(CEMFView& view, UINT message) : m_view(view), m_message(message) {}
    FollowAnswer(const FollowAnswer&) = delete;
    FollowAnswer& operator=(const FollowAnswer&) = delete;
    ~FollowAnswer() {
        if (!m_answer) return;
        CEMFDoc* doc = m_view.GetDocument();
        if (doc == nullptr || doc->GetScore() == nullptr) return;
        SetCurrentScore(doc->GetHeader());
        MidiLink().AckPlayerMessage(doc->GetHeader(), doc->GetScore()->GetData(), m_message);
    }
    // The message went on to another pane, which answers it.
    void HandedOn() { m_answer = false; }

private:
    CEMFView& m_view;
    UINT m_message;
    bool m_answer = true;
};

int OffsetOf(WPARAM wParam) { return static_cast<int>(wParam & 0xFFFF); }
unsigned PackedOf(LPARAM lParam) { return static_cast<unsigned>(static_cast<std::uint32_t>(lParam)); }

// A message that marks (show) or releases its item, answered.
LRESULT MarkAndAnswer(CEMFView& view, UINT message, WPARAM wParam, LPARAM lParam, bool show) {
    FollowAnswer answer(view, message);
    view.MarkPlayedItem(OffsetOf(wParam), PackedOf(lParam), show);
    return 0;
}

}  // namespace

void CEMFView::MapFollowMessages() {
    MapMessage(kFollowShow, [this](WPARAM wParam, LPARAM lParam) { return OnFollowShow(wParam, lParam); });
    MapMessage(kFollowRelease, [this](WPARAM wParam, LPARAM lParam) { return OnFollowRelease(wParam, lParam); });
    MapMessage(kFollowShowNext, [this](WPARAM wParam, LPARAM lParam) { return OnFollowShowNext(wParam, lParam); });
    MapMessage(kFollowReleaseNext, [this](WPARAM wParam, LPARAM lParam) { return OnFollowReleaseNext(wParam, lParam); });
    MapMessage(kFollowShowLast, [this](WPARAM wParam, LPARAM lParam) { return OnFollowShowLast(wParam, lParam); });
    MapMessage(kFollowEnd, [this](WPARAM wParam, LPARAM lParam) { return OnEndPlayMarks(wParam, lParam); });
}

LRESULT CEMFView::OnFollowShow(WPARAM wParam, LPARAM lParam) {
    FollowAnswer answer(*this, kFollowShow);
    // The image pane of a split shows no notation: the score pane follows.
    if (IsImagePaneOfSplit()) {
        CEMFView* score = GetOtherPane();
        if (score != nullptr && score != this) {
            answer.HandedOn();
            return score->SendMessage(kFollowShow, wParam, lParam);
        }
        return 0;
    }
    // The first message of a playback: what the end of it puts back.
    CSplitterWnd* splitter = GetParentSplitter();
    if (splitter != nullptr && splitter->GetRowCount() == 2) {
        SetPlaybackFollowState(2);
        splitter->RecalcLayout();
    } else if (PlaybackFollowState() == 0) {
        SetPlaybackFollowState(1);
    }
    MarkPlayedItem(OffsetOf(wParam), PackedOf(lParam), true);
    return 0;
}

LRESULT CEMFView::OnFollowRelease(WPARAM wParam, LPARAM lParam) {
    return MarkAndAnswer(*this, kFollowRelease, wParam, lParam, false);
}

LRESULT CEMFView::OnFollowShowNext(WPARAM wParam, LPARAM lParam) {
    return MarkAndAnswer(*this, kFollowShowNext, wParam, lParam, true);
}

LRESULT CEMFView::OnFollowReleaseNext(WPARAM wParam, LPARAM lParam) {
    return MarkAndAnswer(*this, kFollowReleaseNext, wParam, lParam, false);
}

LRESULT CEMFView::OnFollowShowLast(WPARAM wParam, LPARAM lParam) {
    return MarkAndAnswer(*this, kFollowShowLast, wParam, lParam, true);
}

LRESULT CEMFView::OnEndPlayMarks(WPARAM, LPARAM) {
    FollowAnswer answer(*this, kFollowEnd);
    EndPlayMarks();
    return 0;
}

}  // namespace lyr
