/*
 * Renders one staff of one system measure by measure into the linked MIDI document. The system's
 * old anchors are removed first, then each barline, system start and system end gets a new anchor
 * whose id is written into its record. The first new anchor takes over the running state of the
 * anchor before the system, so this must happen before any measure renders. The shared renderer
 * state's bulk and finalise flags hold back work that the single measure renders would otherwise
 * each do.
 */
#include "midi/playback/render/StaffRender.h"

#include <vector>

#include "midi/playback/link/MidiLinkRendering.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/AnchorAttributes.h"
#include "midi/playback/render/AnchorEdits.h"
#include "midi/playback/render/MeasureAnchors.h"
#include "midi/playback/render/RendererState.h"
#include "midi/playback/render/Glissando.h"
#include "midi/playback/render/GlissandoChain.h"
#include "midi/playback/render/KeptRow.h"
#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/playback/render/StaffFromRender.h"
#include "midi/playback/render/StaffRecordBytes.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/ScoreAnchor.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/Barlines.h"
#include "store/edits/StaffEditRow.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

bool IsBoundary(int type) { return type == kTypeBarl || type == kTypeSbeg || type == kTypeSend; }

// While the score views' Do Not Break option is on (the join asks it), the
// staff's beams are joined across its barlines and the chords continuing
// one laid out again.
void JoinCrossMeasureBeams(ScoreData data, int row) {
    ScoreMidiHooks& beams = ScoreMidiCalls();
    if (beams.UpdateCrossMeasureBeams(data, row) != 0) beams.RelayoutCrossMeasureBeams(data, row);
}

// The boundary records of the row's staff from `from` on (from its start with -1).
std::vector<int> Boundaries(ScoreData data, int row, int from = -1) {
    std::vector<int> found;
    // The list holds offsets into the block as it stands now, so it goes stale once records are
    // inserted or removed.
    const StaffStreamView view(EmfCurrentStaffBlock(data, row));
    int type = view.TypeAt(0);
    for (int at = 0; at >= 0; at = view.NextRecord(at, type)) {
        // The comparison is strict: -1 lets a boundary at offset 0 in, while passing the last
        // offset handled leaves that one out.
        if (at > from && IsBoundary(type)) found.push_back(at);
    }
    return found;
}

// The id of the part track's anchor at the node; 0 when none.
std::uint16_t AnchorIdAt(ScoreHeader header, ScoreData data, int scorePart, int part, MidiNode node) {
    LinkedRender render(header, data);
    // Without a linked document or a node the answer is 0, which the callers take as no anchor.
    if (!render || node == kNoNode) return 0;
    CMidiTrack* track = PartTrackOf(render.Doc(), scorePart, part);
    const CScoreAnchor* anchor = track ? AsScoreAnchor(track->EventAt(node)) : nullptr;
    return anchor ? anchor->m_wAnchorId : 0;
}

// The new anchors of the staff's boundaries at the tick, in record order,
// each kept in its record.
std::vector<std::uint16_t> AddAnchors(ScoreHeader header, ScoreData data, int row, const BarlineAnchor& place) {
    std::vector<std::uint16_t> ids;
    for (const int at : Boundaries(data, row)) {
        const std::span<std::uint8_t> record = StaffRecordBytes(EmfCurrentStaffBlock(data, row), at);
        const bool isBarline = StaffStreamView(EmfCurrentStaffBlock(data, row)).TypeAt(at) == kTypeBarl;
        const std::uint16_t id = ScoreMidi_AddEvent(header, data, ScoreMidi_BoundaryAnchor(record, isBarline, at, place));
        // The id is written at the barline record's field position for system starts and ends too.
        SetField(record, rec::barl::kAnchorId, id);
        ids.push_back(id);
    }
    return ids;
}

}  // namespace

// Copies the attributes and voice arrays of the anchor `before` to `first`. With no anchor before,
// or when its attributes cannot be read, `first` is left as it is.
void ScoreMidi_HandOnState(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t before,
                           std::uint16_t first) {
    AnchorAttributes state;
    if (!before || ScoreMidi_GetAnchorAttributes(header, data, scorePart, part, before, state) != 1) return;
    AnchorAttributeChange change;
    change.clef = state.clef;
    change.key = state.key;
    change.beats = state.beats;
    change.exponent = state.exponent;
    change.hairpinVoices = state.hairpinVoices;
    change.crescendoText = state.crescendoText ? 1 : 0;
    change.runningState = state.runningState;
    change.lastByte = state.lastByte;
    change.slurs = state.slurs;
    ScoreMidi_SetAnchorAttributes(header, data, scorePart, part, first, change);
    ScoreMidi_SetAnchorArrays(header, data, scorePart, part, first, state.voices);
}

