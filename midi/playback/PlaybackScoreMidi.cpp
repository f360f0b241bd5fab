/*
 * Answers the score store's playback calls, mostly by handing them on. Barline calls become a
 * BarlineAnchor and go to the track code of the score's linked MIDI document, port calls go
 * through the enabled-device mask, and defaults for new marks come from the document settings. The
 * object keeps no data of its own in these methods, so each answer follows the state of the
 * document, settings or view at the moment of the call. Beam calls work on the score records at a
 * cursor row, and only the variant for the active score goes on to lay out and render the staff
 * again.
 */
#include "midi/playback/PlaybackScoreMidi.h"

#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/AnchorEdits.h"
#include "midi/playback/render/CrossMeasureBeams.h"
#include "midi/playback/render/LaneAssignment.h"
#include "midi/playback/render/MeasureAnchors.h"
#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/playback/render/StaffRender.h"
#include "midi/sequencer/MidiPortMapping.h"
#include "midi/sequencer/ScoreAnchor.h"
#include "model/score/DocumentSettings.h"
#include "model/score/TempoBufferEntries.h"
#include "model/score/ViewSettings.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

// Shared by AddEvent and SetNoteFlags, so both describe a barline to the track code in the same
// terms. Any nonzero repeat value counts as set. The time is narrowed to 32 bits and the next
// anchor's id to 16, the width of the ids AddEvent returns.
BarlineAnchor BarlineOf(const MidiAnchorRequest& request) {
    BarlineAnchor barline;
    barline.repeatOpen = request.repeatStart != 0;
    barline.closing = request.repeatEnd != 0;
    barline.repeatCount = request.endingCount;
    barline.firstEnding = request.endingNumbers;
    barline.lastEnding = request.endEnding;
    barline.scorePart = request.part;
    barline.page = request.page;
    barline.system = request.system;
    barline.recordOffset = request.recordOffset;
    barline.part = request.partNumber;
    barline.tick = static_cast<std::int32_t>(request.time);
    barline.nextAnchor = static_cast<std::uint16_t>(request.nextAnchor);
    barline.staffIndex = request.staffIndex;
    return barline;
}

int PlaybackScoreMidi::RegisterStaffPart(ScoreHeader header, ScoreData data, int part, int partNumber) {
    // The score document links its score before it builds it; a score the
    // store builds without one (a work copy, a clipboard score, a score
    // under construction with synchronisation off) gets no MIDI document.
    if (!MidiLink_Find(header, data)) return 0;
    return ScoreMidi_EnsureTrack(header, data, part, partNumber);
}

std::uint16_t PlaybackScoreMidi::AddEvent(const MidiAnchorRequest& request) {
    return ScoreMidi_AddEvent(request.header, request.data, BarlineOf(request));
}

void PlaybackScoreMidi::RebuildLink(ScoreHeader header, ScoreData data) { MidiLink_Rebuild(header, data); }

void PlaybackScoreMidi::SetNoteFlags(const MidiAnchorRequest& request, std::uint16_t anchorId) {
    // Only the top staff's barlines have copies.
    ScoreMidi_SetAnchorRepeat(request.header, request.data, BarlineOf(request), anchorId, request.staffIndex != 0);
}

int PlaybackScoreMidi::RemoveAnchor(ScoreHeader header, ScoreData data, int part, int partNumber,
                                    std::uint16_t anchorId, int staffIndex) {
    // The staff index shrinks to a yes or no, as in SetNoteFlags: staff 0 passes false, staff 3
    // passes true.
    return ScoreMidi_DeleteAnchor(header, data, part, partNumber, anchorId, staffIndex != 0);
}

// Returns -1 both when the score has no linked document and when the part's track holds no anchor
// with this id, so a caller cannot tell the two apart. The render object stays in scope until the
// anchor has been read.
std::int32_t PlaybackScoreMidi::AnchorTime(ScoreHeader header, ScoreData data, int part, int partNumber,
                                           std::uint16_t anchorId) {
    LinkedRender render(header, data);
    if (!render) return -1;
    const CScoreAnchor* anchor = AnchorById(PartTrackOf(render.Doc(), part, partNumber), anchorId);
    // An anchor lasts no time: its event length is 0.
    return anchor ? anchor->GetAbsTime() + anchor->GetDuration() : -1;
}

