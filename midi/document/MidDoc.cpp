// The MIDI document: construction, the current document, and the
// sequencer's hooks.

#include "midi/document/MidDoc.h"

#include "midi/document/MidiDeviceTables.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/sequencer/MidiDocumentTiming.h"
#include "platform/midi/TimerEntries.h"

namespace lyr {
namespace {

CMidDoc* g_pCurrent = nullptr;

}  // namespace

HookSlot<MidiDocumentSeams>& MidiDocumentSeamSlot() {
    static MidiDocumentSeams silent;
    static HookSlot<MidiDocumentSeams> slot(&silent);
    return slot;
}

CMidDoc::CMidDoc() {
    MakeCurrent();
    m_Song.Clear();
    m_Song.m_pDocument = this;
    LoadMidiDeviceTables();
}

CMidDoc::~CMidDoc() {
    MakeCurrent();
    m_Song.Clear();
    m_MeasureTable.Free();
    g_pCurrent = nullptr;
    if (MidiSequencerSlot().Installed() == this) SetMidiSequencerHooks(nullptr);
}

CMidDoc* CMidDoc::GetCurrent() { return g_pCurrent; }

void CMidDoc::MakeCurrent() {
    g_pCurrent = this;
    SetMidiSequencerHooks(this);
}

bool CMidDoc::OnCmdMsg(UINT nID, CmdCode code, CCmdUI* pCmdUI) {
    MakeCurrent();
    return CDocument::OnCmdMsg(nID, code, pCmdUI);
}

void CMidDoc::SetSongLength(std::int32_t tick, bool updateMeasures, bool notify) {
    SetMidiSongLength(tick, updateMeasures, notify, nullptr);
}

void CMidDoc::GetTimeRange(std::int32_t& start, std::int32_t& end) {
    start = m_nSelStart;
    end = m_nSelEnd;
}

void CMidDoc::SetTimeRange(std::int32_t start, std::int32_t end) {
    m_nSelStart = start;
    m_nSelEnd = end;
}

void CMidDoc::UpdateViews(int hint, MidiView* /*source*/, const MidiHint& update) {
    // The MIDI views are not built yet: hints of the sequencer come without
    // their sending view.
    UpdateViews(nullptr, hint, update);
}

CMidUndoList* CMidDoc::DocumentUndoList() {
    if (!m_bUndoOn) return nullptr;
    m_Song.m_redoList.Clear();
    return &m_Song.m_undoList;
}

void CMidDoc::ResetForNewSong() {
    m_nCurTime = m_nRangeStart = m_nRangeEnd = kNoTime;
    m_nSnap = m_timeBase.wholeNoteTicks / 16;
}

std::uint32_t CMidDoc::OutputDeviceMask() {
    const MidiDeviceTables& tables = GetMidiDeviceTables();
    const std::uint32_t slots = tables.outputs.size() >= 32 ? 0xFFFFFFFFu : (1u << tables.outputs.size()) - 1;
    return tables.outputMask & slots;
}

void CMidDoc::TimerMidiMessage(std::uint32_t message, std::uint32_t argument) { MidiMessage(message, argument); }

}  // namespace lyr
