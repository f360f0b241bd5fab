/*
 * Carries edits made on the MIDI side back into score data along two paths. A velocity goes from
 * an event, by way of a staff reference, into a note record that is patched in place in the
 * staff's stream. Tempo events are read off the first track, placed by measure and offset through
 * a measure table rebuilt from the song, and stored as points of a tempo buffer. Both
 * ScoreVelocityWriter methods look up the current linked MIDI document first, since it supplies
 * the score data to write to.
 */
#include "midi/playback/render/MidiScoreEdits.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/SignaturesAndTempo.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/MidiTrack.h"
#include "model/score/EMFScore.h"
#include "model/score/OpenScores.h"
#include "model/score/ScoreCompanions.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

// Ticks of a whole note in the curve's unit (96 a quarter).
constexpr long double kCurveWholeNote = 384.0L;

// The seeks narrow from part to page, system and staff and stop at the first that fails. The row
// is then left partway, so the caller has to save and restore its cursor.
bool SeekCommitted(ScoreData data, int row, const MidiScoreRef& reference) {
    EmfResetCursor(data, row);
    return EmfSeekPart(data, row, reference.committed[0]) && EmfSeekPage(data, row, reference.committed[1]) &&
           EmfSeekSystem(data, row, reference.committed[2]) && EmfSeekStaff(data, row, reference.committed[3]);
}

// The measure (from 1) holding the tick and its start; past the table the
// measures go on at the length of its last one.
std::pair<int, std::int32_t> MeasureOfTick(const CMeasureTable& measures, std::int32_t tick) {
    const int index = measures.FindMeasure(tick);
    if (index >= 0) return {index + 1, measures.GetMeasureStart(index)};
    const int last = measures.GetCount() - 1;
    if (last < 0) return {1, 0};
    const std::int32_t start = measures.GetMeasureStart(last);
    const std::int32_t length = measures.GetMeasureLength(last);
    // A length of zero must not reach the division below.
    if (length <= 0 || tick < start) return {last + 1, start};
    // If the fourth measure is the last, starts at 2880 and is 960 long, tick 5000 gives 2120 /
    // 960 = 2 measures beyond: measure 6, starting at 4800.
    const std::int32_t beyond = (tick - start) / length;
    return {last + 1 + beyond, start + beyond * length};
}

}  // namespace

bool ApplyVelocityEdit(ScoreData data, const MidiScoreRef& reference, const CMidiEvent& note) {
    if (!data) return false;
    SavedCursor saved{};
    EmfSaveCursor(data, kScratchRow, saved);
    bool written = false;
    if (SeekCommitted(data, kScratchRow, reference)) {
        const int offset = note.GetAbsScoreOffset();
        const StaffStreamView view = EmfStaffStreamView(data, kScratchRow);
        std::uint8_t* records = EmfStaffRecords(data, kScratchRow);
        const int length = view.LengthAt(offset);
        // The record has to reach past the second velocity byte and end within the used stream, or
        // the writes below could land outside it.
        if (records && view.TagAt(offset) == tag::kNote && length > rec::note::kVelocity2.offset &&
            offset + length <= view.Used()) {
            const auto record = std::span<std::uint8_t>(records + offset, static_cast<std::size_t>(length));
            SetField(record, rec::note::kVelocity, note.GetVelocity());
            SetField(record, rec::note::kVelocity2, note.GetVelocity());
            written = true;
        }
    }
    // Runs whether or not the seek succeeded, so the scratch row's saved position is put back
    // either way.
    EmfRestoreCursor(data, kScratchRow, saved);
    return written;
}

bool TempoEventsToBuffer(CMidiSong& song, int ticksPerWhole, CGrCtTempoBuffer& buffer) {
    const CMidiTrack* first = song.GetTrack(0);
    if (!first || !first->m_objects.Head()) return false;
    // From here on the old points are gone: a track with objects but no usable tempo still stores
    // an emptied buffer and returns true.
    buffer.FreePoints();
    // With 1920 ticks a whole note the scale is 0.2, so a tempo 480 ticks into its measure gets
    // offset 96.
    const long double scale = ticksPerWhole > 0 ? kCurveWholeNote / ticksPerWhole : 1.0L;
    CMeasureTable measures;
    song.RebuildMeasureTable(measures);
    MidiNode pos = first->m_objects.Head();
    while (const CMidiEvent* event = first->StepEvent(pos, true)) {
        if (!event->IsMetaType(CMetaEvent::kTempo)) continue;
        const auto* tempo = dynamic_cast<const CMetaEvent*>(event);
        const int bpm = tempo ? TempoBpm(tempo->ResolvedTempo()) : 0;
        if (bpm <= 0) continue;
        const std::int32_t tick = std::max(event->GetAbsTime(), 0);
        const auto [measure, start] = MeasureOfTick(measures, tick);
        const auto offset = static_cast<std::uint32_t>(std::llround(static_cast<long double>(tick - start) * scale));
        buffer.AddPoint(measure, offset, bpm);
    }
    buffer.Rebuild();
    return true;
}

bool TempoEventsToScore(LinkedMidiDoc& doc) {
    const ScoreData data = doc.LinkedData();
    if (!data) return false;
    CEMFScore* score = GetScoreOfData(data);
    // Declared at function scope because the buffer is reached through the score, which must live
    // until the points are stored.
    std::optional<CEMFScore> temporary;
    if (!score) score = &temporary.emplace(doc.LinkedHeader(), data);
    CGrCtTempoBuffer* buffer = score->TempoBuffer();
    return buffer && TempoEventsToBuffer(doc.Song(), doc.TicksPerWhole(), *buffer);
}

void ScoreVelocityWriter::WriteNote(const MidiScoreRef& reference, const CMidiEvent& note) {
    const LinkedMidiDoc* doc = MidiLink_Current();
    const ScoreData data = doc ? doc->LinkedData() : ScoreData{};
    if (!data) {
        ScoreNoteWriter::WriteNote(reference, note);
        return;
    }
    // The result is dropped: when no note record is found, the base class's write is not tried
    // instead.
    ApplyVelocityEdit(data, reference, note);
}

void ScoreVelocityWriter::WriteTempoToScore() {
    if (LinkedMidiDoc* doc = MidiLink_Current()) TempoEventsToScore(*doc);
}

}  // namespace lyr
