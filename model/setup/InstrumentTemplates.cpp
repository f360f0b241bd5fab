#include "model/setup/InstrumentTemplates.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

#include "model/setup/DataFolders.h"
#include "platform/core/ReplacementFile.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

namespace {

namespace fields = layout::instruments;

// Texts longer than their field less its terminating NUL are cut to fit.
constexpr std::size_t kNameKeep = fields::kNameSize - 1;
constexpr std::size_t kAbbreviationKeep = fields::kAbbreviationSize - 1;
// The reader's windows for the quoted texts, as the writer lays them out.
constexpr std::size_t kNameWindow = 27;
constexpr std::size_t kAbbreviationWindow = 13;

// A decimal integer as the C library reads one: leading blanks, a sign,
// digits up to the first other character; 0 without digits.
int DecimalOf(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Saturating at the ends of a 32-bit int, so that every colour written as one reads back.
    std::int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), std::int64_t{INT32_MAX} + 1);
    }
    return static_cast<int>(negative ? -value : std::min<std::int64_t>(value, INT32_MAX));
}

// Reads an entry line left to right.
class LineCursor {
public:
    explicit LineCursor(std::string_view line) : m_line(line) {}

    // Moves past the next `ch`; false (at the end) when there is none.
    bool SkipPast(char ch) {
        const std::size_t at = m_line.find(ch, m_at);
        m_at = at == std::string_view::npos ? m_line.size() : at + 1;
        return at != std::string_view::npos;
    }
    // The text up to the next comma (or the end), moving past the comma.
    std::string_view Field() {
        const std::size_t at = m_line.find(',', m_at);
        const std::size_t end = at == std::string_view::npos ? m_line.size() : at;
        const std::string_view field = m_line.substr(m_at, end - m_at);
        m_at = at == std::string_view::npos ? m_line.size() : at + 1;
        return field;
    }
    // Of the next `window` characters up to the closing quote, those before
    // the last backslash among them, continuing after it; empty, continuing
    // after them, when there is no backslash. (Without the quote as a bound a
    // short name would run on into the abbreviation's escape.)
    std::string_view Escaped(std::size_t window) {
        std::string_view part = m_line.substr(m_at, window);
        part = part.substr(0, part.find('"'));
        const std::size_t slash = part.rfind('\\');
        if (slash == std::string_view::npos) {
            m_at += part.size();
            return {};
        }
        m_at += slash + 1;
        return part.substr(0, slash);
    }

private:
    std::string_view m_line;
    std::size_t m_at = 0;
};

struct TemplateLine {
    int index = 0;
    std::string_view name, abbreviation;
    int program = 0, transposition = 0, colour = 0;
};

TemplateLine ParseEntry(std::string_view line) {
    TemplateLine entry;
    LineCursor cursor(line);
    entry.index = DecimalOf(cursor.Field());
    cursor.SkipPast('"');
    entry.name = cursor.Escaped(kNameWindow);
    cursor.SkipPast(',');
    cursor.SkipPast('"');
    entry.abbreviation = cursor.Escaped(kAbbreviationWindow);
    cursor.SkipPast(',');
    entry.program = DecimalOf(cursor.Field());
    entry.transposition = DecimalOf(cursor.Field());
    cursor.Field();
    entry.colour = DecimalOf(cursor.Field());
    return entry;
}

// The next line of `text` from `at` (without its line end); none at the end.
std::optional<std::string_view> NextLine(std::string_view text, std::size_t& at) {
    if (at >= text.size()) return std::nullopt;
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

void StoreEntry(const CInstrumentTable& table, int i, const TemplateLine& line) {
    const auto entry = table.EntryBytes(i);
    StoreFixedText(entry.subspan(fields::kName, fields::kNameSize), line.name.substr(0, kNameKeep));
    StoreFixedText(entry.subspan(fields::kAbbreviation, fields::kAbbreviationSize), line.abbreviation.substr(0, kAbbreviationKeep));
    fld::SetI16(entry, fields::kProgram, static_cast<std::int16_t>(line.program));
    fld::SetI16(entry, fields::kTransposition, static_cast<std::int16_t>(line.transposition));
    fld::SetU32(entry, fields::kColour, static_cast<std::uint32_t>(line.colour));
}

}  // namespace

std::vector<std::string> InstrumentTemplatePaths() {
    return {UserDataFolder() + '/' + kInstrumentTemplateFile,
            InstalledDataFolder() + '/' + kInstrumentTemplateFile};
}

