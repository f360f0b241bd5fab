#pragma once
// The score documents' option block ("VOVDocument", 110 bytes): auto-save
// rule, defaults of new records and of fields older score files lack. The
// application loads it from the settings at start; until then, and in tests,
// the built-in values apply.

#include <array>
#include <cstdint>

namespace lyr {

struct VovDocumentSettings {
    static constexpr std::size_t kSize = 110;
    std::array<std::uint8_t, kSize> bytes{};

    // The built-in block.
    static VovDocumentSettings BuiltIn();

    std::uint8_t Byte(std::size_t at) const { return at < kSize ? bytes[at] : 0; }
    std::uint16_t Word(std::size_t at) const;
    void SetByte(std::size_t at, std::uint8_t value) {
        if (at < kSize) bytes[at] = value;
    }
    void SetWord(std::size_t at, std::uint16_t value);

    // Named fields.
    int AutoSaveMinutes() const { return Word(0); }
    int AutoSaveChanges() const { return Word(2); }
    int AutoSaveMode() const { return Byte(8); }
    bool LyricCode29() const { return (Byte(44) & 0x20) != 0; }
    // The plain line code that starts a lyric line.
    std::uint8_t PlainLineCode() const { return LyricCode29() ? 29 : 13; }
    // MIDI velocity of dynamic levels 0..15 (85 outside).
    int DynamicVelocity(int level) const { return level >= 0 && level < 16 ? Byte(57 + static_cast<std::size_t>(level)) : 85; }
    // Tempo of tempo codes 1..8 (120 for others).
    int TempoValue(int code) const { return code >= 1 && code <= 8 ? Word(74 + 2 * static_cast<std::size_t>(code - 1)) : 120; }
};

// The block in force.
VovDocumentSettings& DocumentSettings();

// The score documents' option word: the low three bits the tuplet style,
// bit 3 chords keep their lyrics when staves or records are pasted, bit 4
// the dynamics scope, bit 5 the cross-staff voicing line style, bit 8
// barlines broken between instrumental groups. Lyrics are kept until the
// document's options say otherwise.
inline constexpr std::uint16_t kOptionPasteLyrics = 0x0008;
std::uint16_t& DocumentOptionFlags();

}  // namespace lyr
