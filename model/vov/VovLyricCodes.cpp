// Conversions of the text pool entries of staves read from older files: the
// lyric line codes (before 295) and the text style indices (before 298).
//
// A chord's lyric ("vrte" word 22) is a string of lines, one per verse, each
// starting with a line code: a control character whose low four bits are 13
// for a plain syllable, and 14, 12 or 15 for the hyphen and extender forms.
// The text after a code up to the next code is that verse's syllable.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "model/score/StaffTextPool.h"
#include "model/vov/VovReader.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr::vov {

using namespace layout;

namespace {

constexpr int kMaxVerses = 8;
constexpr std::uint8_t kHyphenCode = 14;
constexpr int kLyricStyle = 1;

bool IsLineCode(char c) {
    const auto u = static_cast<std::uint8_t>(c);
    return u < 32 && (u & 0x0F) >= 12;
}

std::span<std::uint8_t> Stream(CEMFScore& score, int row) {
    score.SelectContext();
    auto block = CursorRow(score.GetData(), row).LevelBytes(kLevelStaff);
    return block.size() < staff::kStream ? std::span<std::uint8_t>{} : block.subspan(staff::kStream);
}

// The offsets of the records of one type, in stream order.
std::vector<int> RecordsOfType(CEMFScore& score, int row, int type) {
    std::vector<int> found;
    score.SelectContext();
    const StaffStreamView view = EmfStaffStreamView(score.GetData(), row);
    if (!view || view.Used() == 0) return found;
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        if (view.TypeAt(at) == type) found.push_back(at);
    }
    return found;
}

// A chord's lyric as read from the pool; `valid` is false when the chord
// names no readable entry.
struct Lyric {
    int offset = 0;
    bool valid = false;
    std::string text;
    std::vector<std::size_t> lines;  // where each line's code stands

    int Count() const { return static_cast<int>(lines.size()); }
    std::uint8_t Code(int i, std::uint8_t absent) const {
        return i < Count() ? static_cast<std::uint8_t>(text[lines[static_cast<std::size_t>(i)]]) : absent;
    }
};

Lyric LyricOf(CEMFScore& score, int row, int chord) {
    Lyric lyric;
    auto stream = Stream(score, row);
    const auto record = stream.subspan(static_cast<std::size_t>(chord));
    lyric.offset = GetField(record, rec::vrte::kLyricOffset);
    const CStaffTextPool pool(&score, row);
    const char* text = lyric.offset > 0 ? pool.StringAt(lyric.offset) : nullptr;
    if (text) {
        lyric.valid = true;
        lyric.text = text;
    }
    for (std::size_t i = 0; i < lyric.text.size(); ++i) {
        if (IsLineCode(lyric.text[i])) lyric.lines.push_back(i);
    }
    return lyric;
}

// Gives line `verse` of the chord's lyric the code `code`; missing lines
// before it are added empty with the plain code.
void SetLineCode(CEMFScore& score, int row, int chord, int verse, std::uint8_t code, std::uint8_t plain) {
    Lyric lyric = LyricOf(score, row, chord);
    CStaffTextPool pool(&score, row);
    if (verse < lyric.Count()) {
        lyric.text[lyric.lines[static_cast<std::size_t>(verse)]] = static_cast<char>(code);
        // Same length: the entry is rewritten where it is.
        pool.Replace(lyric.offset, lyric.text.c_str());
        return;
    }
    for (int i = lyric.Count(); i < verse; ++i) lyric.text += static_cast<char>(plain);
    lyric.text += static_cast<char>(code);
    const int added = lyric.valid ? pool.Replace(lyric.offset, lyric.text.c_str()) : pool.Add(lyric.text);
    SetField(Stream(score, row).subspan(static_cast<std::size_t>(chord)), rec::vrte::kLyricOffset, added);
    if (added > 0) pool.SetStyle(added, kLyricStyle);
}

}  // namespace

void ConvertLyricLineCodes(CEMFScore& score, int row, std::uint8_t plainCode) {
    const std::vector<int> chords = RecordsOfType(score, row, kTypeVrte);
    if (chords.size() < 2) return;
    std::array<int, kMaxVerses> previous;
    previous.fill(chords.front());
    for (std::size_t n = 1; n < chords.size(); ++n) {
        const int chord = chords[n];
        const Lyric next = LyricOf(score, row, chord);
        for (int i = 0; i < std::min(next.Count(), kMaxVerses); ++i) {
            const int before = previous[static_cast<std::size_t>(i)];
            const std::uint8_t p = LyricOf(score, row, before).Code(i, plainCode);
            const std::uint8_t c = next.Code(i, plainCode);
            std::uint8_t moved = p;
            if ((c & 0x0F) == kHyphenCode) {
                moved = static_cast<std::uint8_t>((p & 0xFE) | kHyphenCode);
            } else if ((p & 0x0F) == kHyphenCode) {
                moved = static_cast<std::uint8_t>((p & 0xFD) | 13);
            }
            if (((moved ^ p) & 0x0F) != 0) SetLineCode(score, row, before, i, moved, plainCode);
            previous[static_cast<std::size_t>(i)] = chord;
        }
    }
}

void ShiftTextStyleIndices(CEMFScore& score, int row) {
    CStaffTextPool pool(&score, row);
    for (const int at : RecordsOfType(score, row, kTypeText)) {
        const int o = GetField(Stream(score, row).subspan(static_cast<std::size_t>(at)), rec::text::kStringOffset);
        if (o <= 0 || !pool.StringAt(o)) continue;
        const int style = pool.GetStyle(o, false);
        if (style > 1) pool.SetStyle(o, style + 3);
    }
}

}  // namespace lyr::vov
