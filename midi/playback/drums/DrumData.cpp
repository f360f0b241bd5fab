/*
 * Builds a drum pattern from strokes placed in thousandths of a beat and plays it back measure by
 * measure, converting to and from ticks for whatever measure length the caller passes. Playback
 * needs StartMeasure before each score measure, since it picks the pattern measure and rewinds the
 * cursor that NextHit then advances. The tick conversions are static and share one beat length, so
 * both directions agree apart from rounding down.
 */
#include "midi/playback/drums/DrumData.h"

#include <array>
#include <cstdio>

namespace lyr {

namespace {

constexpr std::array<const char*, kDrumStyleCount> kStyleNames = {
    "Rock",          "Pop",          "Rock & Roll",       "Rhytm & Blues",     "Blues",          "Dance",
    "Disco",         "Triad Jazz",   "Contemp Jazz",      "Latin",             "Caribbean",      "Country & Western",
    "World Music",   "Ballroom Standard", "Ballroom Latin", "Classic",         "Swing",          "Easy Jazz",
    "Rap",           "House",        "Trance",            "AfroCuban",         "New Country",    "Waltz",
};

// A beat of the measure in ticks; never 0, so a short measure or a measure
// without beats cannot divide by zero.
std::int32_t BeatTicks(std::int32_t measureTicks, int beats) {
    const std::int32_t ticks = measureTicks / (beats < 1 ? 1 : beats);
    return ticks < 1 ? 1 : ticks;
}

}  // namespace

void CDrumData::SetNameFromFileName(std::string_view fileName) {
    if (const std::size_t slash = fileName.find_last_of('/'); slash != std::string_view::npos)
        fileName.remove_prefix(slash + 1);
    if (fileName.ends_with(kDrumStyleExtension)) fileName.remove_suffix(kDrumStyleExtension.size());
    name = std::string(fileName);
}

void CDrumData::AddHit(const DrumHit& hit) {
    hits.push_back(hit);
    if (hit.measure >= measureCount) measureCount = static_cast<std::uint16_t>(hit.measure + 1);
    if (hit.beat >= beatsPerMeasure) beatsPerMeasure = static_cast<std::uint16_t>(hit.beat + 1);
}

// Rewinds the cursor as well, but the style, the measure and beat counts, the measure range and
// the chosen pattern measure keep their values.
void CDrumData::Clear() {
    name.clear();
    hits.clear();
    m_nextHit = 0;
}

void CDrumData::StartMeasure(std::int32_t scoreMeasure) {
    const std::uint32_t count = measureCount == 0 ? 1 : measureCount;
    // The pattern repeats from firstMeasure: with firstMeasure 4 and two pattern measures, score
    // measure 7 gives 3 % 2 = 1, the second one.
    m_patternMeasure = (static_cast<std::uint32_t>(scoreMeasure) - static_cast<std::uint32_t>(firstMeasure)) % count;
    m_nextHit = 0;
}

// Scans in stored order, so hits need not be grouped by measure. The pointer goes into the hits
// vector and is good only until that vector changes.
const DrumHit* CDrumData::NextHit() {
    while (m_nextHit < hits.size()) {
        const DrumHit& hit = hits[m_nextHit++];
        if (m_patternMeasure == 0xFFFFFFFF || hit.measure == m_patternMeasure) return &hit;
    }
    return nullptr;
}

void CDrumData::SetHitTiming(DrumHit& hit, std::int32_t offsetTicks, std::int32_t durationTicks,
                             std::int32_t measureTicks, int beats) {
    const std::int64_t beat = BeatTicks(measureTicks, beats);
    hit.beat = static_cast<std::uint8_t>(offsetTicks / beat);
    // With 1920 ticks and 4 beats a beat is 480, so offset 720 gives beat 1 and fraction 240 *
    // 1000 / 480 = 500.
    hit.fraction = static_cast<std::uint16_t>(offsetTicks % beat * 1000 / beat);
    hit.duration = static_cast<std::uint16_t>(std::int64_t{durationTicks} * 1000 / beat);
}

std::int32_t CDrumData::HitOffsetTicks(const DrumHit& hit, std::int32_t measureTicks, int beats) {
    const std::int64_t beat = BeatTicks(measureTicks, beats);
    // Rounding down twice can lose a tick: offset 1 in a 480-tick beat is stored as fraction 2,
    // which comes back as 0.
    return static_cast<std::int32_t>(hit.fraction * beat / 1000 + hit.beat * beat);
}

std::int32_t CDrumData::HitDurationTicks(const DrumHit& hit, std::int32_t measureTicks, int beats) {
    const auto ticks = static_cast<std::int32_t>(hit.duration * std::int64_t{BeatTicks(measureTicks, beats)} / 1000);
    return ticks == 0 ? 1 : ticks;
}

std::string CDrumData::GetStyleName(int index) {
    return index >= 0 && index < kDrumStyleCount ? kStyleNames[static_cast<std::size_t>(index)] : "Unknown";
}

std::string CDrumData::FormatSegmentLine() const {
    char range[48];
    // Widened before adding 1, so the 1-based number cannot overflow.
    const long long first = static_cast<long long>(firstMeasure) + 1;
    if (lastMeasure == kOpenEnd) std::snprintf(range, sizeof range, "%3lld - ...", first);
    else std::snprintf(range, sizeof range, "%3lld - %-3lld", first, static_cast<long long>(lastMeasure) + 1);
    return std::string(range) + '\t' + name;
}

}  // namespace lyr
