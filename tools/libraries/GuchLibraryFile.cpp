// The guitar-chord library's files and its built-in default.

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "model/setup/DataFolders.h"
#include "platform/core/ByteFields.h"
#include "platform/core/MessageSink.h"
#include "tools/libraries/ChordOrder.h"
#include "tools/libraries/DefaultChordBytes.h"
#include "tools/libraries/GuchLibrary.h"
#include "tools/libraries/LibraryFiles.h"

namespace lyr {

namespace {

// All four bytes are compared, with no terminator, so the name is an array and not a C string.
constexpr char kChordMagic[4] = {'g', 'l', 'i', 'b'};
constexpr std::size_t kHeaderBytes = 12;  // magic, version, count
constexpr std::size_t kOldRecordBytes = 70;  // versions 0 to 2: 14 bytes, then the entry
// Gives 70 - 56 = 14, the offset of the entry inside an old record. The 14 bytes before it are
// skipped on reading.
constexpr std::size_t kOldEntryAt = kOldRecordBytes - kGuitarChordEntrySize;
constexpr char kChordLibraryName[] = "lyrandelle.GCL";

constexpr char kNoResource[] = "Can't load resource";
constexpr char kNotALibrary[] =
    "This is not guitar chord library or its version is unsupported.\nDefault library will be loaded instead.";


void Warn(const std::string& text) { EngineMessageBox(text, kCaptionWarning, MsgIcon::Exclamation); }

// The most entries a file can announce: more would not fit in the 2 GB a
// 32-bit count of bytes reaches.
std::int64_t MostEntries(std::size_t recordBytes) {
    // The header's 12 bytes are taken off before dividing: 56-byte records allow 38,347,922
    // entries and 70-byte records 30,678,337.
    return (std::numeric_limits<std::int32_t>::max() - static_cast<std::int64_t>(kHeaderBytes)) /
           static_cast<std::int64_t>(recordBytes);
}

// A NUL-terminated text of at most `size` bytes with its NUL, into `field`.
bool ReadPackedText(ByteReader& in, std::uint8_t* field, std::size_t size) {
    // A text that fills all `size` bytes without a NUL is refused, so a field that was accepted is
    // terminated. Bytes after the NUL are not touched and keep what the caller had there.
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t c = in.U8();
        if (!in.Ok()) return false;
        field[i] = c;
        if (c == 0) return true;
    }
    return false;
}

}  // namespace

std::filesystem::path GetGuchLibraryPath() { return std::filesystem::path(UserDataFolder()) / kChordLibraryName; }

int CGuchLibrary::Load() {
    int result = LoadFromFile(GetGuchLibraryPath());
    // Only a negative result brings in the built-in library. A readable file with no entries gives
    // 0 and is kept as an empty library, and a cut file keeps the entries it gave. LastRead() goes
    // on describing the file, since LoadPacked does not set it.
    if (result < 0) {
        result = LoadDefault();
        if (result <= 0) Warn(kNoResource);
    }
    return result;
}

int CGuchLibrary::LoadFromFile(const std::filesystem::path& path) {
    const LibraryFileBytes file = ReadLibraryFileBytes(path);
    if (!file.opened) {
        m_lastRead = GuchRead::kAbsent;
        return -1;
    }
    return LoadFromBytes(file.bytes, path.string());
}

