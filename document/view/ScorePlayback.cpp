// The score view's Playback commands. The view plays nothing itself: the
// score's linked MIDI document plays, pauses, stops and rewinds, and the
// view tells it which window follows the sounding notes and which score
// part is played. Without a link every call does nothing and the commands
// are disabled.

#include <QApplication>

#include <algorithm>

#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/ScoreCommandIds.h"
#include "document/view/EMFView.h"
#include "document/view/PlaybackFollow.h"
#include "document/view/ScorePlayback.h"
#include "document/view/ViewColours.h"
#include "document/view/ViewDialogs.h"
#include "model/elements/StaffScans.h"
#include "notation/edit/records/ChordLookups.h"
#include "platform/core/KeyState.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {
namespace {

// The document's score with its context selected; null without one.
CEMFEditScore* ScoreOf(const CEMFView& view) {
    CEMFDoc* doc = view.GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return nullptr;
    SetCurrentScore(doc->GetHeader());
    return doc->GetScore();
}

// A state of the linked MIDI document for an update handler; false without a score.
template <typename Ask>
bool LinkState(const CEMFView& view, Ask ask) {
    CEMFEditScore* score = ScoreOf(view);
    return score != nullptr && ask(MidiLink(), view.GetDocument()->GetHeader(), score->GetData());
}

}  // namespace

int CEMFView::PlayPause(int startFlag) {
    CEMFEditScore* score = ScoreOf(*this);
    if (score == nullptr) return 0;
    const ScoreHeader header = GetDocument()->GetHeader();
    const ScoreData data = score->GetData();
    MidiLinkHooks& link = MidiLink();
    score->ReleaseLevel(m_nRow, layout::kDepthPage);
    if (ControllersInWindow()) score->WriteBackControllers(0, 1);
    if (link.IsRunning(header, data)) {
        link.Play(header, data, 0);
        return 1;
    }
    // A score whose MIDI document cannot start leaves its frame as it is.
    if (!link.CanPlayPause(header, data)) return 0;
    if (IsImagePaneOfSplit()) {
        // The score pane plays; this pane goes with the split.
        CEMFView* notation = GetOtherPane();
        return notation != nullptr && notation != this ? notation->PlayPause(1) : 0;
    }
    if (m_nPaneCount == 2) {
        SetPlaybackFollowState(2);
        if (CSplitterWnd* splitter = GetParentSplitter()) splitter->DeleteRow(0);
    } else {
        SetPlaybackFollowState(1);
    }
    link.SetFollowWindow(header, data, this);
    score->m_nPackedPart = EmfCurPart(data, m_nRow);
    link.Play(header, data, startFlag);
    return 1;
}

void CEMFView::OnSpacePlayPause() {
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    const CWnd* active = main != nullptr ? main->MDIGetActive() : nullptr;
    PlayPause(active != nullptr && active == GetParentFrame() ? 1 : 0);
}

void CEMFView::OnRewind() {
    CEMFEditScore* score = ScoreOf(*this);
    if (score == nullptr) return;
    const ScoreData data = score->GetData();
    // Row 0 to the start of its score part; the view follows it there.
    EmfSeekPage(data, kEditRow, 0);
    EmfSeekSystem(data, kEditRow, 0);
    EmfSeekStaff(data, kEditRow, 0);
    OnUpdate(nullptr, 0, nullptr);
    MidiLink().Rewind(GetDocument()->GetHeader(), data);
}

void CEMFView::OnConsole(int which) {
    CEMFEditScore* score = ScoreOf(*this);
    if (score == nullptr) return;
    const ScoreHeader header = GetDocument()->GetHeader();
    const ScoreData data = score->GetData();
    MidiLinkHooks& link = MidiLink();
    if (IsKeyDown(kVkShiftKey) && IsKeyDown(kVkControlKey)) {
        QApplication::beep();
        link.Reinitialise(header, data);
        return;
    }
    link.SetFollowWindow(header, data, this);
    score->m_nPackedPart = EmfCurPart(data, m_nRow);
    link.ToggleConsole(header, data, which);
}

