// The document's karaoke lines: the song's notes decide where the lines
// break (at the measures their ends fall in), the lyrics of every track that
// has them fill the lines, and one cursor per track follows the play
// position.

#include <algorithm>
#include <climits>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/EventIterator.h"
#include "midi/sequencer/MidiSystemEvents.h"

namespace lyr {

namespace {

// A measure's bounds; a tick outside the table lies in an unbounded line.
struct LineBounds {
    int measure = -1;
    std::int32_t start = 0;
    std::int32_t end = INT_MAX;
};

LineBounds BoundsAt(const CMeasureTable& measures, std::int32_t tick) {
    LineBounds bounds;
    bounds.measure = measures.FindMeasure(tick);
    if (bounds.measure >= 0) {
        const CMeasureEvent measure = measures.GetMeasure(bounds.measure);
        bounds.start = measure.m_nStart;
        bounds.end = measure.End();
    }
    return bounds;
}

// The measures the song's lines start at: a new line begins whenever a note
// ends outside the current line or before the last note end (a repeat went
// back).
std::vector<LineBounds> LineMeasures(CMidiSong& song, const CMeasureTable& measures) {
    std::vector<LineBounds> lines;
    LineBounds line{-1, 0, 0};
    std::int32_t lastEnd = 0;
    CEventIterator walk(&song, 0, 127, CTrackCursor::kAllObjects, 0, 0, CEventIterator::kNoTime, 0, 0, true);
    do {
        const CMidiEvent* event = walk.Current();
        if (!event || !event->IsNoteOn() || event->GetDuration() <= 0) continue;
        const std::int32_t end = event->GetAbsTime() + event->GetDuration();
        if (end < line.start || end >= line.end || end < lastEnd) {
            line = BoundsAt(measures, end);
            lines.push_back(line);
        }
        lastEnd = end;
    } while (walk.Next());
    return lines;
}

// The syllable a lyric shows, empty when it shows none.
std::string SyllableText(const CMetaEvent& lyric, int pass, bool dashes) {
    std::string text = CMetaEvent::LyricVerse(lyric.Text(), pass);
    if (text.size() > kMaxKaraokeText) text.resize(kMaxKaraokeText);
    if (!dashes && text == "_") return {};
    return text;
}

// Whether a syllable starts a word of its own: it begins with a blank or
// with the line and paragraph marks of karaoke files.
bool StartsWord(const std::string& text) { return text.front() == ' ' || text.front() == '/' || text.front() == '\\'; }

// With dashes shown, a syllable that does not end its word (no blank or "_"
// at its end) is joined to the next one by a hyphen, unless that one starts
// a word of its own or none follows (an extender "_" in between is passed
// over).
void AddHyphens(KaraokeLine& entries) {
    const std::size_t lyrics = entries.size();
    for (std::size_t i = 0; i < lyrics; ++i) {
        std::string& text = entries[i].text;
        if (text.empty() || text.back() == ' ' || text.back() == '_') continue;
        std::size_t next = i + 1;
        while (next < lyrics && (entries[next].text.empty() || entries[next].text == "_")) ++next;
        if (next < lyrics && !StartsWord(entries[next].text)) text += '-';
    }
}

KaraokeLine TrackLine(CMidiSong& song, int track, const CMeasureTable& measures,
                      const std::vector<LineBounds>& lineMeasures, bool dashes) {
    KaraokeLine entries;
    int index = -1;
    LineBounds line{-1, 0, 0};
    std::int32_t lastTick = 0;
    const auto number = static_cast<std::uint16_t>(track);
    CEventIterator walk(&song, number, number, CTrackCursor::kAllObjects, 0, 0, CEventIterator::kNoTime, 0, 0, true);
    do {
        const auto* meta = dynamic_cast<const CMetaEvent*>(walk.Current());
        if (!meta) continue;
        const std::int32_t tick = meta->GetAbsTime();
        if (tick < line.start || tick >= line.end || tick < lastTick) {
            const LineBounds next = BoundsAt(measures, tick);
            ++index;
            if (line.end != next.start && !entries.empty()) entries.back().end = line.end;
            // Lines with notes but no lyric show as empty fillers.
            while (index < static_cast<int>(lineMeasures.size()) &&
                   lineMeasures[static_cast<std::size_t>(index)].measure != next.measure) {
                entries.push_back({lineMeasures[static_cast<std::size_t>(index)].start, 0, {}});
                ++index;
            }
            line = next;
        }
        lastTick = tick;
        if (!meta->IsMetaType(CMetaEvent::kLyric)) continue;
        std::string text = SyllableText(*meta, walk.GetPass(tick), dashes);
        if (text.empty()) continue;
        entries.push_back({tick, 0, std::move(text)});
    } while (walk.Next());

    if (entries.empty()) return entries;
    if (dashes) AddHyphens(entries);
    // Two blank trailers let the last syllable be sung out.
    const std::int32_t first = entries.back().tick * 2;
    entries.push_back({first, 0, "     "});
    entries.push_back({first * 2, 0, "     "});
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        if (entries[i].end == 0) entries[i].end = entries[i + 1].tick;
    }
    return entries;
}

bool& DashesSwitch() {
    static bool shown = false;
    return shown;
}

}  // namespace

bool KaraokeDashesShown() { return DashesSwitch(); }

void SetKaraokeDashesShown(bool shown) { DashesSwitch() = shown; }

void CMidDoc::BuildKaraokeLines() {
    MakeCurrent();
    const std::vector<LineBounds> lineMeasures = LineMeasures(m_Song, m_MeasureTable);
    m_KaraokeLines.clear();
    m_KaraokeCursor.clear();
    for (int track = 0; track < static_cast<int>(m_Song.m_tracks.size()); ++track) {
        if (track == CMidiSong::kNoTrack) continue;
        const CMidiTrack* lyrics = m_Song.GetTrack(track);
        if (!lyrics || !lyrics->HasLyrics()) continue;
        m_KaraokeLines.push_back(TrackLine(m_Song, track, m_MeasureTable, lineMeasures, m_bKaraokeDashes));
        m_KaraokeCursor.push_back(0);
    }
    m_bKaraokeBuilt = true;
    if (m_bLinked && m_nRenderDepth == 0 && m_Song.GetLastTrack() != CMidiSong::kNoTrack) m_bInSync = false;
    if (!m_bSuspendUpdates) UpdateViews(nullptr, kHintKaraokeLines, MidiHint{});
}

int CMidDoc::ResetKaraokeCursors() {
    for (std::int32_t& cursor : m_KaraokeCursor) cursor = 0;
    return static_cast<int>(m_KaraokeCursor.size());
}

void CMidDoc::AdvanceKaraokeCursors(std::int32_t tick) {
    const std::size_t count = std::min(m_KaraokeLines.size(), m_KaraokeCursor.size());
    for (std::size_t j = 0; j < count; ++j) {
        const KaraokeLine& line = m_KaraokeLines[j];
        std::int32_t& cursor = m_KaraokeCursor[j];
        if (cursor < 0 || cursor >= static_cast<std::int32_t>(line.size())) cursor = 0;
        if (line.empty()) return;  // the arrays after it wait for the next call
        if (cursor + 1 == static_cast<std::int32_t>(line.size())) continue;
        const std::int32_t at = line[static_cast<std::size_t>(cursor)].tick;
        const std::int32_t next = line[static_cast<std::size_t>(cursor) + 1].tick;
        // Behind a repeat the lyrics start over at an earlier tick.
        if (next >= at ? tick >= next : tick < at) ++cursor;
    }
}

}  // namespace lyr
