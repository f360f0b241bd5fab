// Reading a Standard MIDI File into a song, plain or wrapped in a RIFF
// "RMID" file.

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiFileErrors.h"
#include "platform/core/Progress.h"

namespace lyr {
namespace {

// Files from this size on show the progress dialog while they are read.
constexpr std::size_t kProgressFileSize = std::size_t{1} << 20;

std::uint32_t LittleEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool IdAt(std::span<const std::uint8_t> bytes, std::size_t at, std::uint32_t id) {
    return bytes.size() >= at + 4 && LittleEndian32(bytes.data() + at) == id;
}

// The Standard MIDI File inside a RIFF "RMID" file: the "data" chunk's
// bytes (to the end of the file when its size runs past it), or nothing
// when there is no data chunk.
std::span<const std::uint8_t> RiffMidiData(std::span<const std::uint8_t> bytes) {
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = LittleEndian32(bytes.data() + at + 4);
        const std::size_t data = at + 8;
        if (IdAt(bytes, at, ChunkId("data"))) return bytes.subspan(data, std::min<std::size_t>(size, bytes.size() - data));
        at = data + size + (size & 1);  // RIFF chunks are padded to even sizes
    }
    return {};
}

// The file ReadFile is reading: its messages name it on their first line.
std::string& FileBeingRead() {
    static std::string path;
    return path;
}

void ReportReadError(std::string_view text) {
    const std::string& path = FileBeingRead();
    ReportMidiFileError(path.empty() ? std::string(text) : path + "\n" + std::string(text));
}

void ReportNotMidi() { ReportReadError("This is not MIDI file"); }

}  // namespace

bool IsMidiFileStart(std::span<const std::uint8_t> bytes) {
    return IdAt(bytes, 0, ChunkId("MThd")) || (IdAt(bytes, 0, ChunkId("RIFF")) && IdAt(bytes, 8, ChunkId("RMID")));
}

int CMidiFileHeader::Read(MidiChunkFile& file) {
    MidiChunkInfo chunk;
    const int found = file.Descend(chunk, 0);
    if ((found != kChunkDone && found != kChunkTruncated) || chunk.ckid != ChunkId("MThd") || chunk.cksize < 6 ||
        file.Size() - file.Tell() < 6) {
        ReportNotMidi();
        return 0;
    }
    m_chunk = chunk;
    m_wFormat = ReadWord(file);
    m_wTrackCount = ReadWord(file);
    m_wDivision = ReadWord(file);
    file.Ascend(chunk);
    return 1;
}

bool CMidiFileHeader::Write(MidiChunkFile& file, int kind, std::uint16_t count) const {
    const bool single = kind == kSaveFormat0 || kind == kSaveRiffFormat0;
    MidiChunkInfo chunk{ChunkId("MThd")};
    if (file.CreateChunk(chunk) != kChunkDone) return false;
    try {
        WriteWord(file, single ? 0 : 1);
        WriteWord(file, single ? 1 : count);
        WriteWord(file, m_wDivision);
    } catch (const CmmioError&) {
        return false;
    }
    return AscendChunk(file, chunk) == kChunkDone;
}

int CMidiSong::ReadFile(const std::string& path, MidiFileDamage* damage) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        ReportMidiFileError("Unable to open file " + path);
        return 0;
    }
    struct Naming {
        explicit Naming(const std::string& path) { FileBeingRead() = path; }
        ~Naming() { FileBeingRead().clear(); }
    } naming(path);
    return ReadMemory(bytes, damage);
}

int CMidiSong::ReadMemory(std::span<const std::uint8_t> bytes, MidiFileDamage* damage) {
    MidiSequencerHooks& calls = MidiCalls();
    // The snap step keeps its note value across a change of division.
    const std::int32_t wholeTicks = CurrentTimeBase().wholeNoteTicks;
    const std::int32_t snap = calls.GetSnap();
    const std::int32_t snapSteps = snap ? wholeTicks / snap : 0;
    calls.SetTimeRange(0, 0);

    std::span<const std::uint8_t> smf = bytes;
    m_chunk = {};
    if (IdAt(bytes, 0, ChunkId("RIFF"))) {
        if (!IdAt(bytes, 8, ChunkId("RMID"))) {
            ReportNotMidi();
            return 0;
        }
        // A RIFF song remembers its wrapper; the size is never 0 for one.
        m_chunk = {ChunkId("RIFF"), std::max<std::uint32_t>(LittleEndian32(bytes.data() + 4), 4), ChunkId("RMID"), 8,
                   0};
        smf = RiffMidiData(bytes);
    }
    MidiChunkFile file = MidiChunkFile::Viewing(smf);
    if (!m_header.Read(file)) {
        m_chunk = {};
        return 0;
    }
    MidiFileDamage noted;
    const MidiChunkInfo& head = m_header.m_chunk;
    if (std::size_t{head.dwDataOffset} + head.cksize > smf.size()) {
        // A header length the file cannot hold: the tracks are looked for
        // right after its three words.
        noted.Note(MidiFileDamage::Kind::HeaderLength, head.dwDataOffset - 8, -1, head.cksize,
                   smf.size() - head.dwDataOffset);
        file.Seek(head.dwDataOffset + 6);
    }
    if (!ApplyDivision()) {
        ReportReadError("The file's time division is too fine to be used");
        m_chunk = {};
        return 0;
    }

    std::optional<ProgressScope> progress;
    if (bytes.size() >= kProgressFileSize) {
        progress.emplace("Reading MIDI file");
        progress->SetRange(0, 1000);
    }
    m_channelUse.m_nMask = 0;
    calls.StoreSongLength(0);
    for (;;) {
        auto* track = new CMidiTrack();
        track->m_nNumber = static_cast<std::int8_t>(m_tracks.size());
        const std::size_t before = file.Tell();
        // Track numbers are signed bytes: the main table holds 127 tracks.
        if (m_tracks.size() >= static_cast<std::size_t>(kNoTrack) || !track->ReadChunk(file, &noted)) {
            delete track;
            NoteUnreadChunks(noted, smf, before, static_cast<int>(m_tracks.size()));
            break;
        }
        track->m_nDisplayNumber = track->m_nNumber;
        m_tracks.push_back(track);
        m_channelUse.m_nMask |= track->m_channelUse.m_nMask;
        if (progress) progress->SetPos(static_cast<int>(file.Tell() * 1000 / std::max<std::size_t>(file.Size(), 1)));
    }
    if (calls.GetSongLength() == 0) calls.StoreSongLength(100000);
    if (m_header.m_wTrackCount > m_tracks.size())
        noted.Note(MidiFileDamage::Kind::MissingTracks, smf.size(), -1, m_header.m_wTrackCount, m_tracks.size());
    noted.Shift(smf.empty() ? 0 : static_cast<std::size_t>(smf.data() - bytes.data()));
    if (damage) *damage = noted;

    const std::int32_t newWhole = CurrentTimeBase().wholeNoteTicks;
    calls.SetSnap(snapSteps ? newWhole / snapSteps : newWhole / 8);
    m_redoList.Clear();
    m_undoList.Clear();
    return 1;
}

}  // namespace lyr
