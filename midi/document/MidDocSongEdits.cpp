// The MIDI document's commands that change the song's structure or scale its
// selection: Delete, Cut, Paste Special, Velocity and Duration, Track
// Properties, and the selection snapped to a newly chosen grid.

#include <algorithm>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDialogs.h"
#include "midi/sequencer/EventIterator.h"
#include "midi/sequencer/MidiClipboard.h"
#include "midi/sequencer/MidiTimeText.h"
#include "midi/sequencer/SnapGrid.h"
#include "midi/sequencer/items/MidiView.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/View.h"

namespace lyr {
namespace {

// Runs the editing commands that reshape the song or act on its selection. A command makes this
// document current, fills a field record for its dialog where it has one, and changes the song
// only after the dialog is confirmed. Edits made of several steps sit between BeginMidiUndoGroup
// and EndMidiUndoGroup, so each early return after the opening call must close the group too.
// Views hear of added tracks through UpdateViews.
constexpr int kMostRepetitions = 100;
// The view kind OpenView takes for an event list.
constexpr int kEventListView = 2;

// The one track of the selected objects; 127 when they lie on several.
int CommonTrack(const CHandleList& selection) {
    // -1 means no object has been seen yet. Objects on tracks 3, 3 and 5 end the walk at the 5
    // with kNoTrack, and an empty selection gives kNoTrack as well.
    int track = -1;
    MidiNode pos = selection.Head();
    while (const CMidiObject* object = selection.Step(pos, true)) {
        const int own = object->GetTrack();
        if (track == -1) track = own;
        if (own != track) return CMidiSong::kNoTrack;
    }
    return track == -1 ? CMidiSong::kNoTrack : track;
}

}  // namespace

void CMidDoc::OnEditDelete() {
    MakeCurrent();
    if (!m_Song.m_selection.IsEmpty()) m_Song.DeleteSelection(true);
}

void CMidDoc::OnEditCut() {
    MakeCurrent();
    if (m_Song.m_selection.IsEmpty()) return;
    // What could not go onto the clipboard stays in the song.
    if (!CopySelectionToClipboard(kNoTime)) {
        ShowErrorMessage("The selected MIDI events could not be copied; nothing was cut.");
        return;
    }
    // The group opens only once the copy has succeeded, so a failed cut leaves no empty group
    // behind.
    BeginMidiUndoGroup(nullptr, 0);
    m_Song.DeleteSelection(true);
    EndMidiUndoGroup(nullptr, 0);
}

void CMidDoc::OnVelocityDuration(CView* view) {
    MakeCurrent();
    if (m_Song.m_selection.IsEmpty()) return;
    VelocityDurationFields fields;
    if (!MidiDialogCalls().RunVelocityDuration(*this, fields)) return;
    // Velocity 0 and duration 100 together mean no change, so the song and the score are left
    // untouched.
    if (fields.velocity == 0 && fields.duration == 100) return;
    const int track = CommonTrack(m_Song.m_selection);
    m_Song.ApplyVelocityDuration(true, dynamic_cast<MidiView*>(view), fields.velocity, fields.duration,
                                 std::clamp(fields.anchor, 0, 2), m_bSnap);
    // A selection on several tracks is passed on as -1, not as kNoTrack.
    m_Song.SyncNotesToScore(track == CMidiSong::kNoTrack ? -1 : track);
}

void CMidDoc::OnPasteSpecial(CView* /*view*/, int track) {
    MakeCurrent();
    std::vector<std::uint8_t> bytes;
    MidiClip clip;
    if (!ReadClipboardClip(bytes, clip)) return;
    const MidiClipHeader& head = clip.header;
    PasteSpecialFields fields;
    // The dialog starts with the selection's start on the measure grid; the text it hands back is
    // parsed again below, before anything in the song changes.
    FormatMidiTime(SnapToMeasureGrid(m_nSelStart), fields.time, kMidiTimeTextCapacity, 0, false);
    fields.mode = PasteSpecialFields::kNewTrack;
    fields.allToTrack = track != CMidiSong::kNoTrack;
    fields.repetitions = 1;
    // Without a given track, the clip's lowest track is proposed as the target.
    fields.track = fields.allToTrack ? track : head.lowestTrack;
    if (!MidiDialogCalls().RunPasteSpecial(*this, fields)) return;
    const std::int32_t start = ParseMidiTime(fields.time, false);
    if (start == kInvalidMidiTime) {
        ShowErrorMessage("\"" + fields.time + "\" is not a time.");
        return;
    }
    // A count of 0 becomes 1, and 500 becomes 100.
    const int repetitions = std::clamp(fields.repetitions, 1, kMostRepetitions);
    const std::int32_t length = head.last - head.first;
    // The clip's first event keeps its distance from the anchor: with start 1920, anchor 0 and
    // first 480, the affected range begins at 2400.
    const std::int32_t from = start + head.first - head.anchor;
    std::int32_t to = from;
    // Each repetition's end is snapped up to the grid, so the range also covers the gaps between
    // repetitions.
    for (int n = 0; n < repetitions; ++n) to = SnapUpToMeasureGrid(*this, to + length);

    BeginMidiUndoGroup(nullptr, 0);
    int target = fields.track;
    int mode = fields.mode;
    if (mode == PasteSpecialFields::kNewTrack) {
        // The new track's own number: with a deleted track in the table the
        // count of tracks names an existing one.
        target = m_Song.AddTrack(true, CMidiSong::kNoTrack, false, true);
        if (target == CMidiSong::kNoTrack) {
            EndMidiUndoGroup(nullptr, 0);
            ShowErrorMessage("No track could be added for the paste.");
            return;
        }
        // UpdateViews clears this flag only for hints that carry objects, and the hint below sets
        // just a track, so it is cleared here.
        if (m_bLinked && m_nRenderDepth == 0) m_bInSync = false;
        if (!m_bSuspendUpdates) {
            MidiHint hint;
            hint.track = static_cast<std::uint8_t>(target);
            UpdateViews(nullptr, kHintTrackAdded, hint);
        }
        mode = PasteSpecialFields::kReplace;
    }
    // A clip from tracks 2 to 5 pasted at target 4 spans tracks 4 to 7.
    const int spanLast = fields.allToTrack ? target : target + head.highestTrack - head.lowestTrack;
    // The range is cleared or opened once, before the paste loop; doing it per repetition would
    // disturb the copies already pasted.
    if (mode == PasteSpecialFields::kReplace) {
        m_Song.DeleteRange(target, std::min(spanLast, CMidiSong::kNoTrack - 1), CTrackCursor::kAllObjects, from, to, true);
    } else if (mode == PasteSpecialFields::kMakeRoom) {
        // Room once for every repetition: what starts at the paste moves later.
        m_Song.TransposeAndShift(0, to - from, fields.allToTrack ? target : 0,
                                 fields.allToTrack ? target : CMidiSong::kNoTrack - 1, CTrackCursor::kAllObjects, from, kNoTime, false);
    }
    std::int32_t at = start;
    for (int n = 0; n < repetitions; ++n) {
        // Pasting to one track names the target. Otherwise the clip's tracks keep their spacing
        // and are shifted: target 4 with lowest track 2 moves each by 2.
        if (fields.allToTrack) {
            m_Song.PasteClip(clip, target, at, 0);
        } else {
            m_Song.PasteClip(clip, CMidiSong::kNoTrack, at, target - head.lowestTrack);
        }
        at = SnapUpToMeasureGrid(*this, at + length);
    }
    EndMidiUndoGroup(nullptr, 0);
}

// The result tells whether the dialog exists, not whether the user confirmed it.
bool CMidDoc::ShowTrackProperties(int track) {
    if (!MidiDialogCalls().HasDialog(MidiDialogKind::TrackProperties)) return false;
    OnTrackProperties(track);
    return true;
}

bool CMidDoc::ShowFileSettings() {
    if (!MidiDialogCalls().HasDialog(MidiDialogKind::FileSettings)) return false;
    OnFileSettings();
    return true;
}

// Returns 1 only when the track was deleted; a cancelled dialog, a missing track and ordinary
// changes all return 0.
int CMidDoc::OnTrackProperties(int number) {
    MakeCurrent();
    CMidiTrack* track = m_Song.GetTrack(number);
    if (!track) return 0;
    TrackPropertiesFields fields;
    track->FormatTrackName(fields.name, 128, CMidiTrack::kLabelName);
    fields.muted = (track->m_wFlags & CMidiTrack::kMuted) != 0;
    fields.tempoTrack = (track->m_wFlags & CMidiTrack::kTempoTrack) != 0;
    fields.track = number;
    fields.formatZero = m_Song.m_header.m_wFormat == 0;
    // Kept so that the shown label is written back as the track's name only if the user edited it.
    const std::string shownName = fields.name;
    if (!MidiDialogCalls().RunTrackProperties(*this, fields)) return 0;

    BeginMidiUndoGroup(nullptr, 0);
    // The settings below go to this track, which becomes the new one after New or Duplicate,
    // leaving the original as it was.
    CMidiTrack* target = track;
    switch (fields.action) {
        case TrackPropertiesFields::kNewTrack:
        case TrackPropertiesFields::kDuplicate: {
            const bool duplicate = fields.action == TrackPropertiesFields::kDuplicate;
            const int added = m_Song.AddTrack(!duplicate, CMidiSong::kNoTrack, false, true);
            target = m_Song.GetTrack(added);
            if (!target) {
                EndMidiUndoGroup(nullptr, 0);
                return 0;
            }
            if (duplicate) target->CopyFrom(*track);
            MidiHint hint;
            hint.track = static_cast<std::uint8_t>(added);
            UpdateViews(nullptr, kHintTrackAdded, hint);
            break;
        }
        case TrackPropertiesFields::kDelete:
            // The track's windows go with it, maybe the one that asked.
            KeepOpenThrough([this, number] {
                m_Song.DeleteTrack(number, true, true);
                EndMidiUndoGroup(nullptr, 0);
            });
            // KeepOpenThrough may have deleted this document, so no member may be touched from
            // here on. That is why the undo group is closed inside the edit.
            return 1;
        case TrackPropertiesFields::kPianoRoll: OpenView(kPianoRollView, number); break;
        case TrackPropertiesFields::kEventList: OpenView(kEventListView, number); break;
        default: break;
    }
    if (fields.name != shownName) target->SetTrackName(fields.name.substr(0, 127), true);
    // Mute comes from the dialog, but the tempo flag follows the track number: only track 0 gets
    // it.
    target->m_wFlags = static_cast<std::uint16_t>((target->m_wFlags & ~(CMidiTrack::kMuted | CMidiTrack::kTempoTrack)) |
                                                  (fields.muted ? CMidiTrack::kMuted : 0) |
                                                  (target->m_nNumber == 0 ? CMidiTrack::kTempoTrack : 0));
    // Transposes the target track alone, with no shift in time; a request of 80 is limited to 64.
    if (fields.transposition != 0) {
        m_Song.TransposeAndShift(std::clamp(fields.transposition, -64, 64), 0, target->m_nNumber, target->m_nNumber,
                                 CTrackCursor::kAllObjects, 0, kNoTime, false);
    }
    EndMidiUndoGroup(nullptr, 0);
    CDocument::SetModifiedFlag(true);
    return 0;
}

}  // namespace lyr