// Starts from the caller's `place` and fills in what differs from boundary to boundary. For system
// starts and ends only the offset is set, and the repeat and ending fields stay as `place` has
// them.
BarlineAnchor ScoreMidi_BoundaryAnchor(std::span<const std::uint8_t> record, bool isBarline, int offset,
                                       const BarlineAnchor& place) {
    BarlineAnchor barline = place;
    barline.recordOffset = offset;
    if (isBarline) {
        const int kind = GetField(record, rec::barl::kKind);
        const int endings = GetField(record, rec::barl::kEndings);
        barline.repeatOpen = IsRepeatStartBarline(kind);
        barline.closing = IsRepeatEndBarline(kind);
        barline.repeatCount = GetField(record, rec::barl::kEndingCount);
        // The low four bits hold the first ending and the high four the last: 0x31 gives endings 1
        // to 3.
        barline.firstEnding = endings & 0x0F;
        barline.lastEnding = endings >> 4;
    }
    return barline;
}

// Returns 1 when every measure rendered or a full resync took the place of this render, and 0 with
// synchronisation off, for a staff that cannot be found or when any measure failed. The row is
// moved to the staff and not put back here.
int ScoreMidi_RenderStaff(ScoreHeader header, ScoreData data, int row, int staff, int system, int page, int scorePart,
                          bool byPart) {
    ScoreMidiState& state = ScoreMidi_State();
    if (state.syncOff) return 0;
    if (MidiLink_IsInSync(header, data) == 0) {
        MidiLink_ResumeSync(header, data);
        return 1;
    }
    // A part number says nothing about the staff's index in this system, so the row goes to staff
    // 0 first and the part is looked up from there.
    if (ScoreMidi_SeekStaff(data, row, scorePart, page, system, byPart ? 0 : staff) != 1) return 0;
    if (byPart) {
        const int found = StaffOfPartNumber(data, row, staff);
        if (found < 0 || !EmfSeekStaff(data, row, found)) return 0;
    }
    // A staff that glissandi join to the systems around it renders with them.
    if (!state.bulk && ScoreMidi_GlissandoChain(header, data, row).size() > 1)
        return ScoreMidi_RenderGlissandoChain(header, data, row, ChainRange::Whole);
    JoinCrossMeasureBeams(data, row);
    const bool ownBulk = !state.bulk;
    // With bulk set, the measure renders below neither start a glissando chain of their own nor
    // clear the pending glissandi. Only the call that set the flag clears them and resets it; a
    // call nested in a larger render leaves both to the outer one.
    state.bulk = true;
    if (ownBulk) ScoreMidi_ClearPendingGlissandi();
    const int undo = MidiLink_SetUndoRecording(header, data, 0);

    // Read back from the row, since `staff` may be a part number.
    const int staffIndex = EmfCurStaff(data, row);
    const int part = EmfPartOfStaff(data, row);
    RemovedSystem removed;
    // Has to come before the new anchors are added: it also yields the tick they go to and the
    // nodes of the part's anchors on either side of the system.
    ScoreMidi_RemoveSystemAnchors(header, data, part, system, page, scorePart, removed, staffIndex == 0);

    BarlineAnchor place;
    place.scorePart = scorePart;
    place.page = page;
    place.system = system;
    place.part = part;
    place.tick = removed.tick;
    place.nextAnchor = AnchorIdAt(header, data, scorePart, part, removed.partAfter);
    place.staffIndex = staffIndex;
    const std::vector<std::uint16_t> ids = AddAnchors(header, data, row, place);
    if (!ids.empty()) {
        const std::uint16_t before = AnchorIdAt(header, data, scorePart, part, removed.partBefore);
        // With no anchor before the system, the first one goes to tick 0.
        const std::int32_t start = before ? ScoreMidi_GetAnchorTick(header, data, scorePart, part, before) : 0;
        ScoreMidi_MoveAnchor(header, data, start, scorePart, part, ids.front(), staffIndex == 0);
        ScoreMidi_HandOnState(header, data, scorePart, part, before, ids.front());
    }

    // Measure by measure; a measure may insert records, so the walk goes on
    // from the offset it rendered in the block as it now stands.
    const bool finalise = state.finalise;
    // Each measure render would finish the whole rendering if this stayed set; it is held back so
    // that this happens once, after the rebuild.
    state.finalise = false;
    int result = 1;
    for (int at = -1;;) {
        // Offsets are collected afresh on each turn because the last measure may have shifted the
        // records behind it.
        const std::vector<int> next = Boundaries(data, row, at);
        if (next.empty()) break;
        at = next.front();
        // The system's end opens no measure.
        if (StaffStreamView(EmfCurrentStaffBlock(data, row)).TypeAt(at) == kTypeSend) break;
        // A failed measure makes the result 0, but the walk goes on to the measures after it.
        if (ScoreMidi_RenderStaffFrom(header, data, row, at, nullptr, 0) != 1) result = 0;
    }
    // Has to be restored before the test below, which reads the caller's setting.
    state.finalise = finalise;

    MidiLink_Rebuild(header, data);
    MidiLink_SetUndoRecording(header, data, undo);
    if (state.finalise) MidiLink_FinishRender(header, data);
    if (ownBulk) state.bulk = false;
    // What the measures' beam records split is joined again.
    JoinCrossMeasureBeams(data, row);
    return result;
}

}  // namespace lyr