void CEMFView::OnSetPlayRange() {
    CEMFEditScore* score = ScoreOf(*this);
    if (score == nullptr) return;
    const ScoreHeader header = GetDocument()->GetHeader();
    const ScoreData data = score->GetData();
    MidiLinkHooks& link = MidiLink();
    // A selection gives the range, also when the dialog is then cancelled.
    const int selected = SelectedMeasureRange(*score, kEditRow);
    if (selected != 0) {
        m_nPlayFrom = selected & 0xFFFF;
        m_nPlayTo = (selected >> 16) & 0xFFFF;
    }
    CRowWalker walker;
    walker.Attach(score, kEditRow);
    const int last = std::max(walker.LastMeasureOfPart(-1), 1);
    // The dialog shows the measures as the score numbers them.
    PlayRangeChoice choice;
    choice.first = score->AddOffset(1);
    choice.last = score->AddOffset(last);
    choice.from = score->AddOffset(m_nPlayFrom);
    choice.to = score->AddOffset(m_nPlayTo);
    choice.wholeScore = choice.from < choice.first;
    choice.loop = link.IsLoopOn(header, data);
    if (!ViewDialogsSlot().Get()->PlayRange(choice)) return;
    if (choice.wholeScore) {
        m_nPlayFrom = 0;
        m_nPlayTo = 0;
    } else {
        m_nPlayFrom = score->SubOffset(choice.from);
        m_nPlayTo = score->SubOffset(choice.to);
    }
    link.SetPlayRange(header, data, m_nPlayFrom, m_nPlayTo);
    link.SetLoop(header, data, choice.loop);
}

void CEMFView::MapPlaybackCommands() {
    using namespace playcmd;
    MapCommand(kPlay, [this] { PlayPause(1); });
    MapUpdate(kPlay, [this](CCmdUI& ui) {
        const bool running = LinkState(*this, [](MidiLinkHooks& link, ScoreHeader h, ScoreData d) { return link.IsRunning(h, d); });
        ui.SetText(running ? kPauseText : kPlayText);
        ui.Enable(LinkState(*this, [](MidiLinkHooks& link, ScoreHeader h, ScoreData d) { return link.CanPlayPause(h, d); }));
    });
    MapCommand(kSpacePlayPause, [this] { OnSpacePlayPause(); });

    MapCommand(kStop, [this] {
        if (CEMFEditScore* score = ScoreOf(*this)) MidiLink().Stop(GetDocument()->GetHeader(), score->GetData());
    });
    MapUpdate(kStop, [this](CCmdUI& ui) {
        ui.Enable(LinkState(*this, [](MidiLinkHooks& link, ScoreHeader h, ScoreData d) { return link.IsBusy(h, d); }));
    });
    MapCommand(kRewind, [this] { OnRewind(); });
    MapUpdate(kRewind, [this](CCmdUI& ui) {
        ui.Enable(LinkState(*this, [](MidiLinkHooks& link, ScoreHeader h, ScoreData d) { return link.CanRewind(h, d); }));
    });

    for (const UINT id : {kConsole, kMiniConsole}) {
        const int which = id == kMiniConsole ? 1 : 0;
        MapCommand(id, [this, which] { OnConsole(which); });
        MapUpdate(id, [this, which](CCmdUI& ui) {
            ui.Enable(LinkState(*this, [](MidiLinkHooks& link, ScoreHeader h, ScoreData d) { return link.CanShowConsole(h, d); }));
            ui.SetCheck(LinkState(*this, [which](MidiLinkHooks& link, ScoreHeader h, ScoreData d) {
                            return link.IsConsoleShown(h, d, which);
                        })
                            ? 1
                            : 0);
        });
    }

    MapCommand(kSetPlayRange, [this] { OnSetPlayRange(); });
    MapUpdate(kSetPlayRange, [](CCmdUI& ui) { ui.Enable(ViewDialogsSlot().Get()->HasPlayRange()); });

    // The document renders the score again with the option; the view's
    // range then applies to the new rendering.
    MapCommand(scorecmd::kLockToTimeSignature, [this] {
        CEMFDoc* doc = GetDocument();
        if (doc == nullptr || doc->GetScore() == nullptr) return;
        doc->ToggleLockToTimeSignature();
        if (CEMFEditScore* score = ScoreOf(*this)) {
            MidiLink().SetPlayRange(doc->GetHeader(), score->GetData(), m_nPlayFrom, m_nPlayTo);
        }
    });

    MapCommand(kMidiDevices, [this] {
        if (CEMFEditScore* score = ScoreOf(*this)) MidiLink().ShowDevicesDialog(GetDocument()->GetHeader(), score->GetData());
    });
    MapUpdate(kMidiDevices, [this](CCmdUI& ui) {
        ui.Enable(LinkState(*this, [](MidiLinkHooks& link, ScoreHeader h, ScoreData d) { return link.CanChangeDevices(h, d); }));
    });
    MapCommand(kStepTimeRecord, [] { MidiLink().StepTimeRecord(); });
    MapUpdate(kStepTimeRecord, [this](CCmdUI& ui) {
        ui.Enable(LinkState(*this, [](MidiLinkHooks& link, ScoreHeader h, ScoreData d) { return link.GetDoc(h, d) != nullptr; }));
    });
}

}  // namespace lyr
