// The MIDI document's edit commands on the song's selection, its snap grid
// and the display formats.

#include <algorithm>
#include <array>
#include <vector>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/document/MidiDialogs.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiTimeText.h"
#include "midi/sequencer/items/MidiView.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/View.h"

namespace lyr {
namespace {

// Carries out the edit commands on the song: copy, undo and redo, selection by time, kind and
// voice, and a new program change. Undo, redo and the program change make the document current
// first and set its modified flag only after something was done. The snap grid is kept in the
// document, while the two display formats are shared by the whole process.
constexpr int kHintFormats = 8;
// Bits 0 to 16 set. OnSelect uses it to preset the kinds and also to test whether all voices were
// chosen.
constexpr std::uint32_t kAllKinds = 0x1FFFF;

// Of the selected events only those on the chosen voices (channel slots)
// stay selected; events of no channel go with a choice of voices.
void KeepVoicesSelected(CMidiSong& song, std::uint32_t voices) {
    // Events are collected first and deselected afterwards, because deselecting during the walk
    // would change the list being stepped through.
    std::vector<CMidiEvent*> dropped;
    MidiNode pos = song.m_selection.Head();
    while (CMidiObject* object = song.m_selection.Step(pos, true)) {
        auto* event = dynamic_cast<CMidiEvent*>(object);
        if (!event) continue;
        const std::uint8_t slot = event->GetChannel();
        // The range test comes first since a 32-bit shift by 32 or more is undefined. With voices
        // 0x5, slots 0 and 2 stay selected.
        if (slot >= 32 || (voices & (1u << slot)) == 0) dropped.push_back(event);
    }
    for (CMidiEvent* event : dropped) event->SetSelected(false, true, nullptr);
}

// The process-wide display formats (program start: measure:beat:tick, values).
int g_timeFormat = 2;
int g_velocityFormat = 0;

struct SnapCommand {
    UINT command;
    int divisor;  // of the whole note; 0 for Nothing
};
// A triplet divisor is one and a half times the plain one, as three notes take the time of two: 8
// gives 12, 16 gives 24, 32 gives 48.
constexpr std::array<SnapCommand, 10> kSnapCommands = {{
    {kSnapNothingCommand, 0},
    {kSnapWholeCommand, 1},
    {kSnapHalfCommand, 2},
    {kSnapQuarterCommand, 4},
    {kSnapEighthCommand, 8},
    {kSnapEighthTripletCommand, 12},
    {kSnapSixteenthCommand, 16},
    {kSnapSixteenthTripletCommand, 24},
    {kSnap32ndCommand, 32},
    {kSnap32ndTripletCommand, 48},
}};

int SnapDivisor(UINT command) {
    for (const SnapCommand& snap : kSnapCommands) {
        if (snap.command == command) return snap.divisor;
    }
    // Differs from 0, which is the valid choice of no grid.
    return -1;
}

std::string TimeText(std::int32_t tick) {
    std::string text;
    FormatMidiTime(tick, text, kMidiTimeTextCapacity, 0, false);
    return text;
}

}  // namespace

void CMidDoc::OnEditCopy() {
    // An empty selection is no error and leaves the clipboard alone; the message is for a copy
    // that was tried and failed.
    if (m_Song.m_selection.IsEmpty()) return;
    if (!CopySelectionToClipboard(kNoTime)) ShowErrorMessage("The selected MIDI events could not be copied.");
}

// A step may take back a program, volume or pan the console put into the
// song: the channels that take theirs from the song follow it again (their
// rows refreshed, what changed sent), so the console shows what plays.
void CMidDoc::OnEditUndo() {
    MakeCurrent();
    // The undone group goes to the redo list. When there is nothing to undo, neither the channels
    // nor the modified flag are touched.
    if (!m_Song.m_undoList.UndoLastGroup(&m_Song.m_redoList)) return;
    SendChannelStates(kNoTime, false, false);
    CDocument::SetModifiedFlag(true);
}

void CMidDoc::OnEditRedo() {
    MakeCurrent();
    // The same call with the lists exchanged, so a redone step can be undone again.
    if (!m_Song.m_redoList.UndoLastGroup(&m_Song.m_undoList)) return;
    SendChannelStates(kNoTime, false, false);
    CDocument::SetModifiedFlag(true);
}

void CMidDoc::OnSelect(CView* /*view*/, int track) {
    MakeCurrent();
    const std::int32_t from = m_nSelStart;
    // A missing end, or one before the start, shrinks the range to its start: 480 to 240 is shown
    // as 480 to 480.
    const std::int32_t to = (m_nSelEnd == kNoTime || m_nSelEnd < from) ? from : m_nSelEnd;
    SelectFields fields;
    fields.from = TimeText(from);
    fields.to = TimeText(to);
    fields.endTime = m_Song.GetEndTime();
    fields.track = track;
    fields.kinds = kAllKinds;
    if (!MidiDialogCalls().RunSelect(*this, fields)) return;
    // Both texts are parsed before the old selection is cleared, so a mistyped time leaves it as
    // it was.
    const std::int32_t start = ParseMidiTime(fields.from, false);
    const std::int32_t end = ParseMidiTime(fields.to, false);
    if (start == kInvalidMidiTime || end == kInvalidMidiTime) {
        ShowErrorMessage("\"" + (start == kInvalidMidiTime ? fields.from : fields.to) + "\" is not a time.");
        return;
    }
    m_Song.UnselectAll(nullptr);
    m_Song.SelectRange(start, end, nullptr, fields.kinds);
    // The voice filter runs only if at least one of the seventeen bits is off.
    if ((fields.voices & kAllKinds) != kAllKinds) KeepVoicesSelected(m_Song, fields.voices);
}

void CMidDoc::OnProgramChange(CView* view) {
    MakeCurrent();
    if (!view) view = GetActiveMidiView();
    auto* midiView = dynamic_cast<MidiView*>(view);
    const int number = midiView ? ViewTrack(midiView) : CMidiSong::kNoTrack;
    CMidiTrack* track = m_Song.GetTrack(number);
    if (!track) return;
    ProgramChangeFields fields;
    fields.track = number;
    fields.time = m_nSelStart;
    // The view counts slots from 1, so 3 becomes slot 2; a view value of 0 would give -1 and is
    // raised to slot 0.
    fields.slot = std::clamp(midiView->m_channelSlot - 1, 0, 15);
    fields.program = track->GetProgramAt(static_cast<std::uint8_t>(fields.slot), fields.time);
    // Kept for comparison: accepting the dialog unchanged adds no event and no undo group.
    const ProgramChangeFields shown = fields;
    if (!MidiDialogCalls().RunProgramChange(*this, fields)) return;
    if (fields.program == shown.program && fields.time == shown.time && fields.slot == shown.slot) return;
    BeginMidiUndoGroup(nullptr, 0);
    // The dialog's answers are forced into range: slots 0 to 15, no negative time, programs 0 to
    // 127.
    track->InsertProgramChange(static_cast<std::uint8_t>(std::clamp(fields.slot, 0, 15)), std::max(fields.time, 0),
                               static_cast<std::uint8_t>(std::clamp(fields.program, 0, 127)));
    EndMidiUndoGroup(nullptr, 0);
    CDocument::SetModifiedFlag(true);
}

// Only fills the fields; inserting the event is left to the caller.
bool CMidDoc::RunProgramChangeDialog(int track, ProgramChangeFields& fields) {
    if (!m_Song.GetTrack(track)) return false;
    fields.track = track;
    return MidiDialogCalls().RunProgramChange(*this, fields);
}

// With 1920 ticks to the whole note, the eighth triplet's divisor 12 gives a step of 160. The
// division drops any remainder. Nothing and unknown commands give 0.
std::int32_t CMidDoc::SnapStepOf(UINT command) const {
    const int divisor = SnapDivisor(command);
    return divisor > 0 ? m_timeBase.wholeNoteTicks / divisor : 0;
}

bool CMidDoc::IsSnapChecked(UINT command) const {
    const int divisor = SnapDivisor(command);
    // Nothing is checked while snapping is off, even though a step is still stored.
    if (divisor == 0) return !m_bSnap;
    return divisor > 0 && m_bSnap && m_nSnap == SnapStepOf(command);
}

void CMidDoc::OnSnapTo(UINT command) {
    const int divisor = SnapDivisor(command);
    if (divisor < 0) return;
    if (divisor == 0) {
        m_bSnap = false;  // the step is kept for the next grid chosen
        return;
    }
    // The step and the flag are set before the selected notes are moved, so the new grid is
    // already in force.
    m_nSnap = SnapStepOf(command);
    m_bSnap = true;
    // The selected notes go onto the new grid.
    if (!m_Song.m_selection.IsEmpty()) m_Song.MoveSelectedNotes(true, nullptr, 0, 0, true);
}

int CMidDoc::TimeFormat() { return g_timeFormat; }

int CMidDoc::VelocityFormat() { return g_velocityFormat; }

void CMidDoc::SetTimeFormat(int format) {
    // Choosing the present format again returns early and spares the views a redraw.
    if (format == g_timeFormat) return;
    g_timeFormat = format;
    UpdateViews(nullptr, kHintFormats, MidiHint{});
}

void CMidDoc::SetVelocityFormat(int format) {
    if (format == g_velocityFormat) return;
    g_velocityFormat = format;
    UpdateViews(nullptr, kHintFormats, MidiHint{});
}

}  // namespace lyr
