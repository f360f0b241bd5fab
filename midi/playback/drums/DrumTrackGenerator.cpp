#include "midi/playback/drums/DrumTrackGenerator.h"

#include <algorithm>
#include <map>
#include <vector>

#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/NoteBatch.h"
#include "model/vov/DrumPlan.h"

namespace lyr {

namespace {

constexpr std::uint8_t kPanController = 10;
constexpr std::uint8_t kPanCentre = 64;

// The measure table as the song now stands: a full rendering holds its
// rebuild back until it ends, but the drum track is placed in its measures.
void RefreshMeasures(LinkedMidiDoc& doc) {
    const bool suppressed = doc.MeasureRebuildSuppressed();
    doc.SetMeasureRebuildSuppressed(false);
    doc.RebuildMeasureTable();
    doc.SetMeasureRebuildSuppressed(suppressed);
}

// The hit as a note of the measure, when it sounds there: a pattern written
// in a longer meter loses its extra beats, and no drum note crosses the
// barline.
void AddHit(std::vector<BatchNote>& notes, const DrumHit& hit, std::int32_t measureStart, std::int32_t measureTicks,
            int beats) {
    if (hit.beat >= beats) return;
    const std::int32_t time = std::max(0, measureStart + CDrumData::HitOffsetTicks(hit, measureTicks, beats));
    const std::int32_t barline = measureStart + measureTicks;
    std::int32_t length = CDrumData::HitDurationTicks(hit, measureTicks, beats);
    if (time + length >= barline) length = barline - time - 1;
    if (length <= 0 || time + length >= barline) return;
    notes.push_back({time, length, hit.key, hit.velocity});
}

}  // namespace

std::vector<CDrumData> LoadPlanPatterns(const DrumSegmentList& plan) {
    std::vector<CDrumData> patterns;
    std::map<std::string, CDrumData> read;  // each style file read once
    for (const DrumSegment& segment : plan.Entries()) {
        CDrumData pattern;
        if (!segment.IsSilent()) {
            auto found = read.find(segment.name);
            if (found == read.end()) {
                CDrumData loaded;
                loaded.SetName(segment.name);
                loaded.Load(true);
                found = read.emplace(segment.name, std::move(loaded)).first;
            }
            pattern = found->second;
        }
        pattern.firstMeasure = segment.first;
        pattern.lastMeasure = segment.last;
        patterns.push_back(std::move(pattern));
    }
    return patterns;
}

int GenerateDrumTrack(LinkedMidiDoc& doc, const DrumSegmentList& plan) {
    std::vector<CDrumData> patterns = LoadPlanPatterns(plan);
    if (std::none_of(patterns.begin(), patterns.end(), [](const CDrumData& p) { return p.HasHits(); })) return -1;

    CMidiSong& song = doc.Song();
    RefreshMeasures(doc);
    const CMeasureTable* table = doc.Sequencer().MeasureTable();
    if (!table) return -1;
    // The measures before the one that holds the song's last object.
    const std::int32_t end = song.GetEndTime();
    int count = table->FindMeasure(end, 0);
    if (count < 0) count = end >= table->SongEnd() ? table->GetCount() : 0;

    const int number = song.AppendTrack();
    CMidiTrack* track = number < 0 ? nullptr : song.GetTrack(number);
    if (!track) return -1;
    MidiHint added;
    added.track = static_cast<std::uint8_t>(number);
    doc.Hint(kHintTrackAdded, added);
    track->InsertControlChange(kDrumSlot, 0, kPanController, kPanCentre);
    track->SetTrackName(kDrumTrackName, false);

    // The notes of every measure first, then into the track in one pass.
    std::vector<BatchNote> notes;
    for (int measure = 0; measure < count; ++measure) {
        auto segment = std::find_if(patterns.begin(), patterns.end(), [&](const CDrumData& p) {
            return p.firstMeasure <= measure && measure <= p.lastMeasure;
        });
        if (segment == patterns.end() || !segment->HasHits()) continue;
        segment->StartMeasure(measure);
        const std::int32_t start = table->GetMeasureStart(measure);
        const std::int32_t ticks = table->GetMeasureLength(measure);
        const int beats = table->GetMeasureBeats(measure);
        while (const DrumHit* hit = segment->NextHit()) AddHit(notes, *hit, start, ticks, beats);
    }
    CNoteEvent model(CNoteEvent::kOn, CNoteEvent::kNoVoice);
    model.m_byChannel = kDrumSlot;
    InsertNoteBatch(*track, model, notes);  // the song grows to a note past its end
    return number;
}

void GenerateDrumTrack(ScoreHeader header, ScoreData data, const DrumSegmentList& plan) {
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    if (!doc) return;
    const MidiBusyScope busy(*doc);
    GenerateDrumTrack(*doc, plan);
}

}  // namespace lyr
