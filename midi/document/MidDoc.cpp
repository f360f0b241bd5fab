// The MIDI document: construction, the current document, and the
// sequencer's hooks.

#include "midi/document/MidDoc.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

#include "midi/document/MidDocLinked.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/document/MidiDeviceTables.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/document/ScoreFollowing.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/sequencer/EventIterator.h"
#include "midi/sequencer/MidiDocumentTiming.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/sequencer/SnapGrid.h"
#include "midi/sequencer/items/MidItemList.h"
#include "midi/sequencer/items/MidiView.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/View.h"
#include "platform/midi/MidiThru.h"
#include "platform/midi/TimerEntries.h"

namespace lyr {
namespace {

// The document whose MakeCurrent ran last, not owned here. Destroying any document leaves this
// null, even if another was current before, until some document calls MakeCurrent again.
CMidDoc* g_pCurrent = nullptr;

}  // namespace

HookSlot<MidiDocumentSeams>& MidiDocumentSeamSlot() {
    // Declared before the slot that points to it, so it is built first and destroyed last.
    static MidiDocumentSeams silent;
    static HookSlot<MidiDocumentSeams> slot(&silent);
    return slot;
}

CMidDoc::CMidDoc() : m_pLinked(std::make_unique<MidDocLinked>(*this)) {
    // Makes this document current early, so that code called during construction finds it. The
    // transport doesn't exist yet, so MIDI thru is not set on this pass; the second call at the
    // end does that.
    MakeCurrent();
    m_Song.Clear();
    m_Song.m_pDocument = this;
    // The channel-entry template: no program chosen yet.
    for (MidiChannelEntry& entry : m_Channels) entry.program = 255;
    m_timeBase.keepLinkedNotes = DefaultKeepLinkedNotes();
    // The device tables are loaded before the transport, which is built with their output mask.
    LoadMidiDeviceTables();
    SendOutputVolumes();
    m_pTransport = std::make_unique<MidiTransport>(*this, nullptr, GetMidiDeviceTables().outputMask);
    MapCommand(kPlayPauseCommand, [this] { m_pTransport->OnPlayPause(); });
    MapCommand(kRewindCommand, [this] { m_pTransport->Rewind(); });
    MapMidiCommands();
    MakeCurrent();
}

CMidDoc::~CMidDoc() {
    // The teardown below may go through the process-wide hooks, so they must point at this
    // document and not at another open one.
    MakeCurrent();
    // The module must not go on reading a buffer the player frees.
    if (m_pTransport->Player().IsPlaying()) m_pTransport->Player().Stop(false);
    m_pTransport->Recorder().ResetInput();
    m_Song.Clear();
    m_MeasureTable.Free();
    // Cleared after the song and the measure table are emptied, so that code they call can still
    // find the document.
    g_pCurrent = nullptr;
    // The link table must drop its pointer before m_pLinked is destroyed along with the members.
    MidiLink_Forget(m_pLinked.get());
    // The hooks are removed only while they are still this document's own, so a set installed by
    // someone else stays.
    if (MidiSequencerSlot().Installed() == this) SetMidiSequencerHooks(nullptr);
}

CMidDoc* CMidDoc::GetCurrent() { return g_pCurrent; }

LinkedMidiDoc& CMidDoc::Linked() { return *m_pLinked; }

// Gives null for a null pointer and for a linked document that is not a MidDocLinked.
CMidDoc* CMidDoc::FromLinked(LinkedMidiDoc* linked) {
    auto* face = dynamic_cast<MidDocLinked*>(linked);
    return face ? &face->Document() : nullptr;
}

// Points the process-wide current document, the link table and the sequencer hooks here together;
// they must not refer to different documents. The transport is tested because the constructor
// calls this before creating it.
void CMidDoc::MakeCurrent() {
    g_pCurrent = this;
    MidiLink_SetCurrent(m_pLinked.get());
    SetMidiSequencerHooks(this);
    // MIDI thru echoes into the current document's channel and outputs.
    if (MidiThru* thru = InstalledMidiThru(); thru && m_pTransport)
        thru->SetThruTarget(m_nThruChannel, m_pTransport->Player().m_dwOutputMask);
}

// Becomes current before any handler runs, since handlers may work through the current document.
bool CMidDoc::OnCmdMsg(UINT nID, CmdCode code, CCmdUI* pCmdUI) {
    MakeCurrent();
    // Without piano rolls a new window is the framework's: another frame of the template.
    if (nID == ID_WINDOW_NEW && !MidiDocumentCalls().HasView(kPianoRollView)) return false;
    return CDocument::OnCmdMsg(nID, code, pCmdUI);
}

void CMidDoc::SetSongLength(std::int32_t tick, bool updateMeasures, bool notify) {
    SetMidiSongLength(tick, updateMeasures, notify, nullptr);
}

void CMidDoc::GetTimeRange(std::int32_t& start, std::int32_t& end) {
    start = m_nSelStart;
    end = m_nSelEnd;
}

// The selection, kept apart from the play range below. Both pairs are stored as given, without
// ordering or clamping.
void CMidDoc::SetTimeRange(std::int32_t start, std::int32_t end) {
    m_nSelStart = start;
    m_nSelEnd = end;
}

void CMidDoc::GetPlayRange(std::int32_t& start, std::int32_t& end) {
    start = m_nRangeStart;
    end = m_nRangeEnd;
}

void CMidDoc::SetPlayRange(std::int32_t start, std::int32_t end) {
    m_nRangeStart = start;
    m_nRangeEnd = end;
}

void CMidDoc::UpdateViews(int hint, MidiView* source, const MidiHint& update) {
    // The broadcast leaves the sending view out; an edit of events made in
    // it is handed back to it, so that it repaints what changed as well. A
    // selection it made is its own state already: it is only repainted.
    CView* sender = dynamic_cast<CView*>(source);
    UpdateViews(sender, hint, update);
    const std::vector<CView*>& views = GetViews();
    // Nothing is handed back when the source is no CView, when updates are suspended, or when the
    // sender is not among the document's views. The list is searched by pointer, before the sender
    // is used.
    if (!sender || m_bSuspendUpdates || std::find(views.begin(), views.end(), sender) == views.end()) return;
    if (hint == kHintEventChanged || hint == kHintEventMoved || hint == kHintEventRemoved || hint == kHintEventInserted) {
        // Lives on the stack, so a view may use it only during the call.
        CMidiHintObject object(update);
        sender->OnUpdate(sender, hint, &object);
    } else if (hint == kHintSelection || hint == kHintTrackSelected) {
        sender->Invalidate(false);
    }
}

// An overview or a busy view answers like a null one: no track.
int CMidDoc::ViewTrack(MidiView* view) {
    if (view == nullptr || view->m_overview || view->m_busy) return MidiView::kNoTrack;
    return view->m_track;
}

void CMidDoc::ReleaseViewItem(MidiViewItem* item) { ReleaseItemFromView(item); }

// The lyr:: prefix is needed because the member hides the free function of the same name.
// SnapToGrid gives the same result as this one.
std::int32_t CMidDoc::SnapToMeasureGrid(std::int32_t tick) { return lyr::SnapToMeasureGrid(*this, tick); }
std::int32_t CMidDoc::SnapToGrid(std::int32_t tick) { return lyr::SnapToMeasureGrid(*this, tick); }
std::int32_t CMidDoc::SnapToGridUp(std::int32_t tick) { return lyr::SnapUpToMeasureGrid(*this, tick); }

void CMidDoc::BeginUndoGroup(std::uint16_t flags) { BeginMidiUndoGroup(nullptr, flags); }

void CMidDoc::EndUndoGroup(std::uint16_t flags) { EndMidiUndoGroup(nullptr, flags); }

void CMidDoc::SongSelectRange(std::int32_t start, std::int32_t end) {
    m_Song.SelectRange(start, end, nullptr, CTrackCursor::kAllObjects);
}

int CMidDoc::DeleteTrack(int number, int notify, int undo) { return m_Song.DeleteTrack(number, notify != 0, undo != 0); }

// Ask for the list only when an edit is about to be recorded: handing it out empties the redo
// list, whose steps would no longer fit the changed song. With undo off the result is null and the
// redo list is left alone.
CMidUndoList* CMidDoc::DocumentUndoList() {
    if (!m_bUndoOn) return nullptr;
    m_Song.m_redoList.Clear();
    return &m_Song.m_undoList;
}

// Clears the current time and the play range but not the selection. The time base must already be
// the new song's, as the snap is a sixteenth of its whole note: 1920 ticks give 120.
void CMidDoc::ResetForNewSong() {
    m_nCurTime = m_nRangeStart = m_nRangeEnd = kNoTime;
    m_nSnap = m_timeBase.wholeNoteTicks / 16;
}

std::uint32_t CMidDoc::OutputDeviceMask() {
    const MidiDeviceTables& tables = GetMidiDeviceTables();
    // One bit per existing output. Shifting a 32-bit value by 32 is undefined, so 32 or more
    // outputs take the full mask directly. With three outputs this is (1 << 3) - 1 = 7, and an
    // output mask of 13 becomes 13 & 7 = 5.
    const std::uint32_t slots = tables.outputs.size() >= 32 ? 0xFFFFFFFFu : (1u << tables.outputs.size()) - 1;
    return tables.outputMask & slots;
}

void CMidDoc::TimerMidiMessage(std::uint32_t message, std::uint32_t argument) { MidiMessage(message, argument); }

// Returns a copy, with a default entry for a key out of range. ChannelEntry below gives the live
// entry instead, or null.
MidiChannelEntry CMidDoc::GetChannelEntry(std::uint16_t channelKey) {
    return channelKey < kChannelKeys ? m_Channels[channelKey] : MidiChannelEntry{};
}

MidiChannelEntry* CMidDoc::ChannelEntry(int key) {
    return key >= 0 && key < kChannelKeys ? &m_Channels[static_cast<std::size_t>(key)] : nullptr;
}

void CMidDoc::NotifyTransport(int code, int kind, std::int32_t value) {
    MidiDocumentCalls().NotifyTransport(code, kind, value);
}

// The song is synced first, so that the console and the returned rate reflect the given tick.
std::uint16_t CMidDoc::SyncTempoAndMeter(std::int32_t tick) {
    m_Song.SyncTempoAndMeter(tick, 0, 0, 0);
    RefreshConsoleTempo();
    return m_timeBase.curTicksPerSecond;
}

void CMidDoc::FollowStopped() { PostFollowStop(m_pTransport->m_nLastFollow); }

void CMidDoc::PostFollowStop(std::int32_t lastFollow) {
    PostToFollowWindow(kFollowEnd, 0, lastFollow);
}

void CMidDoc::After(int milliseconds, std::function<void()> call) {
    // Without an application there is no event loop to fire a timer, so the call runs at once,
    // before After returns, and the delay is ignored.
    if (!QCoreApplication::instance()) {
        call();
        return;
    }
    QTimer::singleShot(milliseconds, QCoreApplication::instance(), std::move(call));
}

void CMidDoc::PositionHint(std::int32_t tick) {
    MidiHint hint;
    hint.tickFrom = hint.tickTo = tick;
    // Uses the overload that takes the sender first, so the solo view is left out and nothing is
    // handed back to it. Without a solo view the sender is null and no view is left out.
    UpdateViews(dynamic_cast<CView*>(m_pTransport->SoloView()), MidiTransport::kPositionHint, hint);
}

int CMidDoc::SoloTrack() {
    // May be asked through the hooks while the constructor is still running, before the transport
    // exists.
    const MidiView* solo = m_pTransport ? m_pTransport->SoloView() : nullptr;
    return solo && solo->m_track != MidiView::kNoTrack ? solo->m_track : -1;
}

void CMidDoc::ShowPlaybackConsole(int kind, bool show, bool visible, bool convert) {
    MidiDocumentCalls().ShowPlaybackConsole(kind, show, visible, convert);
}

// An unlinked document answers false without asking the score.
bool CMidDoc::PlayPauseLinkedScore() { return m_bLinked && MidiDocumentCalls().PlayPauseScore(*this); }

void CMidDoc::RefreshConsolePosition() { MidiDocumentCalls().RefreshConsolePosition(); }

void CMidDoc::RefreshConsoleTempo() { MidiDocumentCalls().RefreshConsoleTempo(); }

void CMidDoc::ConsoleUpdateRows(int key, int firstColumn, int lastColumn) {
    MidiDocumentCalls().ConsoleUpdateRows(key, firstColumn, lastColumn);
}

}  // namespace lyr
