#pragma once
// What reading a damaged Standard MIDI File could not take. The reader keeps
// whatever can be read (tracks cut short end where the file ends, unreadable
// records are left out) and notes here the first damage it met, where it
// lies, and how many records it left out, so that the user can be told
// before anything writes over the file.
//
// Offsets are bytes from the start of the file as it lies on disk (an
// ".rmi" file's RIFF header counted); track numbers are the song's.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace lyr {

class CMidiSong;

struct MidiFileDamage {
    enum class Kind {
        None,
        HeaderLength,    // the header chunk claims more bytes than the file holds
        TrackLength,     // a track chunk claims more bytes than the file holds (a cut file)
        RecordCutShort,  // a record runs past the end of its track chunk
        StrayBytes,      // the file ends with bytes that make no whole chunk
        MissingTracks,   // the header announces more tracks than the file holds
        TooManyTracks,   // more track chunks than a song holds
        NoMemory,        // a track could not be read whole for want of memory
    };

    Kind kind = Kind::None;
    std::size_t offset = 0;     // where it lies, or where reading stopped
    int track = -1;             // the track it concerns; -1: none
    std::uint64_t claimed = 0;  // bytes or tracks claimed
    std::uint64_t held = 0;     // bytes or tracks there are
    int skippedRecords = 0;     // unreadable records left out
    std::size_t firstSkipped = 0;
    int firstSkippedTrack = -1;

    bool IsDamaged() const { return kind != Kind::None || skippedRecords > 0; }
    // Notes a damage unless one was noted before (the first tells most).
    void Note(Kind what, std::size_t at, int ofTrack, std::uint64_t claimedCount = 0, std::uint64_t heldCount = 0);
    // Notes one more record left out.
    void Skipped(std::size_t at, int ofTrack);
    // Moves every offset by `base` (the reader worked on a part of the file).
    void Shift(std::size_t base);
};

// Notes what the bytes of a Standard MIDI File hold from `from` on that no
// track was read from: a track chunk more than a song of `tracks` tracks
// holds, or bytes that make no whole chunk (zero bytes are padding).
void NoteUnreadChunks(MidiFileDamage& damage, std::span<const std::uint8_t> file, std::size_t from, int tracks);

// The user's text: the file, the damage, where reading stopped and what the
// song kept ("<path> is damaged: ...").
std::string MidiFileDamageText(const std::string& path, const MidiFileDamage& damage, const CMidiSong& song);

}  // namespace lyr
