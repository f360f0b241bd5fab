/*
 * Turns a range of measures of a song into a drum pattern. The measure table fixes the tick range,
 * the tracks are walked for note-ons routed to the drum channel, and each becomes a hit placed
 * relative to its own measure. The hits are gathered with their absolute times first and enter the
 * pattern only after sorting.
 */
#include "midi/playback/drums/DrumStyleCapture.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {

namespace {

constexpr int kDrumChannel = 9;

}  // namespace

int CountRegionMeasures(const CMeasureTable& table, std::int32_t songEnd) {
    if (songEnd <= 0) return 0;
    // songEnd is exclusive, so a song ending exactly on a barline does not count the measure that
    // starts there: with 1920-tick measures, an end of 1920 looks up tick 1919 and gives 1.
    const int last = table.FindMeasure(songEnd - 1, 0);
    return last < 0 ? table.GetCount() : last + 1;
}

CDrumData CaptureDrumPattern(const CMidiSong& song, const CMeasureTable& table, std::int32_t songEnd,
                             const DrumCaptureRequest& request) {
    CDrumData pattern;
    pattern.style = static_cast<std::uint8_t>(std::clamp(request.style, 0, 255));
    const int first = request.beginning - 1;
    const int after = first + request.length;
    // Beginning 3 with length 2 gives first 2 and after 4. A refused range returns a pattern with
    // only its style set.
    if (first < 0 || request.length < 1 || first >= table.GetCount()) return pattern;
    const std::int32_t start = table.GetMeasureStart(first);
    const std::int32_t end = after < table.GetCount() ? table.GetMeasureStart(after) : songEnd;
    pattern.beatsPerMeasure = static_cast<std::uint16_t>(std::clamp(table.GetMeasureBeats(first), 1, 0xFFFF));

    std::vector<std::pair<std::int32_t, DrumHit>> found;
    for (int number = 0; number < CMidiSong::kNoTrack; ++number) {
        if (request.track != kAllTracks && number != request.track) continue;
        const CMidiTrack* track = song.GetTrack(number);
        if (!track) continue;
        MidiNode pos = track->m_objects.Head();
        while (const CMidiEvent* event = track->StepEvent(pos, true)) {
            const CNoteEvent* note = event->AsNoteEvent();
            if (!note || !note->IsNoteOn() || note->m_byChannel > 15) continue;
            // The track's route for the note's channel decides, not the channel itself; the test
            // above keeps the index within 0 to 15.
            if ((track->m_awRoutes[note->m_byChannel] & 0x0F) != kDrumChannel) continue;
            const std::int32_t time = note->GetAbsTime();
            if (time < start || time >= end) continue;
            const int measure = table.FindMeasure(time, first);
            if (measure < first) continue;
            DrumHit hit;
            hit.measure = static_cast<std::uint16_t>(measure - first);
            hit.key = note->m_byPitch;
            hit.velocity = note->m_byVelocity;
            const CMidiEvent* off = note->GetNoteOff();
            // A note with no note-off gets duration 0.
            const std::int32_t duration = off ? off->GetAbsTime() - time : 0;
            CDrumData::SetHitTiming(hit, time - table.GetMeasureStart(measure), duration,
                                    table.GetMeasureLength(measure), table.GetMeasureBeats(measure));
            found.emplace_back(time, hit);
        }
    }
    // Tracks were read one after another; the stable sort keeps simultaneous hits in track order.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [time, hit] : found) pattern.AddHit(hit);
    return pattern;
}

}  // namespace lyr
