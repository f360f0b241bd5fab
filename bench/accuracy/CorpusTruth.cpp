/*
 * Builds the reference content of a corpus page: its notes come from a MIDI song, its other signs
 * from a line-by-line listing, and its printed words from a file of their own. ReadCorpusTruth
 * reads the notes first and then lets the listing add to the same page, so the order of the tracks
 * with notes and the staff numbers of the listing must name the same staves. Both text parsers
 * give ForEachCorpusLine a callback that sets the error and returns false on a bad line, and the
 * functions that read the files put the file's name in front of that error.
 */
#include "bench/accuracy/CorpusTruth.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "bench/accuracy/CorpusIndex.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr::accuracy {
namespace {

// The sequencer's document calls for a song read outside any document.
class TruthSongDocument : public MidiSequencerHooks {
public:
    // Holds the song by reference, so the song must outlive this object.
    explicit TruthSongDocument(CMidiSong& song) : m_song(song) {}
    bool HasDocument() override { return true; }
    CMidiTrack* GetTrack(int index) override { return m_song.GetTrack(index); }
    MidiChannelUse* SongChannelUse() override { return &m_song.m_channelUse; }
    std::int32_t GetSongLength() override { return m_length; }
    void SetSongLength(std::int32_t tick, bool, bool) override { m_length = tick; }
    void StoreSongLength(std::int32_t tick) override { m_length = tick; }
    MidiTimeBase* TimeBase() override { return &m_timeBase; }

private:
    CMidiSong& m_song;
    MidiTimeBase m_timeBase;
    std::int32_t m_length = 0;
};

// "a/b" or "a" as whole notes; false when it is neither.
bool ParseWhole(const std::string& text, CRational& value) {
    // "3/8" splits into 3 and 8; "2" has no slash, so the whole text is the numerator and the
    // denominator is 1. std::stol throws on text without a number or one out of range, which the
    // catch turns into false.
    const std::size_t slash = text.find('/');
    try {
        const long numerator = std::stol(text.substr(0, slash));
        const long denominator = slash == std::string::npos ? 1 : std::stol(text.substr(slash + 1));
        if (numerator < 0 || denominator <= 0 || numerator > 1000000 || denominator > 1000000) return false;
        value = Whole(numerator, denominator);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

std::int64_t SnapTick(std::int64_t tick, std::int64_t division) {
    // 480 ticks to the quarter give a grain of 5; a division below 96 would give 0 and a division
    // by zero, hence the lower bound of 1.
    const std::int64_t grain = std::max<std::int64_t>(1, division / 96);
    // With a grain of 5, both 479 and 481 come out as 480.
    return (tick + grain / 2) / grain * grain;
}

namespace {

bool ReadNotes(const std::filesystem::path& file, PageContent& page, std::string& error) {
    CMidiSong song;
    TruthSongDocument document(song);
    // Installed before the song is read. Declared last, it is destroyed first, while the document
    // and the song still exist.
    ScopedMidiSequencerHooks install(&document);
    if (song.ReadFile(file.string()) != 1) {
        error = "cannot read " + file.string();
        song.Clear();
        return false;
    }
    const std::int64_t division = song.m_header.m_wDivision;
    // The division counts ticks to the quarter: at 480 a whole note is 1920 ticks, and a note of
    // 480 ticks becomes 1/4.
    const std::int64_t wholeTicks = 4 * division;
    std::size_t staff = 0;
    // LilyPond and MuseScore write a tempo track first, then one track per
    // staff; abc2midi writes a tune of one voice as a single track.
    for (std::size_t t = 0; t < song.m_tracks.size(); ++t) {
        const CMidiTrack* track = song.m_tracks[t];
        if (track == nullptr) continue;
        std::vector<Note> notes;
        MidiNode pos = track->m_objects.Head();
        while (const CMidiEvent* event = track->StepEvent(pos, true)) {
            if (!event->IsNoteOn()) continue;
            const std::int64_t start = SnapTick(event->GetAbsTime(), division);
            // The end is snapped from its absolute tick and the length taken between the snapped
            // ends, so a note from 481 lasting 479 ticks becomes 480 to 960. The cast makes the
            // sum 64 bits wide.
            const std::int64_t end = SnapTick(static_cast<std::int64_t>(event->GetAbsTime()) + event->GetDuration(), division);
            notes.push_back({event->GetPitch(), Whole(start, wholeTicks), Whole(end - start, wholeTicks)});
        }
        // A track without notes is a staff's lyrics, not a staff.
        if (notes.empty()) continue;
        // Only tracks with notes advance the staff number, so a tempo track in front does not
        // shift the staves.
        if (page.size() <= staff) page.resize(staff + 1);
        page[staff].notes = std::move(notes);
        ++staff;
    }
    song.Clear();
    return true;
}

// Takes the letter after the six characters of "clefs.", so a clef and its smaller change form
// compare as equal; a shorter name gives '?'.
char ClefFamily(const std::string& glyph) {
    // "clefs.G", "clefs.F_change", ...
    return glyph.size() > 6 ? glyph[6] : '?';
}

}  // namespace

bool ParseListing(std::string_view text, PageContent& page, std::string& error) {
    return ForEachCorpusLine(text, [&](std::istringstream& fields, int number) {
        int staff = 0;
        int measure = 0;
        std::string what, onsetText, value;
        CRational onset;
        const std::string where = "listing line " + std::to_string(number);
        // The onset must be valid on every line, though only rests keep it. The staff is checked
        // here, before it is used as a size and an index below.
        if (!(fields >> staff >> what >> measure >> onsetText >> value) || staff < 1 || staff > 64 ||
            measure < 0 || measure > 100000 || !ParseWhole(onsetText, onset)) {
            error = where + ": not a listing line";
            return false;
        }
        // Staves count from 1 in the listing and from 0 in the page. The page only grows, so notes
        // already read stay.
        if (page.size() < static_cast<std::size_t>(staff)) page.resize(static_cast<std::size_t>(staff));
        StaffContent& content = page[static_cast<std::size_t>(staff - 1)];
        if (what == "rest") {
            CRational duration;
            if (!ParseWhole(value, duration)) {
                error = where + ": bad rest value";
                return false;
            }
            content.rests.push_back({onset, duration});
        } else if (what == "clef") {
            content.clefs.push_back({measure, std::string(1, ClefFamily(value))});
        } else if (what == "key") {
            content.keys.push_back({measure, value});
        } else if (what == "time") {
            content.times.push_back({measure, value});
        } else if (what == "tempo") {
            content.tempos.push_back({measure, value});
        } else if (what == "bar") {
            ++content.measures;
        } else {
            error = where + ": unknown sign \"" + what + "\"";
            return false;
        }
        return true;
    });
}

bool ParseWords(std::string_view text, WordLists& words, std::string& error) {
    static constexpr std::array<std::string_view, kWordKinds> kKinds = {"title", "composer", "tempo", "lyrics"};
    return ForEachCorpusLine(text, [&](std::istringstream& fields, int number) {
        std::string kind;
        if (!(fields >> kind)) return true;
        // The place of a kind in kKinds is its index in the word lists, so the two orders must
        // stay the same.
        const auto* found = std::find(kKinds.begin(), kKinds.end(), kind);
        if (found == kKinds.end()) {
            error = "words line " + std::to_string(number) + ": not a kind of words (title, composer, tempo, lyrics)";
            return false;
        }
        std::vector<std::string>& list = words[static_cast<std::size_t>(found - kKinds.begin())];
        for (std::string word; fields >> word;) list.push_back(word);
        return true;
    });
}

bool ReadCorpusWords(const std::filesystem::path& file, WordLists& words, bool& found, std::string& error) {
    // With an error code, exists() reports a failure through it instead of throwing.
    std::error_code missing;
    found = std::filesystem::exists(file, missing);
    if (!found) return true;
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Asks whether the file was opened, not whether it held text: an empty file is valid and adds
    // no words.
    if (!in.is_open()) {
        error = "cannot read " + file.string();
        return false;
    }
    if (!ParseWords(text, words, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

PageContent ReadCorpusTruth(const std::filesystem::path& midiFile, const std::filesystem::path& listingFile,
                            std::string& error) {
    PageContent page;
    if (!ReadNotes(midiFile, page, error)) return {};
    std::ifstream in(listingFile, std::ios::binary);
    if (!in) {
        error = "cannot read " + listingFile.string();
        return {};
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A failure returns a fresh empty page, so the notes already read are not taken for a complete
    // truth.
    if (!ParseListing(text, page, error)) {
        error = listingFile.string() + ": " + error;
        return {};
    }
    return page;
}

}  // namespace lyr::accuracy
