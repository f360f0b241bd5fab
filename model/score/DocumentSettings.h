#pragma once
// The score documents' option block ("VOVDocument", 110 bytes): auto-save
// rule, defaults of new records and of fields older score files lack. The
// application loads it from the settings at start; until then, and in tests,
// the built-in values apply.

#include <array>
#include <cstdint>

namespace lyr {

// The defaults of the next new score (the New Document dialog's remembered
// choices and the page format): byte and 16-bit word offsets in the block.
namespace newdocument {
inline constexpr std::size_t kSystemType = 9;      // byte: 0..14, 14 custom
inline constexpr std::size_t kStaves = 10;         // byte: staves per system of a custom type
inline constexpr std::size_t kSystems = 11;        // byte: systems per page of a custom type
inline constexpr std::size_t kStaffSpacing = 12;   // word
inline constexpr std::size_t kSystemSpacing = 14;  // word
inline constexpr std::size_t kLineSpacing = 16;    // word
inline constexpr std::size_t kPaperType = 18;      // byte: 1 Letter, 2 A4, 3 Legal, 4 custom
inline constexpr std::size_t kOrientation = 19;    // byte: 1 portrait, 2 landscape
inline constexpr std::size_t kFrameByte6 = 20;     // bytes kept for the page frame's bytes 6 and 10
inline constexpr std::size_t kFrameByte10 = 21;
inline constexpr std::size_t kResolution = 22;     // word: dots per inch
inline constexpr std::size_t kPageWidth = 24;      // words: width, height, top, bottom, left, right
inline constexpr std::size_t kPageHeight = 26;
inline constexpr std::size_t kMarginTop = 28;
inline constexpr std::size_t kMarginBottom = 30;
inline constexpr std::size_t kMarginLeft = 32;
inline constexpr std::size_t kMarginRight = 34;
}  // namespace newdocument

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
    // The setting byte of new arpeggios (the arpeggio dialog's remembered kind).
    static constexpr std::size_t kArpeggioDefaultStyle = 109;
    std::uint8_t ArpeggioDefaultStyle() const { return Byte(kArpeggioDefaultStyle); }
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
