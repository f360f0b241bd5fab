// The ".qvd" style file of a drum pattern: magic "QVDP", version (2 bytes),
// style (1), beats per measure (2), measures (2), hit count (4), then nine
// bytes a hit: measure (2), beat (1), fraction (2), key (1), duration (2),
// velocity (1); little-endian throughout.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "midi/playback/drums/DrumData.h"
#include "midi/playback/drums/DrumStyleFolders.h"
#include "platform/core/ByteFields.h"

namespace lyr {

namespace {

constexpr char kMagic[4] = {'Q', 'V', 'D', 'P'};
constexpr std::uint16_t kVersion = 1;
constexpr std::size_t kHitBytes = 9;
// A pattern measure of 65535 would make the pattern 65536 measures long,
// which its 16-bit count cannot hold.
constexpr std::uint16_t kMaxHitMeasure = 65534;
// Far more than any pattern holds; a larger file is not read into memory.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

bool Readable(const std::string& path) { return std::ifstream(path, std::ios::binary).is_open(); }

}  // namespace

std::string CDrumData::GetStylePath(bool createFolder) const {
    const std::string folder = UserDrumStyleFolder();
    if (createFolder) {
        std::error_code error;
        // A failure here is not reported at once; in Save, opening the file then fails and sets
        // the message.
        std::filesystem::create_directories(folder, error);
    }
    return folder + '/' + name + std::string(kDrumStyleExtension);
}

// Takes the first folder, in search order, whose file opens; an empty name finds nothing, since it
// would otherwise match a file called just the extension.
std::string CDrumData::FindStyleFile() const {
    if (name.empty()) return {};
    for (const std::string& folder : DrumStyleFolders()) {
        std::string path = folder + '/' + name + std::string(kDrumStyleExtension);
        if (Readable(path)) return path;
    }
    return {};
}

bool CDrumData::Exists() const { return !FindStyleFile().empty(); }

// Parses a whole file image and throws LoadError on the first fault, which LoadFrom turns into
// m_error. The header fields are stored only once the header has passed its checks, and the hits
// are appended one by one after that.
void CDrumData::ReadBytes(std::span<const std::uint8_t> bytes, bool withHits) {
    hits.clear();
    ByteReader in(bytes);
    const auto cut = [&] {
        if (!in.Ok()) throw LoadError("The drum style file \"" + name + "\" is cut short.");
    };
    const std::span<const std::uint8_t> magic = in.Bytes(sizeof kMagic);
    if (magic.size() != sizeof kMagic || std::memcmp(magic.data(), kMagic, sizeof kMagic) != 0)
        throw LoadError("\"" + name + "\" is not a drum style file.");
    const std::uint16_t version = in.U16();
    cut();
    // Lower version numbers are accepted and read with this same layout.
    if (version > kVersion)
        throw LoadError("The drum style file \"" + name + "\" has version " + std::to_string(version) +
                        ", which this program cannot read.");
    const std::uint8_t styleIndex = in.U8();
    const std::uint16_t beats = in.U16();
    const std::uint16_t measures = in.U16();
    cut();
    if (measures == 0) throw LoadError("The drum pattern \"" + name + "\" has no measures.");
    style = styleIndex;
    beatsPerMeasure = beats;
    measureCount = measures;
    // Listing styles needs only the header, so the hit count is not even read.
    if (!withHits) return;
    const std::uint32_t count = in.U32();
    cut();
    // Checked before reserve, so a false count cannot ask for a huge allocation; dividing also
    // avoids the overflow a multiplication could have. With 20 bytes left, 20 / 9 is 2: a count of
    // 3 is refused, while 2 passes and the last 2 bytes are ignored.
    if (count > in.Remaining() / kHitBytes)
        throw LoadError("The drum style file \"" + name + "\" announces " + std::to_string(count) +
                        " hits but holds fewer.");
    hits.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        DrumHit hit;
        hit.measure = in.U16();
        hit.beat = in.U8();
        hit.fraction = in.U16();
        hit.key = in.U8();
        hit.duration = in.U16();
        hit.velocity = in.U8();
        cut();
        if (hit.measure > kMaxHitMeasure)
            throw LoadError("A hit of the drum pattern \"" + name + "\" lies in measure " +
                            std::to_string(hit.measure + 1) + ", past the last one a pattern can have.");
        AddHit(hit);
    }
}

std::vector<std::uint8_t> CDrumData::WriteBytes() const {
    // The header takes 4 + 2 + 1 + 2 + 2 + 4 = 15 bytes, so two hits make 33. The writer fills
    // this fixed buffer, so a new field must be counted here and read at the same place in
    // ReadBytes.
    std::vector<std::uint8_t> bytes(15 + kHitBytes * hits.size());
    ByteWriter out(bytes);
    out.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(kMagic), sizeof kMagic));
    out.U16(kVersion);
    out.U8(style);
    out.U16(beatsPerMeasure);
    out.U16(measureCount);
    out.U32(static_cast<std::uint32_t>(hits.size()));
    for (const DrumHit& hit : hits) {
        out.U16(hit.measure);
        out.U8(hit.beat);
        out.U16(hit.fraction);
        out.U8(hit.key);
        out.U16(hit.duration);
        out.U8(hit.velocity);
    }
    return bytes;
}

bool CDrumData::LoadFrom(const std::string& path, bool withHits) {
    hits.clear();
    m_error.clear();
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream file(path, std::ios::binary);
    if (error || !file) {
        m_error = "The drum style file \"" + path + "\" cannot be read.";
        return false;
    }
    if (size > kMaxFileBytes) {
        m_error = "The drum style file \"" + path + "\" is too large to be one.";
        return false;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    try {
        ReadBytes(bytes, withHits);
    } catch (const LoadError& refused) {
        // Drops the hits added before the refusal, so a failed load never leaves part of a
        // pattern's hits.
        hits.clear();
        m_error = refused.what();
        return false;
    }
    return true;
}

bool CDrumData::Load(bool withHits) {
    hits.clear();
    m_error.clear();
    // No name means an empty pattern, which is a successful load and not a missing file.
    if (name.empty()) return true;
    if (const std::string path = FindStyleFile(); !path.empty()) return LoadFrom(path, withHits);
    m_error = "The drum style \"" + name + "\" was not found.";
    return false;
}

// Goes to the user's folder even when the style was loaded from another one; the saved copy is
// then found first.
bool CDrumData::Save() { return SaveTo(GetStylePath(true)); }

bool CDrumData::SaveTo(const std::string& path) {
    m_error.clear();
    // Written beside the file and put in its place once complete: a failed
    // write leaves neither a partial file nor a lost earlier style.
    const std::string partial = path + ".part";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) {
        m_error = "The drum style file \"" + path + "\" cannot be created.";
        return false;
    }
    const std::vector<std::uint8_t> bytes = WriteBytes();
    // fwrite may only fill the stream's buffer, so a full disk can show up as late as fflush or
    // fclose. Those two calls stand before the && so that they run, and the file is closed, even
    // after an earlier failure.
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    std::error_code error;
    // Only a closed, complete file is renamed; the rename replaces an existing style.
    if (written) std::filesystem::rename(partial, path, error);
    if (!written || error) {
        std::filesystem::remove(partial, error);
        m_error = "The drum style file \"" + path + "\" could not be written.";
        return false;
    }
    return true;
}

}  // namespace lyr