int CGuchLibrary::LoadFromBytes(std::span<const std::uint8_t> bytes, const std::string& name) {
    ByteReader in(bytes);
    // The three header reads are checked together by the one Ok() below, which has to come before
    // `magic` is compared or the count is used.
    const std::span<const std::uint8_t> magic = in.Bytes(sizeof kChordMagic);
    const std::uint32_t version = in.U32();
    const std::int32_t announced = in.I32();
    if (!in.Ok()) {
        m_lastRead = GuchRead::kRefused;
        return -1;
    }
    // A version above 3 also gets the 70-byte size here, which does no harm because the next test
    // refuses it.
    const std::size_t recordBytes = version == kFileVersion ? kGuitarChordEntrySize : kOldRecordBytes;
    // A count no file can hold: reading on would only guess how many chords there are.
    if (std::memcmp(magic.data(), kChordMagic, sizeof kChordMagic) != 0 || version > kFileVersion ||
        announced < 0 || announced > MostEntries(recordBytes)) {
        m_lastRead = GuchRead::kRefused;
        Warn(kNotALibrary);
        return -1;
    }

    // The announced count is limited by the bytes present before anything is allocated: 10
    // announced entries with 300 bytes left in version 3 give 300 / 56 = 5. The cast relies on the
    // test above having refused negative counts.
    const std::size_t held = std::min<std::size_t>(static_cast<std::size_t>(announced), in.Remaining() / recordBytes);
    const std::size_t entryAt = version == kFileVersion ? 0 : kOldEntryAt;
    std::vector<GuitarChordEntry> read(held);
    for (GuitarChordEntry& entry : read) {
        // `held` was worked out from the remaining bytes, so each of these reads has a whole
        // record to take.
        const std::span<const std::uint8_t> record = in.Bytes(recordBytes);
        std::memcpy(entry.data(), record.data() + entryAt, entry.size());
    }
    // The members change only here, after the whole list has been read. The barre shift below
    // works on m_entries, so it must follow the swap.
    m_entries.swap(read);
    // Versions 0 and 1 kept every barre a row lower.
    if (version < 2) ShiftBarreRows(-1);
    const int count = static_cast<int>(held);
    // `held` is never above `announced`, so a smaller count can only mean that the bytes ran out.
    if (count < announced) {
        m_lastRead = GuchRead::kCutShort;
        Warn("The guitar chord library \"" + name + "\" is cut short: only " + std::to_string(count) + " of its " +
             std::to_string(announced) + " chords could be read.");
    } else {
        m_lastRead = GuchRead::kComplete;
    }
    return count;
}

int CGuchLibrary::LoadDefault() { return LoadPacked(DefaultChordBytes()); }

int CGuchLibrary::LoadPacked(std::span<const std::uint8_t> packed) {
    ByteReader in(packed);
    const std::int32_t count = in.I32();
    // The smallest packed chord: root, bass, three empty texts, two diagram bytes.
    constexpr std::size_t kLeastPacked = 7;
    // Each chord needs at least 7 bytes, so 100 chords announced over 650 bytes are refused (650 /
    // 7 = 92) before the list is allocated.
    if (!in.Ok() || count <= 0 || static_cast<std::size_t>(count) > in.Remaining() / kLeastPacked) return 0;
    std::vector<GuitarChordEntry> read(static_cast<std::size_t>(count));
    for (GuitarChordEntry& entry : read) {
        // The fields are read in packed order, which has no padding: each text takes only its
        // characters and a NUL, whereas in the entry it has a fixed-size field.
        entry[chord_entry::kRoot] = in.U8();
        entry[chord_entry::kBass] = in.U8();
        if (!ReadPackedText(in, &entry[chord_entry::kTonality], chord_entry::kTonalitySize) ||
            !ReadPackedText(in, &entry[chord_entry::kExtension], chord_entry::kExtensionSize) ||
            !ReadPackedText(in, &entry[chord_entry::kAugmentation], chord_entry::kAugmentationSize))
            return 0;
        // The diagram bytes must be stored before the loop below, because StringCountOf looks at
        // the entry as filled so far to tell how many 16-bit string items follow.
        entry[chord_entry::kDiagramSize] = in.U8();
        entry[chord_entry::kPosition] = in.U8();
        for (int string = 0; string < StringCountOf(entry); ++string) SetStringItem(entry, string, in.U16());
        // Covers the single-byte and string reads of this chord at once. A return here drops the
        // local list, and m_entries is still the old one.
        if (!in.Ok()) return 0;
    }
    // Bytes left over mean the chords were not read as they were packed.
    if (in.Remaining() != 0) return 0;
    m_entries.swap(read);
    return count;
}

std::vector<std::uint8_t> CGuchLibrary::FileBytes() const {
    // The size is exact, so the copies below never grow the buffer: two entries make 12 + 2 * 56 =
    // 124 bytes.
    std::vector<std::uint8_t> bytes(kHeaderBytes + m_entries.size() * kGuitarChordEntrySize);
    std::memcpy(bytes.data(), kChordMagic, sizeof kChordMagic);
    WriteLE<std::uint32_t>(std::span(bytes), 4, kFileVersion);
    WriteLE<std::int32_t>(std::span(bytes), 8, GetSize());
    std::uint8_t* at = bytes.data() + kHeaderBytes;
    for (const GuitarChordEntry& entry : m_entries) {
        std::memcpy(at, entry.data(), entry.size());
        at += entry.size();
    }
    return bytes;
}

bool CGuchLibrary::SaveToFile(const std::filesystem::path& path) const {
    return WriteLibraryFile(path, FileBytes(), "guitar chord library");
}

}  // namespace lyr
