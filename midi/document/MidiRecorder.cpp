// The recorder's start, pause, resume and relocation, its target, and the
// step window.

#include "midi/document/MidiRecorder.h"

#include <algorithm>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDeviceTables.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/document/StepWindow.h"
#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiDocumentTiming.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/MidiView.h"
#include "platform/midi/MidiThru.h"
#include "platform/midi/TimerEntries.h"
#include "platform/ui/View.h"

namespace lyr {

namespace {

constexpr std::int32_t kNotSet = MidiPlayerHost::kNotSet;
constexpr int kDrumChannelSlot = 10;

// Null when no view is active or when the active one is not a MidiView.
MidiView* DocumentActiveView() { return dynamic_cast<MidiView*>(CMidDoc::GetActiveMidiView()); }

}  // namespace

CMidiRecorder::CMidiRecorder(CMidDoc& document, CMidiPlayer& player)
    : m_activeView(&DocumentActiveView), m_document(document), m_player(player) {
    m_bMetronome = true;
}

std::uint32_t CMidiRecorder::InputMask() const { return GetMidiDeviceTables().inputMask; }

CMidiRecorder::~CMidiRecorder() {
    if (m_pInput) {
        // The module records into this buffer, so it is stopped before the buffer is freed.
        StopRecord();
        FreeCircularBuffer(m_pInput);
    }
    if (m_bStepWindow) StepWindowCalls().Destroy();
}

// Makes the active view's track the single target, in entry 0. It fails when there is no view, or
// when the view shows all tracks or none.
bool CMidiRecorder::SelectTargetTrack() {
    MidiView* view = m_activeView ? m_activeView() : nullptr;
    if (!view || view->m_allTracks || view->m_track == MidiView::kNoTrack) return false;
    m_targets.fill(Target{});
    const int track = view->m_track;
    CMidiTrack* object = m_document.m_Song.GetTrack(track);
    if (!object) return false;
    // The virtual drum kit records into the view's channel 10.
    if (MidiDocumentCalls().IsDrumKeyMapActive(m_document)) view->m_channelSlot = kDrumChannelSlot;
    // The view counts channels from 1 and the targets from 0, so channel 10 is slot 9. Anything
    // outside 0 to 15 falls back to slot 0.
    int slot = view->m_channelSlot - 1;
    if (slot < 0 || slot > 15) slot = 0;
    // The module plays thru input on the track's channel.
    MidiMessage(0x97000000u | static_cast<std::uint32_t>(object->m_awRoutes[static_cast<std::size_t>(slot)] & 0xFFF) << 12,
                0);
    m_targets[0] = Target{track, object->m_objects.Tail(), view, slot, object};
    return true;
}

bool CMidiRecorder::TargetsView(const MidiView* view) const {
    // Without this check null would match the unused targets, whose view is null.
    if (view == nullptr) return false;
    if (m_pView == view) return true;
    return std::any_of(m_targets.begin(), m_targets.end(), [view](const Target& target) { return target.view == view; });
}

void CMidiRecorder::Start(int startValue, int periodValue) {
    StartIn(nullptr, startValue, periodValue, m_bSynchroStart);
}

// The view given wins, then the active one, then the one used last. Nothing starts when no input
// is enabled or the view's drawing is suspended.
void CMidiRecorder::StartIn(MidiView* view, int startValue, int periodValue, bool synchro) {
    if (!view) view = m_activeView ? m_activeView() : m_pView;
    if (!view) view = m_pView;
    if (InputMask() == 0 || (view && view->m_drawingSuspended)) return;
    m_document.MakeCurrent();

    m_heldNotes.fill(0);
    m_nHeldCount = 0;
    m_pView = view;
    m_pSong = &m_document.m_Song;
    m_nStartValue = startValue;
    m_nPeriodValue = periodValue;
    m_nPosition = m_bStepMode ? 0 : -1;
    SelectTargetTrack();

    // Where recording starts, and the count-in before it.
    std::int32_t p = m_document.m_nCurTime;
    // The take starts at the current time, else at the start of the play range, else at 0.
    if (p == kNotSet) p = m_document.m_nRangeStart;
    if (p == kNotSet) p = 0;
    m_nStartTick = p;
    const CMeasureTable& measures = m_document.m_MeasureTable;
    int m = std::max(measures.FindMeasure(p, 0), 0);
    m_nPlayOffset = 0;
    std::int32_t s = p;
    const int leadIn = CMidiPlayer::s_leadInMeasures;
    // Resume calls this with m_bPaused still set, so a resumed take gets no count-in; the flag is
    // cleared only after StartRecord.
    if (leadIn > 0 && !m_bPaused) {
        m -= leadIn;
        if (m < 0) {
            // A count-in that reaches before the song gets negative time, measured in lengths of
            // the first measure. Starting in measure 0 with two measures of 1920 ticks, s is -3840
            // and the offset 3840, so the module starts at 0 and the song's own start lies at
            // 3840.
            s = static_cast<std::int32_t>(measures.GetCount() > 0 ? measures.GetMeasureLength(0) : 384) * m;
            m_nPlayOffset = -s;
            m = 0;
        } else {
            s = measures.GetMeasureStart(m);
        }
    }
    m_measure = m < measures.GetCount() ? measures.GetMeasure(m) : CMeasureEvent(0, 384, 192, 4, 2);

    // The take's notes are drawn with the document's track brushes.
    if (!m_bGdiTaken) m_document.AcquireTrackGdi(false);
    m_bGdiTaken = true;
    BeginMidiUndoGroup(nullptr, 0);
    m_pInput = AllocCircularBuffer(kInputCapacity);

    // The song plays while the user records: the player primed in record
    // mode, the module's recording starts its clock.
    if (m_player.IsPlaying()) {
        // A paused player: stopping it forgets the play cursor, where the take goes on.
        m_player.Stop(false);
        m_document.m_nCurTime = p;
    }
    m_player.m_wMetronomeFlags = static_cast<std::uint16_t>(
        m_bMetronome ? (m_bPrimaryBeat ? CMidiPlayer::kPrimaryBeatFlag : 0) |
                           (m_bSecondaryBeat ? CMidiPlayer::kSecondaryBeatFlag : 0)
                     : 0);
    m_player.Start(m_pSong, m_document.FirstMeasureRate(), 1, true, true);
    // At least 1, because the rate divides the period below.
    const std::uint16_t rate = m_player.m_bExternalTimer ? 1000 : std::max<std::uint16_t>(m_measure.m_wTimerRate, 1);
    SetTicksPerSecond(rate);
    // A period value of 50 stays 50 at rate 1000 and becomes 100 at rate 500. Step mode passes 0.
    const std::uint32_t tickPeriod = m_bStepMode ? 0u : static_cast<std::uint32_t>(periodValue) * 1000u / rate;
    if (MidiThru* thru = InstalledMidiThru()) {
        // The open thru inputs are remembered before they are closed, so that ReopenThru can
        // restore them after the take.
        m_dwThruMask = thru->OpenMask();
        thru->CloseThruInputs();
    }
    // The range end moves with the count-in offset, as the start does; an unset end must stay
    // exactly kNotSet.
    const std::int32_t end = m_document.m_nRangeEnd == kNotSet ? kNotSet : m_document.m_nRangeEnd + m_nPlayOffset;
    const bool drumKit = MidiDocumentCalls().IsDrumKeyMapActive(m_document);
    // With an external timer the synchro start is off, and with the virtual drum kit on no input
    // device is passed.
    StartRecord(tickPeriod, nullptr, m_pInput, s + m_nPlayOffset, end, m_player.m_bExternalTimer ? 0 : synchro,
                drumKit ? 0 : InputMask());
    m_bPaused = false;
    if (!m_document.m_bSuspendUpdates) m_document.NotifyTransport(0, 12, 0);
}

void CMidiRecorder::Pause() {
    // Saved around Stop, so that Resume goes on in the same view.
    MidiView* view = m_pView;
    Stop(true);
    m_pView = view;
    m_bPaused = true;
    if (!m_document.m_bSuspendUpdates) m_document.NotifyTransport(0, 12, 0);
}

void CMidiRecorder::Resume() {
    StartIn(m_pView, m_nStartValue, m_nPeriodValue, false);
    m_bPaused = false;
    if (!m_document.m_bSuspendUpdates) m_document.NotifyTransport(0, 12, 0);
}

void CMidiRecorder::Locate(std::int32_t tick) {
    // A running step take only moves its position, snapped to the grid. Otherwise the take is
    // stopped and started again at the new tick, unless that lies outside the play range.
    if (m_pInput && !m_bPaused && m_bStepMode) {
        m_nPosition = Snapped(tick);
        ShowPosition();
        return;
    }
    if ((m_document.m_nRangeStart != kNotSet && tick < m_document.m_nRangeStart) ||
        (m_document.m_nRangeEnd != kNotSet && tick > m_document.m_nRangeEnd))
        return;
    MidiView* view = m_pView;
    Stop(false);
    m_document.m_nCurTime = tick;
    StartIn(view, m_nStartValue, m_nPeriodValue, false);
}

bool CMidiRecorder::RecordsInto(int track, int slot) const {
    return std::any_of(m_targets.begin(), m_targets.end(), [&](const Target& target) {
        return target.track != kNoTarget && target.track == track && target.channel == slot;
    });
}

void CMidiRecorder::MoveStepPosition(std::int32_t tick) {
    // Taken as given, without the snapping that Locate applies.
    m_nPosition = tick;
    ShowPosition();
}

void CMidiRecorder::SetStepFraction(int numerator, int denominator) {
    m_nStepNumerator = numerator;
    m_nStepDenominator = denominator;
    UpdateStepWindow(m_nPosition, StepLength(), m_nHeldCount);
}

// Drops the views that are no longer among the document's. The stored pointers are only compared,
// never followed, since their views may be gone. The target keeps its track, so only the display
// is lost.
void CMidiRecorder::ViewsChanged() {
    const auto open = [this](const MidiView* view) {
        for (CView* shown : m_document.GetViews())
            if (dynamic_cast<MidiView*>(shown) == view) return true;
        return false;
    };
    if (m_pView && !open(m_pView)) m_pView = nullptr;
    for (Target& target : m_targets)
        if (target.view && !open(target.view)) target.view = nullptr;
}

void CMidiRecorder::ResetInput() {
    if (m_pInput) {
        StopRecord();
        FreeCircularBuffer(m_pInput);
        // A null buffer is how Locate and StepNoteUndone tell that no take is running.
        m_pInput = nullptr;
        ReopenThru();
    }
}

void CMidiRecorder::ReopenThru() {
    if (MidiThru* thru = InstalledMidiThru(); thru && m_dwThruMask) thru->OpenThruInputs(m_dwThruMask);
    // Cleared, so that a second call does not open the inputs again.
    m_dwThruMask = 0;
}

std::int32_t CMidiRecorder::StepLength() const {
    const int denominator = m_nStepDenominator > 0 ? m_nStepDenominator : 4;
    // Multiplied before dividing to keep the precision: with 1920 ticks to the whole note, 1/16
    // gives 120 and 1/12 gives 160.
    return m_document.m_timeBase.wholeNoteTicks * m_nStepNumerator / denominator;
}

std::int32_t CMidiRecorder::Snapped(std::int32_t tick) const {
    const std::int32_t snap = m_document.m_nSnap;
    if (!m_document.m_bSnap || snap == 0) return tick;
    // Rounds to the nearest multiple, halves upwards: with a snap of 120, tick 170 gives 120 and
    // tick 180 gives 240.
    return snap * ((snap / 2 + tick) / snap);
}

void CMidiRecorder::ShowPosition() {
    // Only the first target's view follows the position, and it may have been dropped by
    // ViewsChanged.
    if (m_targets[0].view) m_targets[0].view->SetPosition(m_nPosition);
    UpdateStepWindow(m_nPosition, StepLength(), m_nHeldCount);
}

// The step window.

void CMidiRecorder::SetStepMode(bool on) {
    if (on == m_bStepMode) return;
    m_bStepMode = on;
    StepWindowSeam& window = StepWindowCalls();
    if (on) {
        // Step mode is already on here, so it works without its window when that is disabled or
        // cannot be created.
        if (!window.Enabled()) return;
        if (m_bStepWindow) window.Destroy();
        SIZE size{};
        m_bStepWindow = window.Create(size);
        if (!m_bStepWindow) return;
        RECT console{};
        RECT client{};
        const bool hasConsole = window.ConsoleRect(console);
        const bool hasClient = window.MainClientRect(client);
        // A missing console or main window is passed as null, never as an empty rectangle.
        window.Place(PlaceStepWindow(size, hasConsole ? &console : nullptr, hasClient ? &client : nullptr,
                                     window.WorkArea()));
    } else if (m_bStepWindow) {
        // Cleared before the window goes, so that no further key or position is sent to it.
        m_bStepWindow = false;
        if (window.Destroy()) window.Disable();
    }
}

void CMidiRecorder::UpdateStepWindow(int first, int second, int third) {
    if (m_bStepWindow) StepWindowCalls().ShowKey(first, second, third);
}

bool CMidiRecorder::HasStepTarget() const { return m_bStepWindow; }

void CMidiRecorder::SendToStepTarget(std::uint32_t message, std::uint32_t code) {
    if (m_bStepWindow) StepWindowCalls().TakeInput(message, code);
}

void CMidiRecorder::StepNoteUndone(std::int32_t tick) {
    // Only a running step take goes back to the tick of the undone note; a paused one keeps its
    // position.
    if (!m_pInput || m_bPaused || !m_bStepMode) return;
    m_nPosition = tick;
    ShowPosition();
}

}  // namespace lyr