namespace {

// The MIDI Mapper: the one output device enabled by default.
constexpr std::uint8_t kDefaultOutputs = 1;

// Read afresh for each port call, so both mapping directions use the current document's mask. A
// port number kept by a caller can stand for another device once the mask changes.
std::uint8_t EnabledOutputs() {
    LinkedMidiDoc* current = MidiLink_Current();
    return current ? static_cast<std::uint8_t>(current->OutputDevices()) : kDefaultOutputs;
}

}  // namespace

int PlaybackScoreMidi::MidiPortToOutDevice(int port) { return MidiPortToDevice(EnabledOutputs(), port); }

int PlaybackScoreMidi::OutDeviceToMidiPort(int device) { return MidiDeviceToPort(EnabledOutputs(), device); }

int PlaybackScoreMidi::SlurOption() { return DocumentSettings().GetDefaultSlurValue(); }
int PlaybackScoreMidi::TenutoOption() { return DocumentSettings().GetDefaultTenutoValue(); }
int PlaybackScoreMidi::StaccatoOption() { return DocumentSettings().GetDefaultStaccatoLength(); }
int PlaybackScoreMidi::FermataOption() { return DocumentSettings().GetDefaultFermataValue(); }
int PlaybackScoreMidi::AccentOption() { return DocumentSettings().GetDefaultAccentValue(); }
int PlaybackScoreMidi::DynamicVelocity(int level) { return DocumentSettings().DynamicVelocity(level); }
std::int32_t PlaybackScoreMidi::TempoValue(int index) { return DocumentSettings().TempoValue(index); }

void PlaybackScoreMidi::RekeyControllerMeasures(ScoreData data, std::span<const MeasureRenumber> changes) {
    RenumberTempoPoints(data, changes);
}

bool PlaybackScoreMidi::GetDroppedVoices() { return ScoreMidi_GetLaneConflict() != 0; }

void PlaybackScoreMidi::ClearDroppedVoices() { ScoreMidi_ClearLaneConflict(); }

// Cross-measure beams.
namespace {
// Bit 7 of the flags word: flags of 0x85 leave 0x80 and mean on, flags of 0x05 leave 0 and mean
// off.
constexpr std::uint16_t kDoNotBreakBit = 0x80;
}  // namespace

int PlaybackScoreMidi::UpdateCrossMeasureBeams(ScoreData data, int row) {
    const bool on = (ViewSettings().Word(vovviewblock::kFlags) & kDoNotBreakBit) != 0;
    return EmfUpdateCrossMeasureBeams(data, row, on);
}
// After a join: on the current score's active version the row's staff is
// joined (what is left), its continuing chords laid out and its MIDI
// rendered again from the joined records.
void PlaybackScoreMidi::UpdateCrossMeasureBeamsActive(ScoreData data, int row) {
    const ScoreHeader header = GetCurrentScore();
    // The caller's data counts only when no score is current; otherwise the active version of the
    // current score replaces it.
    const ScoreData active = header ? EmfActiveScore(header) : ResolveScoreData(data);
    if (!active) return;
    const bool on = (ViewSettings().Word(vovviewblock::kFlags) & kDoNotBreakBit) != 0;
    EmfUpdateCrossMeasureBeams(active, row, on);
    EmfRelayoutCrossMeasureBeams(active, row);
    // The staff, system, page and part read below belong to a row that stands on a staff. At any
    // other depth the join and layout stay done and only the rendering is skipped.
    if (EmfCursorDepth(active, row) != layout::kDepthStaff) return;
    ScoreMidi_RenderStaff(header, active, row, EmfCurStaff(active, row), EmfCurSystem(active, row),
                          EmfCurPage(active, row), EmfCurPart(active, row), false);
}
int PlaybackScoreMidi::SplitCrossMeasureBeams(ScoreData data, int row) { return EmfSplitCrossMeasureBeams(data, row); }
int PlaybackScoreMidi::RelayoutCrossMeasureBeams(ScoreData data, int row) {
    return EmfRelayoutCrossMeasureBeams(data, row);
}

PlaybackScoreMidi& ProgramScoreMidi() {
    // Built on the first call and shared by all callers until the program ends.
    static PlaybackScoreMidi calls;
    return calls;
}

}  // namespace lyr
