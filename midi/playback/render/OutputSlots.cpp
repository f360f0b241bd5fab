// A part track's output slots and what the score sets of their channels.

#include "midi/playback/render/OutputSlots.h"

#include <algorithm>

#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/render/ScoreControllers.h"
#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/sequencer/ChannelWords.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiTrack.h"
#include "platform/midi/TimerEntries.h"

namespace lyr {
namespace {

constexpr std::uint8_t kMuted = 0x80;  // of the entry's flags byte
constexpr int kPorts = 32;
constexpr int kFirstConsoleColumn = 2;
constexpr int kLastConsoleColumn = 14;

void SendNow(std::uint32_t word) { MidiMessage(word, 0); }

// The part's track, made when missing, with the document held busy.
class EnsuredTrack {
public:
    // The initialiser order matters and follows the member declarations: the track is made first,
    // then the link is opened, and only when both held is the track looked up. Otherwise the
    // pointer stays null and the object tests false.
    EnsuredTrack(ScoreHeader header, ScoreData data, int scorePart, int part)
        : m_made(ScoreMidi_EnsureTrack(header, data, scorePart, part) != 0), m_render(header, data) {
        m_track = m_made && m_render ? PartTrackOf(m_render.Doc(), scorePart, part) : nullptr;
    }
    explicit operator bool() const { return m_track != nullptr; }
    LinkedMidiDoc& Doc() const { return m_render.Doc(); }
    CMidiTrack& Track() const { return *m_track; }

private:
    bool m_made;
    LinkedRender m_render;
    CMidiTrack* m_track = nullptr;
};

// Nothing is touched until the port and channel have passed the check, so a refused setup leaves
// the track and the table as they were. After that the slot is routed first, and the channel entry
// is then brought into line value by value.
int SetInstrumentOf(LinkedMidiDoc& doc, CMidiTrack& track, const ScoreInstrument& setup) {
    // The port sits above the four channel bits: port 2, channel 3 gives 2 * 16 + 3 = 35. A
    // channel of 16 would spill into the port bits and name channel 0 of port 1, hence the limit
    // of 15 below.
    const int key = setup.port << 4 | setup.channel;
    MidiChannelEntry* found = setup.port < kPorts && setup.channel <= 15 ? doc.ChannelEntry(key) : nullptr;
    if (!found) return 0;
    MidiChannelEntry& entry = *found;
    const std::uint8_t slot = track.AddVoiceKey(setup.voice, setup.instrument, doc.ColorMode());
    // The old route is read before it is overwritten, because the console row of the channel the
    // slot leaves may need a redraw at the end.
    const int oldKey = track.m_awRoutes[slot];
    track.m_awRoutes[slot] = static_cast<std::uint16_t>(key);

    const std::uint8_t program = setup.program & 0x7F;
    if (entry.program != program) {
        entry.program = program;
        SendNow(ChannelKeyWord(key, 0xC0, program, 0));
    }
    track.SetInstrument(slot, setup.name.empty() ? nullptr : &setup.name, program, false);

    // Unlike the program, the transposition is sent on every call, with no comparison against the
    // entry.
    entry.scoreTranspose = static_cast<std::int8_t>(setup.transposition);
    SendNow(ChannelTransposeWord(key, setup.transposition));

    // Without this flag neither the track's volume controller nor the entry's volume changes.
    if (setup.sendVolume) {
        const std::uint8_t volume = setup.volume & 0x7F;
        track.InsertControlChange(slot, 0, kVolumeController, volume);
        if (entry.volume != volume) {
            entry.volume = volume;
            SendNow(ChannelKeyWord(key, 0xB0, kVolumeController, volume));
        }
    }

    // Centres the signed pan on 64: -64 becomes 0, 0 becomes 64 and 63 becomes 127; anything
    // beyond is held at the ends.
    const int pan = std::clamp(setup.pan + 64, 0, 127);
    track.InsertControlChange(slot, 0, kPanController, static_cast<std::uint8_t>(pan));
    if (entry.pan != pan) {
        entry.pan = pan;
        SendNow(ChannelKeyWord(key, 0xB0, kPanController, static_cast<std::uint32_t>(pan)));
    }

    // Only a real change of the mute bit is sent, and the other flag bits are kept. The
    // all-notes-off goes out ahead of the new flags, for unmuting as well as muting.
    if (((entry.heldFlags & kMuted) != 0) != setup.mute) {
        entry.heldFlags = static_cast<std::uint8_t>(setup.mute ? entry.heldFlags | kMuted : entry.heldFlags & ~kMuted);
        SendNow(ChannelKeyWord(key, 0xB0, kAllNotesOffController, 0));
        SendNow(ChannelFlagsWord(key, entry.heldFlags));
    }

    // A setup without solo ends the solo only when this very channel holds it; another channel's
    // solo stays.
    if (setup.solo) {
        doc.SoloChannel(static_cast<std::uint16_t>(key));
    } else if (doc.SoloKey() == key) {
        doc.EndSolo();
    }

    if (setup.updateConsole) {
        doc.ConsoleUpdateRows(key, kFirstConsoleColumn, kLastConsoleColumn);
        if (oldKey != key) doc.ConsoleUpdateRows(oldKey, kFirstConsoleColumn, kLastConsoleColumn);
    }
    return 1;
}

}  // namespace

int ScoreMidi_AddTrackChannel(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint8_t voice,
                              std::uint8_t instrument) {
    EnsuredTrack ensured(header, data, scorePart, part);
    return ensured ? ensured.Track().AddVoiceKey(voice, instrument, ensured.Doc().ColorMode()) : 0;
}

int ScoreMidi_SetTrackName(ScoreHeader header, ScoreData data, int scorePart, int part, const std::string& name,
                           bool notify) {
    EnsuredTrack ensured(header, data, scorePart, part);
    if (!ensured) return 0;
    ensured.Track().SetTrackName(name, notify);
    return 1;
}

int ScoreMidi_SetInstrument(ScoreHeader header, ScoreData data, int scorePart, int part, const ScoreInstrument& setup) {
    EnsuredTrack ensured(header, data, scorePart, part);
    return ensured ? SetInstrumentOf(ensured.Doc(), ensured.Track(), setup) : 0;
}

}  // namespace lyr
