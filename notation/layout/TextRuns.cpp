// The run operations of CTextBlock (TextBlock.h).

#include <stdexcept>

#include "model/score/DocumentSettings.h"
#include "notation/layout/TextBlock.h"

namespace lyr {
namespace {

int Length(const CStringItem& item) { return static_cast<int>(item.m_text.size()); }

// The runs the string has: 0 for the empty string, else 1 + the markers from offset 2.
int RunCount(const CStringItem& item) {
    if (item.m_text.empty()) return 0;
    int count = 1;
    // The search starts past a leading marker and its code, which open run 0 and must not count as
    // a further run.
    for (std::size_t i = 2; i < item.m_text.size(); ++i) count += item.m_text[i] == kRunMarker ? 1 : 0;
    return count;
}

bool RunExists(const CStringItem& item, int n) { return n >= 0 && n < RunCount(item); }

// Holds no line: empty, or only a marker whose code is a word end.
bool HoldsNoLine(const CStringItem& item) {
    const std::string& s = item.m_text;
    return s.empty() || (s.size() == 2 && s[0] == kRunMarker && (s[1] & 0x0F) == 13);
}

std::string MarkerWith(char code) { return std::string{kRunMarker, code}; }

}  // namespace

char CTextBlock::DefaultCode() { return static_cast<char>(DocumentSettings().PlainLineCode()); }

// On success *pos moves past the marker and its code so the caller can go on from there; on -1
// neither output is written. A marker that ends the string gives the code '\0'.
int CTextBlock::FindRunMarker(const CStringItem& item, char* outCode, int* pos) {
    const int from = pos && *pos >= 1 ? *pos : 0;
    const std::size_t at = item.m_text.find(kRunMarker, static_cast<std::size_t>(std::min(from, Length(item))));
    if (at == std::string::npos) return -1;
    if (outCode) *outCode = at + 1 < item.m_text.size() ? item.m_text[at + 1] : '\0';
    if (pos) *pos = static_cast<int>(at) + 2;
    return static_cast<int>(at);
}

// Run 0 begins at offset 0 with or without a marker, later runs at their marker. A run past the
// last gives the string's length, so the end of run n is the start of run n + 1. For marker, code,
// "ab", marker, code, "c", runs 0, 1 and 2 give 0, 4 and 7.
int CTextBlock::GetRunOffset(const CStringItem& item, int n) {
    if (n <= 0) return 0;
    int pos = 2;
    for (int run = 1;; ++run) {
        const int at = FindRunMarker(item, nullptr, &pos);
        if (at < 0) return Length(item);
        if (run == n) return at;
        // Replaces FindRunMarker's step of two, so that markers are counted just as RunCount
        // counts them.
        pos = at + 1;
    }
}

int CTextBlock::GetRunLength(const CStringItem& item, int n) {
    if (n < 0) return 0;
    // A missing run measures as a bare marker with its code.
    if (!RunExists(item, n)) return 2;
    return GetRunOffset(item, n + 1) - GetRunOffset(item, n);
}

// Reads the byte after pos: -1 gives the first byte, and the last offset gives '\0' instead of
// throwing.
char* CTextBlock::GetCharAt(const CStringItem& item, char* out, int pos) {
    const long at = static_cast<long>(pos) + 1;
    if (at < 0 || at > Length(item)) throw std::invalid_argument("position outside the text");
    *out = at < Length(item) ? item.m_text[static_cast<std::size_t>(at)] : '\0';
    return out;
}

int CTextBlock::SetRunCode(CStringItem& item, int pos, const char* code) {
    if (pos < 0 || pos + 1 >= Length(item)) throw std::invalid_argument("position outside the text");
    item.m_text[static_cast<std::size_t>(pos)] = kRunMarker;
    item.m_text[static_cast<std::size_t>(pos) + 1] = *code;
    return pos + 2;
}

// Inserts two bytes and returns the new length of the whole text, whereas SetRunCode overwrites
// two bytes and returns the offset after them.
int CTextBlock::WriteStyleRun(std::string* text, int pos, const char* code) {
    if (pos < 0 || pos > static_cast<int>(text->size())) throw std::invalid_argument("position outside the text");
    text->insert(static_cast<std::size_t>(pos), MarkerWith(code ? *code : DefaultCode()));
    return static_cast<int>(text->size());
}

char* CTextBlock::GetLineCode(const CStringItem& item, char* out, int n) {
    const int at = GetRunOffset(item, n) + 1;
    *out = n < kMaxRuns && RunExists(item, n) && at < Length(item) ? item.m_text[static_cast<std::size_t>(at)]
                                                                    : DefaultCode();
    return out;
}

// A lone word-end marker is a run but not a line, so AppendLine fills run 0 instead of adding
// behind it.
int CTextBlock::GetLineCount(const CStringItem& item) { return HoldsNoLine(item) ? 0 : RunCount(item); }

int CTextBlock::GetRunCount(const CStringItem& item) { return RunCount(item); }

std::string* CTextBlock::GetLine(const CStringItem& item, std::string* out, int n) {
    out->clear();
    if (!RunExists(item, n)) return out;
    const int start = GetRunOffset(item, n) + 2;
    const int end = GetRunOffset(item, n + 1);
    if (start < end) out->assign(item.m_text, static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    return out;
}

// Takes the old run out with its marker, then inserts the new one where it stood; a null text
// therefore deletes the run. A run that does not exist yet is reached by adding bare default
// markers: for n = 2 in a string of one run, one marker is added as run 1 and the text follows as
// run 2.
bool CTextBlock::ReplaceLine(CStringItem& item, int n, const char* text, const char* code) {
    if (n < 0 || n >= kMaxRuns) return false;
    if (RunExists(item, n)) {
        item.m_text.erase(static_cast<std::size_t>(GetRunOffset(item, n)), static_cast<std::size_t>(GetRunLength(item, n)));
    } else {
        while (RunCount(item) < n) item.m_text += MarkerWith(DefaultCode());
    }
    if (text) {
        const std::size_t at = static_cast<std::size_t>(std::min(GetRunOffset(item, n), Length(item)));
        item.m_text.insert(at, MarkerWith(code ? *code : DefaultCode()) + text);
    }
    return true;
}

bool CTextBlock::SetLineCode(CStringItem& item, int n, const char* code) {
    if (n >= kMaxRuns) return false;
    std::string line;
    // The text is copied out first because ReplaceLine erases the run before it inserts the text
    // again.
    GetLine(item, &line, n);
    return ReplaceLine(item, n, line.c_str(), code);
}

bool CTextBlock::SetText(CStringItem& item, const char* text) {
    if (!text) {
        item.m_text = MarkerWith(DefaultCode());
        return true;
    }
    const std::string source(text);
    if (source.empty() || source[0] < 1 || source[0] > 3) {
        item.m_text = source;
        return true;
    }
    const char high = static_cast<char>(DefaultCode() & 0xE0);
    std::string converted;
    converted.reserve(source.size() * 2);
    for (const char c : source) {
        if (c >= 1 && c <= 3) {
            // Bytes 1 to 3 become markers whose low four bits are 13 to 15, with the top three
            // bits of the default code; byte 1 thus becomes a word end.
            converted += MarkerWith(static_cast<char>(high | (12 + c)));
        } else {
            converted += c;
        }
    }
    item.m_text = std::move(converted);
    return true;
}

// Works back from the last run and stops at the first one that has text or another code. Run 0 is
// never cut, and an empty string gets a default marker back.
void CTextBlock::TrimEmptyRuns(CStringItem& item) {
    for (int n = RunCount(item) - 1; n >= 1; --n) {
        const int at = GetRunOffset(item, n);
        if (GetRunLength(item, n) != 2 || (item.m_text[static_cast<std::size_t>(at) + 1] & 0x0F) != 13) break;
        item.m_text.erase(static_cast<std::size_t>(at));
    }
    if (item.m_text.empty()) SetText(item, nullptr);
}

int CTextBlock::AppendLine(CStringItem& item, const char* text, const char* code) {
    TrimEmptyRuns(item);
    const int n = GetLineCount(item);
    if (n >= kMaxRuns) return -1;
    ReplaceLine(item, n, text, code);
    return n;
}

bool CTextBlock::DeleteLine(CStringItem& item, int n) {
    TrimEmptyRuns(item);
    if (n < 0 || n >= GetLineCount(item)) return false;
    ReplaceLine(item, n, nullptr, nullptr);
    TrimEmptyRuns(item);
    return true;
}

bool CTextBlock::InsertLine(CStringItem& item, int n, bool dropLast, const char* code) {
    TrimEmptyRuns(item);
    if (n < 0 || n >= kMaxRuns) return false;
    if (GetLineCount(item) >= kMaxRuns) {
        if (!dropLast) return false;
        // Makes room by dropping the last allowed run; without dropLast a full string is refused
        // unchanged apart from the trimming.
        ReplaceLine(item, kMaxRuns - 1, nullptr, nullptr);
    }
    if (n < GetLineCount(item)) {
        // Only a marker goes in: it becomes the empty run n, and the old run n moves to n + 1 with
        // its own marker.
        item.m_text.insert(static_cast<std::size_t>(GetRunOffset(item, n)), MarkerWith(code ? *code : DefaultCode()));
        return true;
    }
    return ReplaceLine(item, n, "", code);
}

std::string* CTextBlock::GetDisplayText(const CStringItem& item, std::string* out) {
    out->clear();
    const int runs = RunCount(item);
    std::string line;
    for (int n = 0; n < runs; ++n) {
        if (n > 0) *out += '\x19';
        char code = 0;
        GetLineCode(item, &code, n);
        GetLine(item, &line, n);
        const int low = code & 0x0F;
        // These codes show '_' in place of the run's text; a word end keeps its text and adds a
        // space.
        if (low == 12 || low == 15) {
            *out += '_';
        } else {
            *out += line;
            if (low == 13) *out += ' ';
        }
    }
    return out;
}

}  // namespace lyr
