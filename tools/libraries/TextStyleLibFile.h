#pragma once
// The program-wide text-style library "Lyrandel.tsl" in the user data
// folder: "STSL", the version bytes 00 00 00 01, then 132-byte text styles
// up to the end of the file (no count, no checksum).
//
// The library lives in memory only while a CTextStyleLibFile exists: it is
// read when the object is made and written back when the object goes away,
// but only when its styles changed and the file was read cleanly or was
// absent. A file this program cannot read is never written over.

#include <cstdint>
#include <filesystem>
#include <span>

#include "model/score/TextStyleLib.h"

namespace lyr {

enum class TextStyleRead {
    kClean,      // header and whole records to the end
    kAbsent,     // no file (or it could not be opened)
    kForeign,    // not a library, or another version: nothing read
    kCutShort,   // a partial record at the end: the whole ones before it were read
    kReadError,  // the file could not be read to its end: the whole records before were read
};

// "Lyrandel.tsl" in the user data folder.
std::filesystem::path GetTextStyleLibraryPath();

// Appends the file's styles to `library`; the reason when not every byte read.
TextStyleRead ReadTextStyleFile(const std::filesystem::path& path, CTextStyleLib& library);
// The same over a file's bytes.
TextStyleRead ReadTextStyleBytes(std::span<const std::uint8_t> bytes, CTextStyleLib& library);
// Appends the library file's styles; true for a clean read.
bool LoadLibraryFile(CTextStyleLib& library);
// Writes every style of `library` as the library file, in place of the old
// one only once the new one is complete; false, with the reason shown, when
// it cannot be written.
bool SaveLibraryFile(const CTextStyleLib& library);

class CTextStyleLibFile : public CTextStyleLib {
public:
    // Starts empty and appends the library file's styles. A read error is
    // shown to the user; a foreign or cut file leaves the library empty or
    // holding the whole records, as read.
    CTextStyleLibFile();
    // Writes the styles back when they changed and the file may be written.
    ~CTextStyleLibFile();
    CTextStyleLibFile(const CTextStyleLibFile&) = delete;
    CTextStyleLibFile& operator=(const CTextStyleLibFile&) = delete;

    TextStyleRead LoadResult() const { return m_read; }
    // Whether destruction may write: the file read cleanly or was absent.
    bool Writable() const { return m_read == TextStyleRead::kClean || m_read == TextStyleRead::kAbsent; }
    bool Changed() const;

private:
    TextStyleRead m_read = TextStyleRead::kAbsent;
    CTextStyleLib m_loaded;
};

}  // namespace lyr
