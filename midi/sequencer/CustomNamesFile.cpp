// ".CIF" files: the custom instrument and drum names as a profile file
// (sections "InstrumentNames" and "DrumNames", keys "0" to "127"). Section
// and key names are matched without regard to case, values are kept as
// their bytes (the names are Windows-1252 text) with the white space around
// them trimmed and one pair of enclosing quotes removed; the first of two
// equal keys counts.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "midi/sequencer/InstrumentNames.h"
#include "platform/core/ReplacementFile.h"

namespace lyr {
namespace {

constexpr std::string_view kInstrumentSection = "instrumentnames";
constexpr std::string_view kDrumSection = "drumnames";

// The result is a view into the same bytes, so it is valid only as long as they are.
std::string_view Trimmed(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

// Only A to Z change, independent of the locale; bytes of accented letters pass through untouched.
std::string Lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

using Section = std::map<std::string, std::string, std::less<>>;

// The two sections of the file (only those two are kept).
struct NamesProfile {
    Section instruments;
    Section drums;
    // Set by the section's header line, so a section without keys still counts as present.
    bool hasInstruments = false;
    bool hasDrums = false;
};

// Walks the bytes line by line, with `current` pointing at the section that takes the keys. A
// header repeated later adds to the same map.
NamesProfile ParseProfile(std::string_view bytes) {
    NamesProfile profile;
    Section* current = nullptr;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view line = Trimmed(bytes.substr(0, end));
        // A last line without a line feed gives npos: the whole rest is the line, and the loop
        // ends after it.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            // Text after the closing bracket is ignored; without a bracket the rest of the line is
            // the name.
            const std::string name = Lowered(Trimmed(line.substr(1, close == std::string_view::npos ? line.npos : close - 1)));
            // An unknown section leaves this null, so its keys are dropped instead of landing in
            // the section before it.
            current = nullptr;
            if (name == kInstrumentSection) {
                current = &profile.instruments;
                profile.hasInstruments = true;
            } else if (name == kDrumSection) {
                current = &profile.drums;
                profile.hasDrums = true;
            }
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!current || equals == std::string_view::npos) continue;
        std::string_view value = Trimmed(line.substr(equals + 1));
        // The length test keeps a single quote character from counting as both the opening and the
        // closing one.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // `emplace` leaves an existing key as it is, which is what lets the first of two equal
        // keys win.
        current->emplace(Lowered(Trimmed(line.substr(0, equals))), std::string(value));
    }
    return profile;
}

// Keys are compared as text in plain decimal, so "5" is found for index 5 but "05" is not. A
// missing key gives an empty view.
std::string_view ValueOf(const Section& section, int index) {
    const auto found = section.find(std::to_string(index));
    return found == section.end() ? std::string_view() : std::string_view(found->second);
}

// Every index gets a line, an empty name as "0=" for instance. Values are written without quotes.
void AppendSection(std::string& out, std::string_view name, const std::vector<std::string>& values) {
    out.append("[").append(name).append("]\r\n");
    for (std::size_t i = 0; i < values.size(); ++i) out.append(std::to_string(i)).append("=").append(values[i]).append("\r\n");
}

}  // namespace

bool ReadCustomNames(std::string_view bytes) {
    const NamesProfile profile = ParseProfile(bytes);
    // A file that names nothing is no names file: the tables stay as they are.
    if (!profile.hasInstruments && !profile.hasDrums) return false;
    // One section is enough to get here, and both tables are then set in full: a file with only
    // drum names passes an empty name for every instrument.
    for (int i = 0; i < kCustomNameCount; ++i) {
        // The cut to `kCustomNameSize` - 1 bytes comes before the trim, so a cut just behind a
        // space leaves no space at the end.
        SetCustomInstrumentName(i, Trimmed(ValueOf(profile.instruments, i).substr(0, kCustomNameSize - 1)));
        SetCustomDrumName(i, Trimmed(ValueOf(profile.drums, i).substr(0, kCustomNameSize - 1)));
    }
    SetCustomDrumRange();
    return true;
}

bool LoadCustomNames(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes;
    if (file) bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set, so neither test holds and the tables
    // stay untouched.
    const bool read = file.good() || file.eof();
    const bool named = read && ReadCustomNames(bytes);
    // Done even when the load failed, unlike in SaveCustomNames, which remembers the path only
    // after a successful write.
    RememberCustomNamesPath(path);
    return named;
}

// Collects the names that the two rows give for each index and writes both sections in one go, in
// a form ReadCustomNames takes back.
bool SaveCustomNames(int instrumentRow, int drumRow, const std::string& path) {
    std::vector<std::string> instruments(kCustomNameCount);
    std::vector<std::string> drums(kCustomNameCount);
    for (int i = 0; i < kCustomNameCount; ++i) {
        GetInstrumentNameText(i, instruments[static_cast<std::size_t>(i)], kCustomNameSize, instrumentRow);
        GetDrumNameText(i, drums[static_cast<std::size_t>(i)], kCustomNameSize, drumRow);
    }
    std::string out;
    AppendSection(out, "InstrumentNames", instruments);
    AppendSection(out, "DrumNames", drums);
    const auto* data = reinterpret_cast<const std::uint8_t*>(out.data());
    if (!ReplaceFileBytes(path, std::span<const std::uint8_t>(data, out.size()))) return false;
    RememberCustomNamesPath(path);
    return true;
}

}  // namespace lyr
