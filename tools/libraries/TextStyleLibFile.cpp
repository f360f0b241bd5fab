/*
 * Turns the text-style file into a list of styles and back. Bytes are checked and appended by
 * ReadTextStyleBytes, and the file functions add the reading, the path and the verdict.
 * CTextStyleLibFile ties this to an object's lifetime: its constructor reads the file and keeps a
 * copy, and its destructor compares against that copy to decide whether to save.
 */
#include "tools/libraries/TextStyleLibFile.h"

#include <cstring>
#include <string>
#include <vector>

#include "model/setup/DataFolders.h"
#include "platform/core/MessageSink.h"
#include "tools/libraries/LibraryFiles.h"

namespace lyr {

namespace {

constexpr char kStyleMagic[4] = {'S', 'T', 'S', 'L'};
constexpr std::uint8_t kVersion[4] = {0x00, 0x00, 0x00, 0x01};
constexpr char kStyleLibraryName[] = "Lyrandel.tsl";

// Order counts: the same styles in another sequence are a difference.
bool SameStyles(const CTextStyleLib& a, const CTextStyleLib& b) {
    if (a.GetSize() != b.GetSize()) return false;
    for (int i = 0; i < a.GetSize(); ++i) {
        if (!(a.GetAt(i) == b.GetAt(i))) return false;
    }
    return true;
}

}  // namespace

std::filesystem::path GetTextStyleLibraryPath() { return std::filesystem::path(UserDataFolder()) / kStyleLibraryName; }

TextStyleRead ReadTextStyleBytes(std::span<const std::uint8_t> bytes, CTextStyleLib& library) {
    constexpr std::size_t kHeader = sizeof kStyleMagic + sizeof kVersion;
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), kStyleMagic, sizeof kStyleMagic) != 0 ||
        std::memcmp(bytes.data() + sizeof kStyleMagic, kVersion, sizeof kVersion) != 0)
        return TextStyleRead::kForeign;
    TextStyle style;
    std::size_t at = kHeader;
    // `at` never passes the size, so the subtraction cannot wrap. A file of 322 bytes gives two
    // styles (8 + 2 * 132 = 272) and leaves 50 bytes, hence kCutShort; a bare 8-byte header is a
    // clean, empty library.
    for (; bytes.size() - at >= TextStyle::kSize; at += TextStyle::kSize) {
        std::memcpy(style.bytes.data(), bytes.data() + at, TextStyle::kSize);
        library.SetAtGrow(library.GetSize(), style);
    }
    return at == bytes.size() ? TextStyleRead::kClean : TextStyleRead::kCutShort;
}

TextStyleRead ReadTextStyleFile(const std::filesystem::path& path, CTextStyleLib& library) {
    const LibraryFileBytes file = ReadLibraryFileBytes(path);
    if (!file.opened) return TextStyleRead::kAbsent;
    const TextStyleRead read = ReadTextStyleBytes(file.bytes, library);
    // The bytes that did arrive are parsed first, so their styles are in `library` either way. The
    // read error then outranks the parser's verdict, which judged only a part of the file.
    return file.readError ? TextStyleRead::kReadError : read;
}

bool LoadLibraryFile(CTextStyleLib& library) {
    // False does not mean that nothing was added: a cut file has already appended its whole
    // records.
    return ReadTextStyleFile(GetTextStyleLibraryPath(), library) == TextStyleRead::kClean;
}

bool SaveLibraryFile(const CTextStyleLib& library) {
    const std::filesystem::path path = GetTextStyleLibraryPath();
    std::vector<std::uint8_t> bytes(kStyleMagic, kStyleMagic + sizeof kStyleMagic);
    bytes.insert(bytes.end(), kVersion, kVersion + sizeof kVersion);
    for (int i = 0; i < library.GetSize(); ++i) {
        const auto& record = library.GetAt(i).bytes;
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return WriteLibraryFile(path, bytes, "text style library");
}

CTextStyleLibFile::CTextStyleLibFile() {
    SetSize(0);
    m_read = ReadTextStyleFile(GetTextStyleLibraryPath(), *this);
    if (m_read == TextStyleRead::kReadError) {
        EngineMessageBox("The text style library \"" + GetTextStyleLibraryPath().string() +
                             "\" could not be read to its end; it is left as it is.",
                         kCaptionWarning, MsgIcon::Exclamation);
    }
    // Copied after the read, so that styles taken from the file do not count as changes, even when
    // only some of them could be read.
    m_loaded.Copy(*this);
}

// Compares contents and keeps no flag, so an edit that was undone again causes no write.
bool CTextStyleLibFile::Changed() const { return !SameStyles(*this, m_loaded); }

CTextStyleLibFile::~CTextStyleLibFile() {
    if (!Changed()) return;
    if (Writable()) {
        // The base class is still whole while this body runs, so the styles can be read. The
        // result can be dropped because WriteLibraryFile tells the user of a failure.
        SaveLibraryFile(*this);
        return;
    }
    // Writing would replace styles this program could not read.
    EngineMessageBox("The text style library \"" + GetTextStyleLibraryPath().string() +
                         "\" could not be read, so the styles changed are not saved into it.",
                     kCaptionWarning, MsgIcon::Exclamation);
}

}  // namespace lyr
