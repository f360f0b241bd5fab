// The rendering members of the program's score-playback calls: the store's
// edits reach the renderer here, on the current score.

#include "midi/playback/PlaybackScoreMidi.h"
#include "midi/playback/render/RendererState.h"
#include "midi/playback/render/ScoreRender.h"
#include "midi/playback/render/SpanUpdate.h"
#include "midi/playback/render/StaffFromRender.h"
#include "midi/playback/render/StaffRender.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

namespace {

// The row's score part, page and system; false when the row holds no system.
bool RowPlace(ScoreData data, int row, int& part, int& page, int& system) {
    part = EmfCurPart(data, row);
    page = EmfCurPage(data, row);
    system = EmfCurSystem(data, row);
    return part >= 0 && page >= 0 && system >= 0;
}

// From the row's system to the end of the score.
int RenderFromSystem(ScoreHeader header, ScoreData data, int row, int part, int page, int system) {
    int result = 1;
    for (; result == 1 && EmfSeekPart(data, row, part); ++part, page = 0, system = 0) {
        for (; result == 1 && EmfSeekPart(data, row, part) && EmfSeekPage(data, row, page); ++page, system = 0) {
            const int systems = EmfSystemCount(data, row);
            for (; result == 1 && system < systems; ++system) {
                result = ScoreMidi_RenderSystem(header, data, row, system, page, part);
            }
            if (page + 1 >= EmfPageCount(data, row)) break;
        }
        if (part + 1 >= EmfPartCount(data, row)) break;
    }
    return result;
}

}  // namespace

int PlaybackScoreMidi::EnableSync(int on) { return ScoreMidi_EnableSync(on); }

void PlaybackScoreMidi::RenderStaffFrom(ScoreData data, int row, int offset) {
    ScoreMidi_RenderStaffFrom(GetCurrentScore(), ResolveScoreData(data), row, offset, nullptr, 0);
}

void PlaybackScoreMidi::RenderStaff(ScoreData data, int row, int staff, int system, int page, int part) {
    ScoreMidi_RenderStaff(GetCurrentScore(), ResolveScoreData(data), row, staff, system, page, part, false);
}

void PlaybackScoreMidi::Rebuild(ScoreData data, int row, int scope) {
    const ScoreHeader header = GetCurrentScore();
    const ScoreData score = ResolveScoreData(data);
    int part = 0;
    int page = 0;
    int system = 0;
    // Row 1 with scope 256 is the score document's full rendering.
    const bool whole = scope == 0 || scope == 16 || (row == kSecondRow && scope == 256);
    if (whole || !RowPlace(score, row, part, page, system)) {
        ScoreMidi_Rebuild(header, score, whole ? kEditRow : row);
        return;
    }
    const SavedCursor kept = [&] {
        SavedCursor saved{};
        EmfSaveCursor(score, row, saved);
        return saved;
    }();
    switch (scope) {
        case 32: ScoreMidi_RenderPart(header, score, row, part); break;
        case 64: ScoreMidi_RenderPage(header, score, row, page, part); break;
        case 128: ScoreMidi_RenderSystem(header, score, row, system, page, part); break;
        case 256: RenderFromSystem(header, score, row, part, page, system); break;
        default: ScoreMidi_Rebuild(header, score, row); break;
    }
    EmfRestoreCursor(score, row, kept);
}

// The span update: the store's end offset of -1 runs to the end of the staff line.
void PlaybackScoreMidi::UpdateSpan(ScoreData data, const MidiSpanRequest& span) {
    const SpanPlace start{span.startOffset, span.startSystem, span.startPage, span.startPart};
    const SpanPlace end = span.endOffset < 0 ? SpanPlace{kSpanToLineEnd, -1, -1, span.startPart}
                                             : SpanPlace{span.endOffset, span.endSystem, span.endPage, span.endPart};
    ScoreMidi_UpdateSpan(GetCurrentScore(), ResolveScoreData(data), span.row, span.staff, start, end, false);
}

// The relayout marks of stems whose beams the renderer changed; the
// rendering itself goes on.
void PlaybackScoreMidi::SetRenderingEnabled(bool on) {
    if (on) ScoreMidi_EnableRelayoutMarks();
    else ScoreMidi_DisableRelayoutMarks();
}

void PlaybackScoreMidi::SetNoArticulations(bool on) {
    if (on) ScoreMidi_SetPlain();
    else ScoreMidi_ClearPlain();
}

bool PlaybackScoreMidi::GetNoArticulations() { return ScoreMidi_IsPlain() != 0; }

int PlaybackScoreMidi::PlaybackOption(int kind, int /*stored*/) {
    switch (kind) {
        case kLockToTimeSignature: return ScoreMidi_GetLockToTimeSignature();
        case kSwingPlayback: return ScoreMidi_GetSwingPlayback();
        case kGraceNotesBeforeBeat: return ScoreMidi_GetGraceNotePlayback();
        case kTrillsUpward: return ScoreMidi_GetTrillPlayback();
        default: return 0;
    }
}

void PlaybackScoreMidi::SetPlaybackOption(ScoreData data, int kind, int value) {
    // Without a score (start-up) the option is only stored.
    const ScoreHeader header = data ? GetCurrentScore() : ScoreHeader{};
    const ScoreData score = data ? ResolveScoreData(data) : ScoreData{};
    switch (kind) {
        case kLockToTimeSignature: ScoreMidi_SetLockToTimeSignature(value, header, score, kEditRow); break;
        case kSwingPlayback: ScoreMidi_SetSwingPlayback(value, header, score, kEditRow); break;
        case kGraceNotesBeforeBeat: ScoreMidi_SetGraceNotePlayback(value, header, score, kEditRow); break;
        case kTrillsUpward: ScoreMidi_SetTrillPlayback(value, header, score, kEditRow); break;
        default: break;
    }
}

}  // namespace lyr
