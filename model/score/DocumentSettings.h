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
inline constexpr std::size_t kSystemType = 9;      // byte: 0..15, 14 custom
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

// The playback values of new marks: offsets in the block and the answers
// for levels and indices outside the tables.
namespace markdefaults {
inline constexpr std::size_t kVelocities = 57;      // 16 bytes: dynamic levels 0..15
inline constexpr std::size_t kTempoEntryZero = 72;  // word read by no index (low byte: level 15)
inline constexpr std::size_t kTempi = 74;           // 8 words: tempo indices 1..8
inline constexpr std::size_t kSlur = 99;            // legato percent of new slurs and hairpins
inline constexpr std::size_t kStaccato = 104;       // stem byte 32: staccato length percent
inline constexpr std::size_t kTenuto = 105;         // stem byte 33: tenuto lengthening percent
inline constexpr std::size_t kFermata = 106;        // stem byte 34: fermata tempo
inline constexpr std::size_t kAccent = 107;         // stem byte 35: accent velocity increase percent
inline constexpr int kLevels = 16;
// The notes right after a sforzato or sforzando sound at this level's velocity.
inline constexpr int kSforzandoLevel = 12;
inline constexpr int kTempoIndices = 8;
inline constexpr int kOtherVelocity = 85;
inline constexpr int kOtherTempo = 120;
}  // namespace markdefaults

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
    // MIDI velocity of dynamic levels 0..15 (85 outside), the built-in one,
    // and a new one for a level (outside 0..15 nothing changes); the setter
    // answers the level. Level 15's byte is also the low byte of tempo entry
    // 0, which no tempo index reads.
    int DynamicVelocity(int level) const {
        return IsDynamicLevel(level) ? Byte(markdefaults::kVelocities + static_cast<std::size_t>(level))
                                     : markdefaults::kOtherVelocity;
    }
    static int GetDefaultDynamicVelocity(int level);
    int SetDynamicVelocity(int level, int velocity);
    // Tempo of tempo indices 1..8 (120 for others), the built-in one (30
    // per index), and a new one for an index (outside 1..8 nothing
    // changes); the setter answers the index.
    int TempoValue(int index) const {
        return IsTempoIndex(index) ? Word(TempoOffset(index)) : markdefaults::kOtherTempo;
    }
    static int GetDefaultTempoValue(int index);
    int SetTempoValue(int index, int tempo);
    // What new marks copy: the legato of slurs and hairpins (bit 7: none),
    // and the staccato length, tenuto lengthening, fermata tempo and accent
    // strength of a stem's marks.
    std::uint8_t GetDefaultSlurValue() const { return Byte(markdefaults::kSlur); }
    std::uint8_t GetDefaultStaccatoLength() const { return Byte(markdefaults::kStaccato); }
    std::uint8_t GetDefaultTenutoValue() const { return Byte(markdefaults::kTenuto); }
    std::uint8_t GetDefaultFermataValue() const { return Byte(markdefaults::kFermata); }
    std::uint8_t GetDefaultAccentValue() const { return Byte(markdefaults::kAccent); }
    // The setting byte of new arpeggios (the arpeggio dialog's remembered kind).
    static constexpr std::size_t kArpeggioDefaultStyle = 109;
    std::uint8_t ArpeggioDefaultStyle() const { return Byte(kArpeggioDefaultStyle); }

private:
    static bool IsDynamicLevel(int level) { return level >= 0 && level < markdefaults::kLevels; }
    static bool IsTempoIndex(int index) { return index >= 1 && index <= markdefaults::kTempoIndices; }
    static std::size_t TempoOffset(int index) { return markdefaults::kTempi + 2 * static_cast<std::size_t>(index - 1); }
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
