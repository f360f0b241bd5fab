#pragma once
// The guitar-chord library: an ordered list of chord entries (a "guch"
// record's 56 bytes from the root on), the chords the user picks by name and
// from which recognised and edited chords take their names and diagrams.
//
// Its files (".GCL"): "glib", a 32-bit version (3 is written, 0 to 3 are
// read) and a 32-bit count, then the entries; versions 0 to 2 keep each in
// a 70-byte record whose last 56 bytes are the entry, and versions 0 and 1
// store every barre one row lower. The program's own library is
// "lyrandelle.GCL" in the user data folder; a built-in library stands in
// when it cannot be read.
//
// A file is read into a library of its own and taken only when it reads:
// a refused file leaves the library as it was.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "model/elements/GuitarChordElement.h"

namespace lyr {

// How the last file read went.
enum class GuchRead {
    kComplete,  // every entry the file announced
    kCutShort,  // the file ends early: the complete entries before the cut
    kAbsent,    // no file, or it could not be opened
    kRefused,   // not a library, a newer version, or a count no file can hold
};

class CGuchLibrary {
public:
    static constexpr std::uint32_t kFileVersion = 3;

    int GetSize() const { return static_cast<int>(m_entries.size()); }
    std::span<const GuitarChordEntry> Entries() const { return m_entries; }
    const GuitarChordEntry& At(int index) const { return m_entries.at(static_cast<std::size_t>(index)); }

    // ---- Files ----
    // The program's library: its file, else the built-in one (message 160
    // when that cannot be read either). The entry count, or ≤ 0.
    int Load();
    // The entry count, or -1 with the library unchanged. A file that is not
    // a library shows message 161; a file cut short keeps its complete
    // entries and says so.
    int LoadFromFile(const std::filesystem::path& path);
    // The same over a file's bytes; `name` names the file in messages.
    int LoadFromBytes(std::span<const std::uint8_t> bytes, const std::string& name);
    // The built-in library; 0 (library unchanged) when its bytes are not a
    // library.
    int LoadDefault();
    // Reads the packed form of the built-in library; 0 with the library
    // unchanged for an empty or damaged one.
    int LoadPacked(std::span<const std::uint8_t> packed);
    // Writes a version-3 file in place of `path` (the old one stays until
    // the new one is complete); false, with the reason shown, on failure.
    bool SaveToFile(const std::filesystem::path& path) const;
    // What SaveToFile writes.
    std::vector<std::uint8_t> FileBytes() const;
    GuchRead LastRead() const { return m_lastRead; }

    // ---- Entries, over 72-byte "guch" records ----
    // Copies the entry into the record's bytes 16 to 71; -1 for a bad index.
    int GetEntry(int index, std::span<std::uint8_t> record) const;
    int SetEntry(int index, std::span<const std::uint8_t> record);
    // Inserts at 0..count; the index, or -1.
    int InsertEntry(int index, std::span<const std::uint8_t> record);
    int AddEntry(std::span<const std::uint8_t> record);
    bool RemoveAt(int index);
    void RemoveAll() { m_entries.clear(); }

    // The first entry from `start` on with the record's label, -1.
    int FindLabel(std::span<const std::uint8_t> record, int start = 0) const;
    // The entry with the record's label and diagram, -1.
    int FindChord(std::span<const std::uint8_t> record) const;
    // How many entries share the label of entry `index`; `rank` its place
    // among them (0 and -1 for a bad index).
    int CountLabel(int index, int& rank) const;
    // Marks entry `index` as its label's primary entry and clears the mark
    // on the others; how many entries have that label.
    int SetPrimary(int index);
    // The library's order (CompareChordsForSort).
    void Sort();
    // Moves every barre one fret row up (direction < 0, not past row 0) or
    // down (within the diagram).
    void ShiftBarreRows(int direction);

private:
    std::vector<GuitarChordEntry> m_entries;
    GuchRead m_lastRead = GuchRead::kAbsent;
};

// "lyrandelle.GCL" in the user data folder.
std::filesystem::path GetGuchLibraryPath();

// The entry held in a 72-byte record (bytes 16 to 71); zeros for a shorter span.
GuitarChordEntry EntryOfRecord(std::span<const std::uint8_t> record);

}  // namespace lyr
