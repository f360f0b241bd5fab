/*
 * Gathers what went wrong while a file was read and words it for the user. One main damage and a
 * separate count of skipped records sit side by side in the same struct, so a file can report
 * both. NoteUnreadChunks walks the chunks left after reading and records its finding through Note,
 * where an earlier damage wins. Shift then rebases the offsets, and MidiFileDamageText joins the
 * cause, the skipped records and what the song kept.
 */
#include "midi/sequencer/MidiFileDamage.h"

#include <algorithm>

#include "midi/sequencer/MidiSong.h"

namespace lyr {

namespace {

// The caller must make sure that four bytes lie at `at`. Each byte is widened before its shift, as
// a top byte of 0x80 or more would not fit a signed int; 00 00 01 02 gives 258.
std::uint32_t BigEndianAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

std::string Counted(std::uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The cause, in the words of the message's first line.
std::string Cause(const MidiFileDamage& damage) {
    const std::string track = "track " + std::to_string(damage.track);
    const std::string at = std::to_string(damage.offset);
    switch (damage.kind) {
        case MidiFileDamage::Kind::None: break;
        case MidiFileDamage::Kind::HeaderLength:
            return "its header chunk claims " + Counted(damage.claimed, "byte", "bytes") + " where the file holds " +
                   std::to_string(damage.held);
        case MidiFileDamage::Kind::TrackLength:
            return "the chunk of " + track + " claims " + Counted(damage.claimed, "byte", "bytes") +
                   " where the file holds " + std::to_string(damage.held) + "; reading of the track stopped at byte " + at;
        case MidiFileDamage::Kind::RecordCutShort:
            return "a record of " + track + " runs past the end of its chunk at byte " + at;
        case MidiFileDamage::Kind::StrayBytes:
            return "the file ends with " + Counted(damage.held, "byte", "bytes") + " from byte " + at +
                   " that make no whole chunk; reading stopped there";
        case MidiFileDamage::Kind::MissingTracks:
            // With claimed 3, held 2 and offset 120 this reads "its header announces 3 tracks but
            // the file ends at byte 120 after 2".
            return "its header announces " + Counted(damage.claimed, "track", "tracks") + " but the file ends at byte " +
                   at + " after " + std::to_string(damage.held);
        case MidiFileDamage::Kind::TooManyTracks:
            return "it holds more tracks than the " + std::to_string(damage.claimed) +
                   " a song can have; reading stopped at byte " + at;
        case MidiFileDamage::Kind::NoMemory:
            return "there was not enough memory to read " + track + "; reading stopped at byte " + at;
    }
    // Reached with Kind::None, when skipped records are the sole damage.
    return "some of its records cannot be read";
}

}  // namespace

void MidiFileDamage::Note(Kind what, std::size_t at, int ofTrack, std::uint64_t claimedCount, std::uint64_t heldCount) {
    if (kind != Kind::None) return;
    kind = what;
    offset = at;
    track = ofTrack;
    claimed = claimedCount;
    held = heldCount;
}

void MidiFileDamage::Skipped(std::size_t at, int ofTrack) {
    // The test sees the count from before the increment, so the place is stored for the first
    // skipped record and later ones are just counted.
    if (skippedRecords++ > 0) return;
    firstSkipped = at;
    firstSkippedTrack = ofTrack;
}

// Adds to the offsets already noted and leaves unset ones at zero. Call it once, after the last
// note: a second call would add the base again, and a later note would stay unshifted.
void MidiFileDamage::Shift(std::size_t base) {
    if (kind != Kind::None) offset += base;
    if (skippedRecords > 0) firstSkipped += base;
}

void NoteUnreadChunks(MidiFileDamage& damage, std::span<const std::uint8_t> file, std::size_t from, int tracks) {
    std::size_t at = std::min(from, file.size());
    while (at < file.size()) {
        const std::size_t left = file.size() - at;
        // A chunk header is four bytes of type and four of length, so fewer than eight bytes
        // cannot be one; this also keeps the length read below inside the file.
        if (left < 8) {
            // A RIFF file's pad byte, or zeros some programs end a file with.
            if (std::any_of(file.begin() + static_cast<std::ptrdiff_t>(at), file.end(), [](std::uint8_t b) { return b != 0; }))
                damage.Note(MidiFileDamage::Kind::StrayBytes, at, -1, 0, left);
            return;
        }
        const std::uint32_t size = BigEndianAt(file, at + 4);
        // Tested before the size, so a surplus track chunk counts as one even when it is cut
        // short.
        if (std::equal(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                       "MTrk")) {
            damage.Note(MidiFileDamage::Kind::TooManyTracks, at, -1, static_cast<std::uint64_t>(tracks));
            return;
        }
        // With 20 bytes left a size of 12 just fits and the walk ends at the file's end; a size of
        // 13 is noted as stray, with all 20 bytes held.
        if (size > left - 8) {
            damage.Note(MidiFileDamage::Kind::StrayBytes, at, -1, size, left);
            return;
        }
        at += 8 + std::size_t{size};  // a chunk of another kind, whole: skipped as the reader skips it
    }
}

std::string MidiFileDamageText(const std::string& path, const MidiFileDamage& damage, const CMidiSong& song) {
    std::size_t events = 0;
    int tracks = 0;
    for (const CMidiTrack* track : song.m_tracks) {
        // Empty slots in the song's track list do not count as kept tracks.
        if (!track) continue;
        ++tracks;
        events += track->m_objects.Count();
    }
    std::string text = path + " is damaged: " + Cause(damage) + ".";
    if (damage.skippedRecords > 0) {
        text += "\n" + Counted(static_cast<std::uint64_t>(damage.skippedRecords), "record", "records") +
                " could not be read and " + (damage.skippedRecords == 1 ? "was" : "were") + " left out, the first at byte " +
                std::to_string(damage.firstSkipped) + " in track " + std::to_string(damage.firstSkippedTrack) + ".";
    }
    text += "\nKept: " + Counted(static_cast<std::uint64_t>(tracks), "track", "tracks") + " with " +
            Counted(events, "event", "events") + ".";
    return text;
}

}  // namespace lyr
