// The event list view's commands: closing, Synchronize, Paste and Select
// All into its track, the track's properties, previous and next track,
// Delete Track, the filter boxes and clicks on the form.

#include <QCheckBox>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDialogs.h"
#include "midi/sequencer/EventIterator.h"
#include "midi/views/eventlist/ElstView.h"
#include "midi/views/eventlist/MidListBox.h"
#include "midi/views/roll/MidView.h"
#include "midi/views/roll/RollCommandIds.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"

namespace lyr {

// Called once from the constructor, before the view needs to have a document, so the handlers look
// the document up each time they run. The update handlers only set the state of an item; the
// commands do their own checks of document and track.
void CElstView::MapElstCommands() {
    MapCommand(ID_FILE_CLOSE, [this] {
        // Closing goes to the frame around this view, not to the document.
        if (CFrameWnd* frame = GetParentFrame()) frame->GetWidget()->close();
    });
    MapCommand(kSynchronizeCommand, [this] { ToggleSynchronize(); });
    MapUpdate(kSynchronizeCommand, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(m_synchronize ? 1 : 0);
    });
    MapCommand(ID_EDIT_PASTE, [this] { PasteEvents(); });
    MapUpdate(ID_EDIT_PASTE, [](CCmdUI& ui) { ui.Enable(CMidDoc::ClipboardHasMidi()); });
    MapCommand(ID_EDIT_SELECT_ALL, [this] {
        if (CMidDoc* doc = GetMidDoc()) {
            const CWaitCursor wait;
            // The current track is both the first and the last of the range, which confines the
            // selection to it.
            doc->m_Song.SelectTracks(m_track, m_track, CTrackCursor::kAllObjects);
        }
    });
    MapUpdate(ID_EDIT_SELECT_ALL, [](CCmdUI& ui) { ui.Enable(true); });
    MapCommand(kTrackPropertiesCommand, [this] {
        CMidDoc* doc = GetMidDoc();
        if (doc && doc->m_Song.GetTrack(m_track)) doc->OnTrackProperties(m_track);
    });
    MapUpdate(kTrackPropertiesCommand, [this](CCmdUI& ui) {
        const CMidDoc* doc = GetMidDoc();
        // Besides an existing track, the item needs a dialog that can be shown for it.
        ui.Enable(doc && doc->m_Song.GetTrack(m_track) && MidiDialogCalls().HasDialog(MidiDialogKind::TrackProperties));
    });
    MapCommand(kNextTrackCommand, [this] { NextTrack(); });
    MapUpdate(kNextTrackCommand, [this](CCmdUI& ui) { ui.Enable(CanShowNextTrack()); });
    MapCommand(kPreviousTrackCommand, [this] { PreviousTrack(); });
    MapUpdate(kPreviousTrackCommand, [this](CCmdUI& ui) { ui.Enable(CanShowPreviousTrack()); });
    MapCommand(kDeleteTrackCommand, [this] { DeleteTrack(); });
    // Track 0 cannot be deleted from here, and there is nothing to delete while no track is shown.
    MapUpdate(kDeleteTrackCommand, [this](CCmdUI& ui) { ui.Enable(m_track != 0 && m_track != kNoTrack); });
}

void CElstView::ToggleSynchronize() {
    CMidDoc* doc = GetMidDoc();
    if (!doc) return;
    // Fixed before the loop, because the loop also visits this view and changes m_synchronize on
    // the way.
    const bool on = !m_synchronize;
    // One option for all the document's views.
    for (CView* view : doc->GetViews()) {
        if (auto* roll = dynamic_cast<CMidView*>(view)) roll->m_synchronize = on;
        if (auto* list = dynamic_cast<CElstView*>(view)) list->m_synchronize = on;
    }
    // Turning the option on lines the list up at once; turning it off leaves the rows where they
    // are.
    if (on) m_list->SyncTopRow(true);
}

void CElstView::PasteEvents() {
    CMidDoc* doc = GetMidDoc();
    if (!doc) return;
    const CWaitCursor wait;
    doc->PasteFromClipboard(m_track, CMidDoc::kNoTime, 0);
}

// Goes by index alone: in a song of four tracks the command is on for tracks 0 to 2 and off for 3.
// Which track comes next is left to NextTrack.
bool CElstView::CanShowNextTrack() const {
    const CMidDoc* doc = GetMidDoc();
    return doc && !m_allTracks && m_track != kNoTrack && m_track < doc->m_Song.CountTracks() - 1;
}

// Track 0 has nothing before it, so in a song of two tracks the command is on for track 1 only.
bool CElstView::CanShowPreviousTrack() const {
    const CMidDoc* doc = GetMidDoc();
    return doc && !m_allTracks && m_track != kNoTrack && doc->m_Song.CountTracks() >= 2 && m_track >= 1;
}

void CElstView::NextTrack() {
    CMidDoc* doc = GetMidDoc();
    if (!doc || m_allTracks || m_track == kNoTrack) return;
    int next = doc->m_Song.GetNextTrack(m_track);
    // When no later track is found, the search starts over at the first. If that is the track
    // already shown, or there is none, ShowTrack returns without refilling.
    if (next == kNoTrack) next = doc->m_Song.GetFirstTrack();
    ShowTrack(next);
}

void CElstView::PreviousTrack() {
    CMidDoc* doc = GetMidDoc();
    if (!doc || m_allTracks || m_track == kNoTrack) return;
    int previous = doc->m_Song.GetPrevTrack(m_track);
    // The same wrap in the other direction, ending at the last track.
    if (previous == kNoTrack) previous = doc->m_Song.GetLastTrack();
    ShowTrack(previous);
}

void CElstView::DeleteTrack() {
    // Uses the static routine of CMidView, so a deletion follows the same path from either kind of
    // view.
    if (CMidDoc* doc = GetMidDoc()) CMidView::DeleteShownTrack(*doc, m_track);
}

void CElstView::OnFormClick(bool control) {
    CMidDoc* doc = GetMidDoc();
    // With Ctrl held the document is not made current either; the click has no effect on the song.
    if (control || !doc) return;
    doc->MakeCurrent();
    doc->m_Song.CollapseSelection(true, nullptr);
}

void CElstView::OnFilterBox(Box box, bool checked) {
    // Box indexes this table, so its entries have to stay in the order of the enum.
    static constexpr std::array<std::uint32_t, kBoxes> kBits = {CMidListBox::kNotesOn, CMidListBox::kNotesOff,
                                                                CMidListBox::kControls, CMidListBox::kMeta,
                                                                CMidListBox::kSysEx};
    const std::uint32_t bits = kBits[static_cast<std::size_t>(box)];
    const std::uint32_t filter = m_list->Filter();
    // Only this box's bits change: checking adds them and unchecking masks them out, so the other
    // boxes keep their kinds listed.
    m_list->SetFilter(checked ? filter | bits : filter & ~bits);
    m_list->Refill();
}

}  // namespace lyr