bool ParseInstrumentTemplates(const CInstrumentTable& table, std::string_view text) {
    if (table.Bytes().size() < fields::kSize) return false;
    std::size_t at = 0;
    const std::optional<std::string_view> first = NextLine(text, at);
    if (!first) return false;
    // "n, word, long word,": the last value runs to the line's closing comma.
    const std::size_t comma1 = std::min(first->find(','), first->size());
    const std::size_t comma2 = std::min(first->find(',', comma1 + 1), first->size());
    const int count = DecimalOf(first->substr(0, comma1));
    const int word = DecimalOf(first->substr(std::min(comma1 + 1, first->size()), comma2 - std::min(comma1 + 1, comma2)));
    std::string_view rest = first->substr(std::min(comma2 + 1, first->size()));
    if (!rest.empty()) rest.remove_suffix(1);
    const int longWord = DecimalOf(rest);
    // No entries, or a count no writer makes: the built-in table stands.
    if (count <= 0) return false;

    for (int i = 0;; ++i) {
        if (i >= table.Count() && table.Count() >= fields::kMaxEntries) return false;
        const std::optional<std::string_view> line = NextLine(text, at);
        if (!line) return false;
        const TemplateLine entry = ParseEntry(*line);
        if (entry.index != i) return false;
        if (i >= table.Count()) {
            table.SetCount(i + 1);
            table.InitEntry(i);
        }
        StoreEntry(table, i, entry);
        if (i + 1 >= count) break;
    }
    if (count < table.Count()) table.SetCount(count);
    fld::SetU16(table.Bytes(), fields::kWord, static_cast<std::uint16_t>(word));
    fld::SetU16(table.Bytes(), fields::kLongWord, static_cast<std::uint16_t>(longWord));
    return true;
}

bool ReadInstrumentTemplates(const CInstrumentTable& table) {
    for (const std::string& path : InstrumentTemplatePaths()) {
        std::ifstream file(path, std::ios::binary);
        if (!file) continue;
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        return ParseInstrumentTemplates(table, text);
    }
    return false;
}

namespace {

// A text field as the reader takes it back: blanks for what would end or
// escape it early, cut to `keep`, then the escape and dots up to `keep`.
std::string QuotedField(std::string_view text, std::size_t keep) {
    std::string field = "\"";
    for (const char ch : text.substr(0, std::min(text.size(), keep))) {
        const bool safe = ch != '"' && ch != '\\' && static_cast<unsigned char>(ch) >= 0x20;
        field += safe ? ch : ' ';
    }
    const std::size_t written = field.size() - 1;
    field += "\\0";
    field.append(keep - written, '.');
    field += '"';
    return field;
}

}  // namespace

std::string FormatInstrumentTemplates(const CInstrumentTable& table) {
    if (table.Bytes().size() < fields::kSize) return {};
    const int count = std::clamp(table.Count(), 0, fields::kMaxEntries);
    char line[256];
    std::snprintf(line, sizeof line, "%d, %d, %d,\r\n", count, fld::U16(table.Bytes(), fields::kWord),
                  fld::U16(table.Bytes(), fields::kLongWord));
    std::string text = line;
    for (int i = 0; i < count; ++i) {
        const std::string name = QuotedField(table.Name(i), kNameKeep);
        const std::string abbreviation = QuotedField(table.Abbreviation(i), kAbbreviationKeep);
        std::snprintf(line, sizeof line, "        %3d, %s, %s, %3d, %3d, 0, %3d, \"\\000\", \"\\000\", 0,\r\n", i, name.c_str(),
                      abbreviation.c_str(), table.Program(i), table.Transposition(i), static_cast<std::int32_t>(table.Colour(i)));
        text += line;
    }
    return text;
}

bool WriteInstrumentTemplates(const CInstrumentTable& table, std::string* error) {
    const std::filesystem::path path = std::filesystem::path(UserDataFolder()) / kInstrumentTemplateFile;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    const std::string text = FormatInstrumentTemplates(table);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (!text.empty() && ReplaceFileBytes(path, std::span(bytes, text.size()))) return true;
    if (error != nullptr) {
        *error = "The instrument templates could not be saved as \"" + path.string() + "\":\n" +
                 (text.empty() ? std::string("no table") : std::string(std::strerror(errno)));
    }
    return false;
}

int LoadInstrumentTable(const CInstrumentTable& table) {
    if (!table) return 0;
    if (ReadInstrumentTemplates(table)) return 1;
    return table.LoadBuiltin();
}

}  // namespace lyr
