#include "midi/playback/render/ScoreRender.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <vector>

#include "midi/playback/link/MidiLinkPlayback.h"
#include "midi/playback/link/MidiLinkRendering.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/DrumTrackSeam.h"
#include "midi/playback/render/Glissando.h"
#include "midi/playback/render/GlissandoChain.h"
#include "midi/playback/render/RendererState.h"
#include "midi/playback/render/KeptRow.h"
#include "midi/playback/render/SignaturesAndTempo.h"
#include "midi/playback/render/StaffRender.h"
#include "midi/playback/render/VoiceTracks.h"
#include "model/score/TempoBufferEntries.h"
#include "platform/core/Progress.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/hooks/ScoreApiHooks.h"
#include "store/parts/VoiceChannels.h"
#include "store/parts/VoiceDefaults.h"

namespace lyr {

namespace {

// The progress of the rebuild running, null when none shows.
ProgressScope*& ShownProgress() {
    static ProgressScope* shown = nullptr;
    return shown;
}

// Synchronisation off: 0; out of sync: back in (which renders it all), 1.
std::optional<int> Guard(ScoreHeader header, ScoreData data) {
    if (ScoreMidi_IsSyncOff()) return 0;
    if (MidiLink_IsInSync(header, data) == 0) {
        MidiLink_ResumeSync(header, data);
        return 1;
    }
    return std::nullopt;
}

// Clears the finalise flag for its lifetime; Finish then finalises once
// when it was set.
class FinaliseLater {
public:
    FinaliseLater() : m_kept(ScoreMidi_State().finalise) { ScoreMidi_State().finalise = false; }
    void Finish(ScoreHeader header, ScoreData data) const {
        ScoreMidi_State().finalise = m_kept;
        if (m_kept) MidiLink_FinishRender(header, data);
    }

private:
    bool m_kept;
};

int SetOption(bool ScoreMidiState::*option, int value, ScoreHeader header, ScoreData data, int row) {
    bool& stored = ScoreMidi_State().*option;
    if (stored == (value != 0)) return 0;
    stored = value != 0;
    return header ? ScoreMidi_Rebuild(header, data, row) : 0;
}

// The glissando chains of every staff of one system of a page.
void PageGlissandi(ScoreHeader header, ScoreData data, int row, int scorePart, int page, int system, ChainRange range) {
    const KeptRow kept(data, row);
    if (ScoreMidi_SeekStaff(data, row, scorePart, page, system, 0) == 1) {
        const int staves = std::min(EmfStaffCount(data, row), layout::kMaxStaves);
        for (int staff = 0; staff < staves; ++staff) {
            if (EmfSeekStaff(data, row, staff)) ScoreMidi_RenderGlissandoChain(header, data, row, range);
        }
    }
    kept.Restore();
}

}  // namespace

int ScoreMidi_RenderSystem(ScoreHeader header, ScoreData data, int row, int system, int page, int scorePart) {
    if (const auto answer = Guard(header, data)) return *answer;
    if (ScoreMidi_SeekStaff(data, row, scorePart, page, system, 0) != 1) return 0;
    const int staves = std::min(EmfStaffCount(data, row), layout::kMaxStaves);
    std::array<int, layout::kMaxStaves> crossStaff{};
    const FinaliseLater finalise;
    int result = 1;
    for (int staff = 0; staff < staves; ++staff) {
        if (ProgressScope* progress = ShownProgress()) progress->StepIt();
        if (!EmfSeekStaff(data, row, staff)) {
            result = 0;
            continue;
        }
        crossStaff[static_cast<std::size_t>(staff)] =
            fld::U16(CursorRow(data, row).LevelBytes(layout::kLevelStaff), layout::staff::kNotesFromAbove);
        if (result == 1 && ScoreMidi_RenderStaff(header, data, row, staff, system, page, scorePart, false) != 1) {
            result = 0;
        }
    }
    // Notes written across to the staff above sound with it: it renders again.
    for (int staff = 1; result == 1 && staff < staves; ++staff) {
        if (crossStaff[static_cast<std::size_t>(staff)] != 0) {
            result = ScoreMidi_RenderStaff(header, data, row, staff - 1, system, page, scorePart, false);
        }
    }
    finalise.Finish(header, data);
    return result;
}

int ScoreMidi_RenderPage(ScoreHeader header, ScoreData data, int row, int page, int scorePart) {
    if (const auto answer = Guard(header, data)) return *answer;
    ScoreMidiState& state = ScoreMidi_State();
    const bool ownBulk = !state.bulk;
    state.bulk = true;
    if (ownBulk) ScoreMidi_ClearPendingGlissandi();
    int result = 0;
    if (EmfSeekPart(data, row, scorePart) && EmfSeekPage(data, row, page)) {
        const int systems = EmfSystemCount(data, row);
        // A page rendered on its own: glissandi from the page before are pending first.
        if (ownBulk && systems > 0) PageGlissandi(header, data, row, scorePart, page, 0, ChainRange::BeforeThis);
        result = 1;
        for (int system = 0; system < systems && result == 1; ++system) {
            result = ScoreMidi_RenderSystem(header, data, row, system, page, scorePart);
        }
        // ... and those running on into the next page are completed.
        if (ownBulk && result == 1 && systems > 0)
            PageGlissandi(header, data, row, scorePart, page, systems - 1, ChainRange::AfterThis);
    }
    if (ownBulk) state.bulk = false;
    return result;
}

int ScoreMidi_RenderPart(ScoreHeader header, ScoreData data, int row, int scorePart) {
    if (const auto answer = Guard(header, data)) return *answer;
    ScoreMidiState& state = ScoreMidi_State();
    const bool ownBulk = !state.bulk;
    state.bulk = true;
    int result = 0;
    ScoreMidi_ClearPendingGlissandi();
    EmfResetCursor(data, row);
    if (EmfSeekPart(data, row, scorePart)) {
        const FinaliseLater finalise;
        const int pages = EmfPageCount(data, row);
        result = 1;
        for (int page = 0; page < pages && result == 1; ++page) {
            result = ScoreMidi_RenderPage(header, data, row, page, scorePart);
        }
        finalise.Finish(header, data);
    }
    if (ownBulk) state.bulk = false;
    return result;
}

namespace {

// The whole score into its linked document. The refresh asked for by the
// document differs from the rebuild: it always shows the standard progress
// text and switches MIDI undo recording off before the song is emptied (the
// document's own edits leave undo steps behind).
int RenderWholeScore(ScoreHeader header, ScoreData data, int row, std::string_view message, bool refresh) {
    ScoreMidiState& state = ScoreMidi_State();
    if (state.syncOff) return 0;
    std::vector<KeptRow> rows;
    for (int r = kEditRow; r <= kScratchRow; ++r) rows.emplace_back(data, r);

    state.finalise = true;
    MidiLink_SetInSync(header, data, 1);
    std::optional<ProgressScope> progress;
    const int measures = ScoreApiCalls().CountMeasures(data, row);
    if (measures >= kProgressMeasures) {
        progress.emplace(message.empty() || refresh ? kMidiCreationMessage : message);
        progress->SetRange(0, measures);
        progress->SetStep(1);
        ShownProgress() = &*progress;
    }
    if (refresh) MidiLink_SetUndoRecording(header, data, 0);
    MidiLink_ResetSong(header, data);
    MidiLink_EnableMeasureRebuild(header, data, 0);
    MidiLink_SetUndoRecording(header, data, 0);
    const ScoreMidiContext ctx = ScoreMidi_RenderContext(header, data, row);
    ScoreMidi_SetupTracks(ctx, row, true);
    state.voiceTracks = false;
    state.finalise = false;

    EmfResetCursor(data, row);
    // The tempo curve starts from its stored points; the initial tempo
    // replaces the one the first track came with, and a point of the curve
    // at the start of the song replaces it in turn.
    ResetTempoBuffer(data);
    const auto bytes = CursorRow(data, row).DataBytes();
    ScoreMidi_SetTempo(header, data, 0, 0, -1, 0, 0, std::abs(fld::I16(bytes, layout::data::kTempo)), 0, true);
    const int parts = EmfPartCount(data, row);
    int result = 1;
    for (int part = 0; part < parts && result == 1; ++part) result = ScoreMidi_RenderPart(header, data, row, part);

    MidiLink_SetUndoRecording(header, data, 0);
    // The refresh adds the drum track before the voice tracks are settled,
    // the rebuild after the rows are back.
    if (refresh) DrumTrackSlot().Get()(header, data);
    ScoreMidi_SetupTracks(ctx, row, false);
    state.voiceTracks = true;
    state.finalise = true;
    for (const KeptRow& kept : rows) kept.Restore();
    if (!refresh) DrumTrackSlot().Get()(header, data);

    MidiLink_SetUndoRecording(header, data, 1);
    ShownProgress() = nullptr;
    progress.reset();
    MidiLink_Update(header, data);
    MidiLink_EnableMeasureRebuild(header, data, 1);
    MidiLink_FinishRender(header, data);
    return result;
}

}  // namespace

int ScoreMidi_Rebuild(ScoreHeader header, ScoreData data, int row, std::string_view message) {
    return RenderWholeScore(header, data, row, message, false);
}

int ScoreMidi_ResetVoiceSettings(ScoreHeader header, ScoreData data) {
    if (!data) return 0;
    EmfAssignMidiChannels(data);
    EmfResetVoiceChannels(data);
    return ScoreMidi_Rebuild(header, data, kScratchRow);
}

// Refresh MIDI: the row's per-staff record offsets are kept around it.
int ScoreMidi_Refresh(ScoreHeader header, ScoreData data, int row) {
    const KeptRow kept(data, row);
    const int result = RenderWholeScore(header, data, row, kMidiCreationMessage, true);
    kept.Restore();
    return result;
}

int ScoreMidi_SetLockToTimeSignature(int value, ScoreHeader header, ScoreData data, int row) {
    return SetOption(&ScoreMidiState::lockToTimeSignature, value, header, data, row);
}
int ScoreMidi_SetGraceNotePlayback(int value, ScoreHeader header, ScoreData data, int row) {
    return SetOption(&ScoreMidiState::graceBeforeBeat, value, header, data, row);
}
int ScoreMidi_SetSwingPlayback(int value, ScoreHeader header, ScoreData data, int row) {
    return SetOption(&ScoreMidiState::swing, value, header, data, row);
}
int ScoreMidi_SetTrillPlayback(int value, ScoreHeader header, ScoreData data, int row) {
    return SetOption(&ScoreMidiState::trillsUp, value, header, data, row);
}

}  // namespace lyr
