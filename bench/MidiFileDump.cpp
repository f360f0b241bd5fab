// Reads Standard MIDI Files and writes, for each, what the song holds and the
// bytes it saves, so that builds of the sequencer's file code can be checked
// to read and save the same:
//   lyr_midi_file_dump OUTPUT_FOLDER [FILE...]
// Each FILE gives NAME.song.txt (header, tracks and every event in list
// order: node, links, storage image, message data) and NAME.kK.mid for the
// four save kinds. The bench's file of 100,000 events is dumped as "bench".

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/MidiBenchSong.h"
#include "midi/sequencer/MidiEvent.h"

namespace {

namespace fs = std::filesystem;

// Each byte gives two lower-case digits, the high half first, so 0x4B becomes "4b"; a count of
// zero gives an empty string.
std::string Hex(const std::uint8_t* bytes, std::size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// Writes one object as one line. Its storage image comes from CloneTo, into a buffer of exactly
// GetObjectSize bytes; links and message data follow only when AsEvent gives an event.
void DumpEvent(std::FILE* out, lyr::MidiNode node, lyr::CMidiObject& object) {
    std::vector<std::uint8_t> image(object.GetObjectSize());
    object.CloneTo(image);
    std::fprintf(out, "  %u image=%s", node.Index(), Hex(image.data(), image.size()).c_str());
    if (lyr::CMidiEvent* event = object.AsEvent()) {
        // Links are written as node indexes, or as 1 or 0 for the parent, not as addresses, which
        // would differ from run to run. The event's own node stands beside the list node at the
        // start of the line, so a mismatch between the two shows.
        const lyr::CMidiEvent* partner = event->GetPartner();
        std::fprintf(out, " node=%u partner=%u parent=%d", event->m_nNode.Index(),
                     partner ? partner->m_nNode.Index() : 0u, event->m_pParent ? 1 : 0);
        if (const std::uint32_t length = event->GetDataLength()) {
            const std::uint8_t* data = event->GetDataPointer();
            std::fprintf(out, " data=%s", data ? Hex(data, length).c_str() : "(none)");
            // Released only after Hex has copied the bytes into text; data is not used past this
            // point.
            event->UnlockData();
        }
    }
    std::fputc('\n', out);
}

// Besides the events, each track's line gives the list's own bookkeeping (head, tail, top, free
// count), so two builds that hold equal events in differently laid out lists still give different
// dumps.
void DumpSong(std::FILE* out, const lyr::CMidiSong& song, std::int32_t length) {
    const lyr::CMidiFileHeader& header = song.m_header;
    std::fprintf(out, "header format=%u tracks=%u division=%u riff=%d length=%d channels=%08x\n", header.m_wFormat,
                 header.m_wTrackCount, header.m_wDivision, song.IsRiff() ? 1 : 0, length,
                 static_cast<unsigned>(song.m_channelUse.m_nMask));
    for (const lyr::CMidiTrack* track : song.m_tracks) {
        if (!track) continue;
        const lyr::CHandleList& list = track->m_objects;
        std::fprintf(out,
                     "track %d display=%d length=%d chunk=%u+%u count=%u head=%u tail=%u top=%u free=%u name=%u "
                     "instrument=%u channels=%08x\n",
                     track->m_nNumber, track->m_nDisplayNumber, track->m_nLength, track->m_chunk.dwDataOffset,
                     track->m_chunk.cksize, list.Count(), list.Head().Index(), list.Tail().Index(), list.Top().Index(),
                     list.FreeCount(), track->m_nNameNode.Index(), track->m_nInstrumentNode.Index(),
                     static_cast<unsigned>(track->m_channelUse.m_nMask));
        lyr::MidiNode pos = list.Head();
        // Step returns the object at pos and moves pos on, so here keeps the node the object came
        // from. With nodes 5 and then 9, here is 5 while Step sets pos to 9, and here becomes 9
        // only after the dump.
        for (lyr::MidiNode here = pos; lyr::CMidiObject* object = list.Step(pos, true); here = pos) {
            DumpEvent(out, here, *object);
        }
    }
}

// If the file can't be opened, the stream is already in a failed state, the write does nothing and
// the result is false. Empty input leaves an empty file.
bool WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The dump of one file's bytes; false when something could not be written.
bool DumpFile(const fs::path& folder, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // Locals are destroyed in reverse order: the song goes while the hooks are still installed,
    // and the document outlives both.
    lyr::bench::SongDocument document;
    lyr::ScopedMidiSequencerHooks install(&document);
    lyr::CMidiSong song;
    document.song = &song;
    const fs::path text = folder / (name + ".song.txt");
    std::FILE* out = std::fopen(text.c_str(), "w");
    if (!out) return false;
    // A file the song refuses is a result to compare, not a failure: the text says so, no .mid
    // files are written and the dump still counts as done.
    if (!song.ReadMemory(bytes)) {
        std::fprintf(out, "not read\n");
    } else {
        DumpSong(out, song, document.length);
        // The loop relies on the save kinds being consecutive numbers. A failed save is noted in
        // the text, and whatever bytes it left are written out all the same.
        for (int kind = lyr::kSaveFormat0; kind <= lyr::kSaveRiffFormat1; ++kind) {
            std::vector<std::uint8_t> saved;
            const bool written = song.WriteMemory(kind, saved);
            std::fprintf(out, "save kind %d: %s, %zu bytes\n", kind, written ? "written" : "failed", saved.size());
            if (!WriteBytes(folder / (name + ".k" + std::to_string(kind) + ".mid"), saved)) {
                std::fclose(out);
                return false;
            }
        }
    }
    song.Clear();
    // Buffered text may reach the disk only here, so the result of closing decides whether the
    // dump was written.
    return std::fclose(out) == 0;
}

}  // namespace

// Exit codes: 2 for missing arguments, 1 if any dump failed, 0 otherwise. One bad file doesn't
// stop those after it.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [FILE...]\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    std::error_code error;
    // The error isn't looked at here: without the folder, opening the text file in DumpFile fails
    // and is counted.
    fs::create_directories(folder, error);
    int failures = 0;
    if (!DumpFile(folder, "bench", lyr::bench::MakeMidiBenchFile())) ++failures;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in && !in.eof()) {
            std::fprintf(stderr, "could not read %s\n", argv[i]);
            ++failures;
            continue;
        }
        // Only the last part of the path names the output, so inputs need distinct file names:
        // b/x.mid would replace the dump of a/x.mid.
        if (!DumpFile(folder, fs::path(argv[i]).filename().string(), bytes)) {
            std::fprintf(stderr, "could not write the dump of %s\n", argv[i]);
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
