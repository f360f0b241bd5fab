/*
 * Keeps a linked MIDI document matched to its score around renderings and answers questions about
 * the result. A full rendering sits between two calls: MidiLink_ResetSong empties the song first,
 * and MidiLink_FinishRender afterwards rebuilds the measures and tells views, transport and
 * console. Resuming sync or changing the playback option makes the document refresh from the
 * score. Documents come from the link table, whose lookup also makes the one found current, while
 * the default playback option is held here for the whole process.
 */
#include "midi/playback/link/MidiLinkRendering.h"

#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiPlayerHost.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "platform/midi/TimerEntries.h"

namespace lyr {
namespace {

// Hint codes of the views: the song rebuilt, and its track views closing.
constexpr int kHintSongRebuilt = 14;
constexpr int kHintClosingTracks = 31;
// Transport kinds: the song length and the song rebuilt.
constexpr int kTransportSongLength = 17;
constexpr int kTransportRebuilt = 14;
// The timer module's word that brackets a full resend of the channels.
constexpr std::uint32_t kResendWord = 0x86u << 24;

int g_defaultPlaybackOption = 0;

}  // namespace

int MidiLink_IsInSync(ScoreHeader header, ScoreData data) {
    // Tested before the lookup, which returns null while locked and would turn the answer into 0.
    if (MidiLink_IsLocked()) return 1;
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    return doc && doc->InSync() ? 1 : 0;
}

int MidiLink_SetInSync(ScoreHeader header, ScoreData data, int inSync) {
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    if (!doc) return 0;
    doc->SetInSync(inSync != 0);
    return 1;
}

int MidiLink_ResumeSync(ScoreHeader header, ScoreData data) {
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    if (!doc) return 0;
    if (!doc->InSync()) {
        doc->SetInSync(true);
        // The refresh's answer is ignored, so the document ends in sync even when no rendering was
        // done.
        doc->RefreshFromScore(true, false);
    }
    doc->SetInSync(true);
    return 1;
}

int MidiLink_AskRefresh(ScoreHeader header, ScoreData data, bool closing) {
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    return doc ? doc->RefreshFromScore(true, closing) : 0;
}

int MidiLink_SetPlaybackOption(ScoreHeader header, ScoreData data, int value) {
    if (!header && !data) {
        g_defaultPlaybackOption = value;
        // Answers 0 although the default was stored, because no document was involved.
        return 0;
    }
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    if (!doc) return 0;
    // An unchanged value skips the rendering but still puts the document in sync below.
    if (doc->PlaybackOption() != value) {
        doc->SetPlaybackOption(value);
        doc->RefreshFromScore(true, false);
    }
    doc->SetInSync(true);
    return 1;
}

int MidiLink_GetPlaybackOption(ScoreHeader header, ScoreData data) {
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    return doc ? doc->PlaybackOption() : 0;
}

int MidiLink_DefaultPlaybackOption() { return g_defaultPlaybackOption; }

int MidiLink_SetUndoRecording(ScoreHeader header, ScoreData data, int on) {
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    if (!doc) return 0;
    const bool previous = doc->SetUndoRecording(on != 0);
    doc->Player().StopNotePreview(0, 4000);
    return previous ? 1 : 0;
}

int MidiLink_ResetSong(ScoreHeader header, ScoreData data) {
    LinkedMidiDoc* doc = MidiLink_FindOrCreate(header, data);
    if (!doc) return 0;
    const MidiBusyScope busy(*doc);
    // The hint goes out while the song is still filled, before Clear empties it.
    doc->Hint(kHintClosingTracks, MidiHint{});
    doc->Song().Clear();
    MidiMessage(kResendWord, 0);
    return 1;
}

int MidiLink_FinishRender(ScoreHeader header, ScoreData data) {
    LinkedMidiDoc* doc = MidiLink_FindOrCreate(header, data);
    if (!doc) return 0;
    const MidiBusyScope busy(*doc);
    // The table is rebuilt before the views are told and before the score marks are applied to it.
    doc->RebuildMeasureTable();
    MidiHint hint;
    hint.track = 127;
    doc->Hint(kHintSongRebuilt, hint);
    if (!doc->MeasureRebuildSuppressed()) doc->NotifyTransport(0, kTransportSongLength, 0);
    if (!doc->MeasureRebuildSuppressed()) doc->NotifyTransport(0, kTransportRebuilt, 0);
    MidiLink_ApplyScoreMarks(*doc);
    doc->PlayerHost().SyncTempoAndMeter(0);
    doc->RefreshConsoleTempo();
    // Comes last so that a modified mark left by the steps above is cleared as well.
    doc->MarkModified(false);
    return 1;
}

int MidiLink_NewView(ScoreHeader header, ScoreData data, int kind, int track) {
    LinkedMidiDoc* doc = MidiLink_FindOrCreate(header, data);
    if (!doc) return 0;
    const MidiBusyScope busy(*doc);
    doc->OpenView(kind, track);
    return 1;
}

int MidiLink_PartTrack(ScoreHeader header, ScoreData data, int scorePart, int part) {
    constexpr int kNoTrack = 127;
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    // Asking about a part the rendering has not counted would count it.
    if (!doc || part < 0 || scorePart < 0 || part >= doc->PartCount(scorePart)) return kNoTrack;
    const int track = doc->TrackFromStaffVoice(scorePart, part);
    // A track number alone is not enough: the song must hold that track, or 127 is returned.
    return doc->Song().GetTrack(track) ? track : kNoTrack;
}

int MidiLink_SaveAsMidi(ScoreHeader header, ScoreData data, const std::string& path, int mode) {
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    // A failed write returns before the modified flag is touched, so unsaved changes stay marked.
    if (!doc || !doc->WriteSong(path, mode)) return 0;
    doc->MarkModified(false);
    return 1;
}

}  // namespace lyr
