#pragma once
// What an independent reader, python3-mido, makes of a Standard MIDI File:
// its notes, volume controllers, tempi and time signatures as lines of text,
// for tests that check what we wrote without our own reader.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace lyr::test {

struct MidoEvents {
    // "track channel key on off velocity" in ticks, ordered by track, on, key.
    std::vector<std::string> notes;
    // Control change 7: "track channel value tick".
    std::vector<std::string> volumes;
    // Program change: "track channel program tick".
    std::vector<std::string> programs;
    // "microseconds-per-quarter tick" and "numerator denominator tick".
    std::vector<std::string> tempi;
    std::vector<std::string> meters;
    bool read = false;  // mido read the whole file
    std::string output;  // what the reader printed, for a failure's message
};

inline const char* const kMidoPython = "/usr/bin/python3";

inline bool MidoInstalled() {
    return std::system((std::string(kMidoPython) + " -c 'import mido' 2>/dev/null").c_str()) == 0;
}

// A note-on of velocity 0 ends a note; notes of one key and channel end first
// in, first out.
inline const char* const kMidoDumpScript = R"(import mido, sys
f = mido.MidiFile(sys.argv[1])
notes = []
for n, track in enumerate(f.tracks):
    t = 0
    on = {}
    for m in track:
        t += m.time
        if m.type == 'note_on' and m.velocity > 0:
            on.setdefault((m.channel, m.note), []).append((t, m.velocity))
        elif m.type in ('note_off', 'note_on'):
            s, v = on[(m.channel, m.note)].pop(0)
            notes.append((n, s, m.note, m.channel, t, v))
        elif m.type == 'control_change' and m.control == 7:
            print('volume', n, m.channel, m.value, t)
        elif m.type == 'program_change':
            print('program', n, m.channel, m.program, t)
        elif m.type == 'set_tempo':
            print('tempo', m.tempo, t)
        elif m.type == 'time_signature':
            print('meter', m.numerator, m.denominator, t)
for n, s, key, channel, t, v in sorted(notes):
    print('note', n, channel, key, s, t, v)
print('read')
)";

// Reads the file with mido; the script goes beside it.
inline MidoEvents MidoRead(const std::string& midiPath) {
    MidoEvents events;
    const std::string script = midiPath + ".mido.py";
    std::ofstream(script) << kMidoDumpScript;
    const std::string command = std::string(kMidoPython) + " '" + script + "' '" + midiPath + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return events;
    std::string text;
    std::array<char, 4096> chunk{};
    while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe)) text += chunk.data();
    pclose(pipe);
    std::remove(script.c_str());
    events.output = text;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t space = line.find(' ');
        const std::string kind = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (kind == "note") events.notes.push_back(rest);
        else if (kind == "volume") events.volumes.push_back(rest);
        else if (kind == "program") events.programs.push_back(rest);
        else if (kind == "tempo") events.tempi.push_back(rest);
        else if (kind == "meter") events.meters.push_back(rest);
        else if (kind == "read") events.read = true;
    }
    return events;
}

}  // namespace lyr::test
