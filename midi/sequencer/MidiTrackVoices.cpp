// Voice keys of a score-rendered track and the colours and brushes of its
// colour slots.

#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {
namespace {

// Gives each distinct voice and instrument pair of a track a slot, and turns slots into colours
// and brushes. AddVoiceKey fills the key array that GetColor and GetBrush later read, with the
// colour mode choosing which half of a key counts. Without a link to a score the keys are ignored
// and the slot number alone decides.
constexpr std::uint32_t kStandardColors[16] = {
    0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x0080FF,
    0x808080, 0x000080, 0x008000, 0x800000, 0x808000, 0x800080, 0x008080, 0xC0C0C0,
};

// slot mod 16, never negative.
int Wrap16(int slot) { return ((slot % 16) + 16) % 16; }

// The slot does not index a voice key of the track.
bool BeyondKeys(int slot, int keyCount) { return slot < 0 || slot >= keyCount; }

}  // namespace

std::uint8_t CMidiTrack::AddVoiceKey(std::uint8_t voice, std::uint8_t instrument, int mode) {
    // The voice is the low byte and the instrument the high byte: voice 2 with instrument 3 gives
    // 0x0302.
    const std::uint16_t key = static_cast<std::uint16_t>(voice | instrument << 8);
    if (mode == 0) {
        if (m_nVoiceKeyCount == 0) {
            // Mode 0 sets only the instrument half of slot 0, keeps the voice byte already there,
            // and does so only while no key is counted.
            m_awVoiceKeys[0] = static_cast<std::uint16_t>((m_awVoiceKeys[0] & 0x00FF) | instrument << 8);
            m_nVoiceKeyCount = 1;
        }
        return 0;
    }
    if (mode == 2 || mode == 5) {
        MidiSequencerHooks& calls = MidiCalls();
        if (!calls.HasDocument()) return 0;
        // Stays 255, which GetColor and GetBrush treat as no particular voice, unless the hook
        // stores another value.
        std::uint8_t single = 255;
        if (!calls.StaffVoicesDiffer(*this, single)) {
            // All notes of the track share slot 0.
            m_awVoiceKeys[0] = static_cast<std::uint16_t>(single | instrument << 8);
            // Setting the count to 1 drops the keys gathered in higher slots. When the voices do
            // differ, control falls through to the search below.
            m_nVoiceKeyCount = 1;
            return 0;
        }
    }
    for (std::uint16_t i = 0; i < m_nVoiceKeyCount; ++i) {
        if (m_awVoiceKeys[i] == key) return static_cast<std::uint8_t>(i);
    }
    if (m_nVoiceKeyCount >= kMaxVoiceKeys) return 0;  // a seventeenth key shares slot 0
    m_awVoiceKeys[m_nVoiceKeyCount] = key;
    return static_cast<std::uint8_t>(m_nVoiceKeyCount++);
}

// Only linked tracks depend on the mode. With 6 keys and 4 colour slots, mode 2 is capped at 4
// while mode 5 returns 6. Both give 4 when there are no keys.
int CMidiTrack::GetVoiceSlotCount() const {
    MidiSequencerHooks& calls = MidiCalls();
    const int slots = calls.ColorSlotCount();
    if (!calls.IsLinkedToScore()) return slots;
    const int keys = m_nVoiceKeyCount;
    switch (calls.ColorMode()) {
        case 2:
            if (keys == 0) return 4;
            return keys < slots ? keys : slots;
        case 1:
            return slots < 4 ? slots : 4;
        case 5:
            return keys != 0 ? keys : 4;
        case 4:
            return 4;
        default:
            return slots;
    }
}

std::uint32_t CMidiTrack::GetColor(int slot) const {
    MidiSequencerHooks& calls = MidiCalls();
    if (!calls.IsLinkedToScore()) return kStandardColors[Wrap16(slot)];
    const int mode = calls.ColorMode();
    if (mode == 0 || mode == 4 || mode == 5) return 0;
    // A slot without a key still gets a palette colour, wrapped into range: 17 uses entry 1 and -1
    // uses entry 15.
    if (BeyondKeys(slot, m_nVoiceKeyCount)) return kStandardColors[Wrap16(slot)];
    const std::uint16_t key = m_awVoiceKeys[static_cast<std::size_t>(slot)];
    if (mode == 2) {
        const int instrument = key >> 8;
        // Instrument 255 takes the colour of part 0.
        return calls.PartColor(instrument == 255 ? 0 : instrument);
    }
    const int voice = key & 0xFF;
    return voice == 255 ? kStandardColors[0] : kStandardColors[Wrap16(voice)];
}

int CMidiTrack::GetBrush(int slot) const {
    MidiSequencerHooks& calls = MidiCalls();
    if (!calls.IsLinkedToScore()) return slot;
    const int mode = calls.ColorMode();
    if (mode == 0 || mode == 4 || mode == 5) return 0;
    // Unlike in GetColor, the slot is returned as it is, without wrapping, so it may be negative
    // or above 15.
    if (BeyondKeys(slot, m_nVoiceKeyCount)) return slot;
    const std::uint16_t key = m_awVoiceKeys[static_cast<std::size_t>(slot)];
    // Key 0x0302 gives brush 3 in mode 2 and brush 2 in mode 1. A half of 255 gives brush 0.
    const int chosen = mode == 2 ? key >> 8 : key & 0xFF;
    return chosen == 255 ? 0 : chosen;
}

}  // namespace lyr
