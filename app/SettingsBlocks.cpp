#include "app/SettingsBlocks.h"

#include <algorithm>

#include "app/AppStrings.h"
#include "platform/gfx/GdiTypes.h"

namespace lyr {
namespace {

// Built-in defaults, by the number of the block's profile value. A default
// shorter than its block leaves the rest zero.
constexpr std::uint8_t kApplicationDefault[] = {0xB7, 0xFD, 0x7D, 0x06, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                                                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr std::uint8_t kImageDocumentDefault[] = {0x00, 0x00, 0x03, 0x04, 0x20, 0x00,
                                                  0xCC, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr std::uint8_t kImageViewDefault[] = {0x01, 0x06};
constexpr std::uint8_t kScannerDefault[] = {0x97, 0x01, 0x5E, 0x01, 0xF6, 0xFF, 0x00, 0x00, 0xB0, 0x00};
constexpr std::uint8_t kMidiViewDefault[] = {0x00, 0x01};
constexpr std::uint8_t kVdkDefault[] = {0xFF, 0xFF};
constexpr std::uint8_t kDrumSetDefault[] = {0xFF, 0x00};
constexpr std::uint8_t kTranspDefault[] = {0x00, 0x80};

// The score views' default holds 173 bytes (the block's last three stay zero).
constexpr std::size_t kVovViewDefaultSize = 173;

constexpr void PutColour(std::array<std::uint8_t, kVovViewDefaultSize>& b, std::size_t at, COLORREF colour) {
    for (std::size_t i = 0; i < 4 && at + i < b.size(); ++i) b[at + i] = static_cast<std::uint8_t>(colour >> (8 * i));
}

constexpr std::array<std::uint8_t, kVovViewDefaultSize> MakeVovViewDefault() {
    using namespace vovviewblock;
    std::array<std::uint8_t, kVovViewDefaultSize> b{};
    b[kFlags] = 0xF0;  // 0x82F0
    b[kFlags + 1] = 0x82;
    b[kMeasureNumbers] = 2;
    // Colour table. Entries 0, 1, 9 and 16 to 24 are the documented ones;
    // the inks 2 and 3, the highlight 13 and the shades of the voice colours
    // are ours. The drawing takes entry 3 as the ink of the active staff and
    // entry 13 as the band behind the active system, the image pane entry 2
    // as the ink of a black-and-white page image: dark inks, a pale band.
    PutColour(b, ColourAt(0), Rgb(255, 255, 192));  // image pane
    PutColour(b, ColourAt(1), Rgb(255, 255, 255));  // score pane
    PutColour(b, ColourAt(2), Rgb(0, 0, 0));        // image ink
    PutColour(b, ColourAt(kInkColour), Rgb(0, 0, 0));
    PutColour(b, ColourAt(kHighlightColour), Rgb(232, 240, 255));
    PutColour(b, ColourAt(9), Rgb(255, 255, 255));  // controller lanes: as the score pane
    const COLORREF voices[] = {Rgb(0, 0, 0),       Rgb(0, 0, 0),     Rgb(255, 0, 0),
                               Rgb(0, 160, 0),     Rgb(0, 0, 255),   Rgb(128, 128, 128),
                               Rgb(128, 0, 128),   Rgb(224, 176, 0), Rgb(0, 176, 192)};
    for (int i = 0; i < 9; ++i) PutColour(b, ColourAt(16 + i), voices[i]);
    b[kLaneHeights] = 0x22;
    // Chord symbols shown with their names and fretboards: with none of the
    // three display choices a new profile would draw no chord at all.
    b[kChordDisplay] = 3;
    b[kGuitarChordSize] = 100;
    // Chord-symbol font: LOGFONT with height -16, weight 400, "Times New Roman".
    const auto height = static_cast<std::uint32_t>(-16);
    for (std::size_t i = 0; i < 4; ++i) b[kChordFont + i] = static_cast<std::uint8_t>(height >> (8 * i));
    b[kChordFont + 16] = 400 & 0xFF;
    b[kChordFont + 17] = 400 >> 8;
    constexpr char face[] = "Times New Roman";
    for (std::size_t i = 0; face[i] != '\0'; ++i) b[kChordFont + 28 + i] = static_cast<std::uint8_t>(face[i]);
    // Chord-symbol colour black, rehearsal marks as numbers.
    return b;
}

constexpr auto kVovViewDefault = MakeVovViewDefault();

std::span<const std::uint8_t> DefaultOf(UINT nID) {
    static const VovDocumentSettings documentDefault = VovDocumentSettings::BuiltIn();
    switch (nID) {
        case ids::kProfileApplication: return kApplicationDefault;
        case ids::kProfileImageDocument: return kImageDocumentDefault;
        case ids::kProfileImageView: return kImageViewDefault;
        case ids::kProfileVovDocument: return documentDefault.bytes;
        case ids::kProfileVovView: return kVovViewDefault;
        case ids::kProfileScanner: return kScannerDefault;
        case ids::kProfileMidiView: return kMidiViewDefault;
        case ids::kProfileVdk: return kVdkDefault;
        case ids::kProfileDrumSet: return kDrumSetDefault;
        case ids::kProfileTransp: return kTranspDefault;
        default: return {};
    }
}

}  // namespace

ApplicationBlock& ApplicationSettings() { return AppSettingsBlock(); }
ImageDocumentBlock& ImageDocumentSettings() {
    static ImageDocumentBlock block;
    return block;
}
ImageViewBlock& ImageViewSettings() {
    static ImageViewBlock block;
    return block;
}
VovViewBlock& VovViewSettings() { return ViewSettings(); }
ScannerBlock& ScannerSettings() {
    static ScannerBlock block;
    return block;
}
MidiViewBlock& MidiViewSettings() {
    static MidiViewBlock block;
    return block;
}
VdkBlock& VdkSettings() {
    static VdkBlock block;
    return block;
}

std::uint32_t ApplicationFlags() { return ApplicationSettings().DWord(appblock::kFlags); }

void SetApplicationFlags(std::uint32_t flags) { ApplicationSettings().SetDWord(appblock::kFlags, flags); }

void CopyStoredValue(std::span<const std::uint8_t> stored, std::span<std::uint8_t> block) {
    std::copy_n(stored.begin(), std::min(stored.size(), block.size()), block.begin());
}

std::size_t RcDataResource::Load(UINT nID, std::span<std::uint8_t> buffer) {
    const std::span<const std::uint8_t> bytes = DefaultOf(nID);
    m_pData = bytes.empty() ? nullptr : bytes.data();
    m_nSize = bytes.size();
    if (!buffer.empty()) {
        std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
        std::copy_n(bytes.begin(), std::min(buffer.size(), bytes.size()), buffer.begin());
    }
    return m_nSize;
}

void RcDataResource::Release() {
    m_pData = nullptr;
    m_nSize = 0;
}

}  // namespace lyr
