/*
 * Reads and writes text styles as fixed byte records and keeps them in a growable table addressed
 * by index. Accessors convert between the record's bytes and ordinary values, so a style can be
 * copied or compared as a block. Other code stores the indexes, which makes the order of the table
 * significant: adding goes to the end, while removal shifts what follows.
 */
#include "model/score/TextStyleLib.h"

#include <algorithm>
#include <cstring>

#include "platform/core/ByteFields.h"

namespace lyr {

namespace {

std::string_view FixedText(const std::uint8_t* at, std::size_t size) {
    const auto* text = reinterpret_cast<const char*>(at);
    // A field filled to its last byte without a NUL still reads correctly, as the scan stops at
    // the field size.
    return std::string_view(text, strnlen(text, size));
}

void StoreText(std::uint8_t* at, std::size_t size, std::string_view text) {
    // One byte is kept for the NUL, so a 70-character name is cut to 63 in its 64-byte field.
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(at, text.data(), n);
    // Clearing the whole remainder leaves no trace of a longer earlier text, which would make
    // byte-wise equality fail.
    std::memset(at + n, 0, size - n);
}

constexpr std::uint8_t kDefaultCharSet = 1;

TextStyle MakeStyle(std::string_view name, std::string_view face, std::int32_t height, std::int32_t weight,
                    bool italic, std::uint32_t colour) {
    // The record starts zeroed, so fields not set below, such as width and underline, are 0.
    TextStyle style;
    style.SetName(name);
    style.SetFaceName(face);
    style.SetHeight(height);
    style.SetWeight(weight);
    style.SetItalic(italic);
    style.bytes[TextStyle::kCharSet] = kDefaultCharSet;
    style.SetColour(colour);
    return style;
}

}  // namespace

std::string_view TextStyle::Name() const { return FixedText(bytes.data() + kName, kNameSize); }
std::string_view TextStyle::FaceName() const { return FixedText(bytes.data() + kFaceName, kFaceNameSize); }
// The fixed offsets leave four bytes inside the 132-byte record, so the result is dereferenced
// without a test.
std::int32_t TextStyle::Height() const { return *ReadLE<std::int32_t>(bytes, kHeight); }
std::int32_t TextStyle::Width() const { return *ReadLE<std::int32_t>(bytes, kWidth); }
std::int32_t TextStyle::Weight() const { return *ReadLE<std::int32_t>(bytes, kWeight); }
std::uint32_t TextStyle::Colour() const { return *ReadLE<std::uint32_t>(bytes, kColour); }
void TextStyle::SetName(std::string_view name) { StoreText(bytes.data() + kName, kNameSize, name); }
void TextStyle::SetFaceName(std::string_view face) { StoreText(bytes.data() + kFaceName, kFaceNameSize, face); }
void TextStyle::SetHeight(std::int32_t height) { WriteLE(std::span(bytes), kHeight, height); }
void TextStyle::SetWidth(std::int32_t width) { WriteLE(std::span(bytes), kWidth, width); }
void TextStyle::SetWeight(std::int32_t weight) { WriteLE(std::span(bytes), kWeight, weight); }
void TextStyle::SetColour(std::uint32_t colour) { WriteLE(std::span(bytes), kColour, colour); }

bool TextStyleEquals(const TextStyle& a, const TextStyle& b) {
    auto same = [&](std::size_t at, std::size_t size) {
        return std::memcmp(a.bytes.data() + at, b.bytes.data() + at, size) == 0;
    };
    // The two bytes from kItalic cover italic and underline. Names compare as text up to the NUL,
    // and styles that differ just in weight, say 400 and 700, count as equal.
    return same(TextStyle::kColour, 4) && same(TextStyle::kReserved, 4) && same(TextStyle::kHeight, 4) &&
           same(TextStyle::kWidth, 4) && same(TextStyle::kItalic, 2) && a.Name() == b.Name() &&
           a.FaceName() == b.FaceName();
}

CTextStyleLib::CTextStyleLib(std::uint32_t lyricColour) {
    // The position here is the style's index, and 0 is what a new text pool entry gets. The
    // leading space belongs to the name, so an exact search must include it.
    m_styles = {
        MakeStyle(" Default", "Times New Roman", -16, 0, false, 0),
        MakeStyle(" Lyric", "Times New Roman", -13, 0, false, lyricColour),
        MakeStyle(" Title (header)", "Times New Roman", -29, 700, false, 0),
        MakeStyle(" Composer name (header)", "Arial", -21, 0, true, 0),
        MakeStyle(" Instrument name", "Times New Roman", -14, 700, true, 0),
    };
}

const TextStyle& CTextStyleLib::GetAt(int index) const {
    if (index < 0 || index >= GetSize()) throw std::out_of_range("text style index");
    return m_styles[static_cast<std::size_t>(index)];
}

TextStyle& CTextStyleLib::ElementAt(int index) {
    if (index < 0 || index >= GetSize()) throw std::out_of_range("text style index");
    return m_styles[static_cast<std::size_t>(index)];
}

// Appends without looking for a duplicate; call Find first to reuse a style. Growth can invalidate
// references from GetAt and ElementAt.
int CTextStyleLib::Add(const TextStyle& style) {
    m_styles.push_back(style);
    return GetSize() - 1;
}

void CTextStyleLib::SetSize(int count) { m_styles.resize(static_cast<std::size_t>(std::max(count, 0))); }

void CTextStyleLib::SetAtGrow(int index, const TextStyle& style) {
    if (index < 0) throw std::out_of_range("text style index");
    // Writing index 7 in a table of 5 makes the size 8 and leaves 5 and 6 zero-filled.
    if (index >= GetSize()) SetSize(index + 1);
    m_styles[static_cast<std::size_t>(index)] = style;
}

void CTextStyleLib::RemoveAt(int index) {
    // Indexes stored elsewhere are not adjusted.
    if (index >= 0 && index < GetSize()) m_styles.erase(m_styles.begin() + index);
}

int CTextStyleLib::Find(const TextStyle& style) const {
    for (int i = 0; i < GetSize(); ++i) {
        if (TextStyleEquals(m_styles[static_cast<std::size_t>(i)], style)) return i;
    }
    return -1;
}

int CTextStyleLib::FindByName(std::string_view name) const {
    for (int i = 0; i < GetSize(); ++i) {
        // The match is exact, including case, unlike CStaffTextPool::SetStyleByName.
        if (m_styles[static_cast<std::size_t>(i)].Name() == name) return i;
    }
    return -1;
}

}  // namespace lyr
