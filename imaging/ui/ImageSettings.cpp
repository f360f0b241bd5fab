/*
 * Keeps the places where the image settings live: two byte blocks and a folder string, each
 * reached through a view or pointer that can be redirected. At first they refer to built-in
 * storage in the same object. The Set functions point them at the program's own data, and Reset
 * brings them back. Readers fetch the current place on each call, and what they write goes
 * straight into it.
 */
#include "imaging/ui/ImageSettings.h"

#include <algorithm>
#include <array>

namespace lyr {
namespace {

constexpr std::array<std::uint8_t, imagesettings::kDocumentSize> kDocumentDefaults = {0x00, 0x00, 0x03, 0x04,
                                                                                      0x20, 0x00, 0xCC, 0x00,
                                                                                      0x00, 0x00, 0x00, 0x00};
constexpr std::array<std::uint8_t, imagesettings::kViewSize> kViewDefaults = {0x01, 0x06};

// The spans and the folder pointer refer to members of the same object, so a copied or moved
// Storage would still point into the old one. It exists as the single static object below.
struct Storage {
    std::array<std::uint8_t, imagesettings::kDocumentSize> ownDocument = kDocumentDefaults;
    std::array<std::uint8_t, imagesettings::kViewSize> ownView = kViewDefaults;
    ImageDocumentBytes document{ownDocument};
    ImageViewBytes view{ownView};
    std::string ownFolder;
    std::string* folder = &ownFolder;
};

// Built on first use, so the settings are ready even for code that runs during static
// initialization.
Storage& TheStorage() {
    static Storage storage;
    return storage;
}

}  // namespace

ImageDocumentBytes ImageDocumentSettingsBytes() { return TheStorage().document; }
ImageViewBytes ImageViewSettingsBytes() { return TheStorage().view; }

// Only the references change. No bytes are copied, so values written earlier to the previous
// blocks do not carry over.
void SetImageSettingsStorage(ImageDocumentBytes document, ImageViewBytes view) {
    TheStorage().document = document;
    TheStorage().view = view;
}

// The program's blocks and string are left untouched. Just the built-in storage is refilled and
// made current again.
void ResetImageSettingsStorage() {
    Storage& storage = TheStorage();
    storage.ownDocument = kDocumentDefaults;
    storage.ownView = kViewDefaults;
    storage.document = ImageDocumentBytes(storage.ownDocument);
    storage.view = ImageViewBytes(storage.ownView);
    storage.ownFolder.clear();
    storage.folder = &storage.ownFolder;
}

// A reference to the current string: assigning to it changes the stored folder. One obtained
// before SetImageFolderStorage keeps referring to the earlier string.
std::string& RememberedImageFolder() { return *TheStorage().folder; }

void SetImageFolderStorage(std::string& folder) { TheStorage().folder = &folder; }

// Reads low byte first, whatever the machine's byte order: 78 56 34 12 gives 0x12345678. A value
// that would run past the end reads as 0, so 8 is the last usable offset in a 12-byte block.
std::uint32_t ReadSettingsDWord(std::span<const std::uint8_t> bytes, std::size_t at) {
    if (at + 4 > bytes.size()) return 0;
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void WriteSettingsDWord(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
    // A value that does not fit completely is not written at all, so no part of it is left behind.
    if (at + 4 > bytes.size()) return;
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace lyr
