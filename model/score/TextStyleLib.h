#pragma once
// Text styles: the 132-byte style record (name, font description, colour) and
// the table of them that every score keeps. Index 0 to 4 are the standard
// styles every table starts with.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace lyr {

// The record's bytes are its format: copied, compared and stored in score
// files as they are (little-endian).
struct TextStyle {
    static constexpr std::size_t kSize = 132;
    static constexpr std::size_t kName = 0;          // 64 characters, NUL-terminated
    static constexpr std::size_t kNameSize = 64;
    static constexpr std::size_t kFont = 64;         // 60-byte font description
    static constexpr std::size_t kHeight = 64;       // int32, negative: character height
    static constexpr std::size_t kWidth = 68;
    static constexpr std::size_t kEscapement = 72;
    static constexpr std::size_t kOrientation = 76;
    static constexpr std::size_t kWeight = 80;       // int32
    static constexpr std::size_t kItalic = 84;       // bytes from here
    static constexpr std::size_t kUnderline = 85;
    static constexpr std::size_t kStrikeOut = 86;
    static constexpr std::size_t kCharSet = 87;
    static constexpr std::size_t kFaceName = 92;     // 32 characters
    static constexpr std::size_t kFaceNameSize = 32;
    static constexpr std::size_t kColour = 124;      // 0x00BBGGRR
    static constexpr std::size_t kReserved = 128;    // carried, never interpreted

    std::array<std::uint8_t, kSize> bytes{};

    std::string_view Name() const;
    std::string_view FaceName() const;
    std::int32_t Height() const;
    std::int32_t Width() const;  // average character width, 0: the face's own
    std::int32_t Weight() const;
    bool Italic() const { return bytes[kItalic] != 0; }
    std::uint32_t Colour() const;

    void SetName(std::string_view name);
    void SetFaceName(std::string_view face);
    void SetHeight(std::int32_t height);
    void SetWidth(std::int32_t width);
    void SetWeight(std::int32_t weight);
    void SetItalic(bool italic) { bytes[kItalic] = italic ? 1 : 0; }
    void SetColour(std::uint32_t colour);

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// Equal for the purpose of finding duplicates: colour, reserved word, height,
// width, italic, underline, name and face (exact); weight and the rest are not compared.
bool TextStyleEquals(const TextStyle& a, const TextStyle& b);

inline constexpr std::uint32_t kDefaultLyricColour = 0x00FF0000;  // blue

class CTextStyleLib {
public:
    static constexpr int kStandardStyles = 5;

    // The five standard styles; the lyric style takes `lyricColour`.
    explicit CTextStyleLib(std::uint32_t lyricColour = kDefaultLyricColour);

    int GetSize() const { return static_cast<int>(m_styles.size()); }
    // An index outside the table raises std::out_of_range.
    const TextStyle& GetAt(int index) const;
    TextStyle& ElementAt(int index);
    int Add(const TextStyle& style);
    // New elements are zero-filled.
    void SetSize(int count);
    void SetAtGrow(int index, const TextStyle& style);
    // The styles after it move up one; an index outside the table does nothing.
    void RemoveAt(int index);
    int Find(const TextStyle& style) const;
    int FindByName(std::string_view name) const;
    void Copy(const CTextStyleLib& other) { m_styles = other.m_styles; }

private:
    std::vector<TextStyle> m_styles;
};

}  // namespace lyr
