/*
 * Matches the instruments and parts of another score with those of a score, copies in what is
 * missing, and fills a map from source index to target index. Instruments match by name, parts by
 * their voice instruments and both name strings. MapPartsByName compares instrument numbers
 * directly and reads the names of both sides through the target's instrument table, so the source
 * parts must already carry the target's instrument numbers, which the map from
 * MergeInstrumentTable supplies.
 */
#include "model/setup/InstrumentMerge.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "model/score/EMFScore.h"
#include "model/score/ScorePos.h"
#include "model/setup/PartNameStrings.h"
#include "store/blocks/BlockFields.h"

namespace lyr {

namespace {

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    // The size test keeps std::equal from reading past `b`. The casts are needed because tolower
    // is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Appends a copy of `source`'s entry `index` whose own index becomes `ownIndex`
// (the new entry's index when negative); the new index, or -1 when full.
int AppendCopy(const CInstrumentTable& table, const CInstrumentTable& source, int index, int ownIndex) {
    const int n = table.Count();
    const auto target = table.EntryBytes(n);
    const auto from = source.EntryBytes(index);
    if (n >= CInstrumentTable::kMaxInstruments || target.empty() || from.empty()) return -1;
    std::memcpy(target.data(), from.data(), from.size());
    fld::SetI16(target, layout::instruments::kOwnIndex, static_cast<std::int16_t>(ownIndex < 0 ? n : ownIndex));
    table.SetCount(n + 1);
    return n;
}

bool SameVoices(const CStaffTable& a, int i, const CStaffTable& b, int j) {
    for (int voice = 0; voice < 4; ++voice) {
        if (a.Instrument(i, voice) != b.Instrument(j, voice)) return false;
    }
    return true;
}

// Raises every part number at or above `from` in the staff tables of row 0's
// score part's systems, each table once.
void RaisePartNumbers(CEMFScore& score, int from) {
    // Systems may share one staff table. Remembering the address of its bytes keeps a number from
    // being raised twice, such as 3 becoming 5 instead of 4.
    std::set<const std::uint8_t*> done;
    for (int page = 0, pages = score.GetPageCount(0); page < pages; ++page) {
        if (!score.SeekPage(0, page)) continue;
        for (int system = 0, systems = score.GetSystemCount(0); system < systems; ++system) {
            if (!score.SeekSystem(0, system)) continue;
            const CStaffTable table(score.GetVoiceTable(0));
            if (!table || !done.insert(table.Bytes().data()).second) continue;
            for (int i = 0; i < table.Count(); ++i) {
                if (table.PartNumber(i) >= from) table.SetPartNumber(i, table.PartNumber(i) + 1);
            }
        }
    }
}

}  // namespace

int MergeInstrumentTable(CEMFScore& score, const CInstrumentTable& source, std::span<int> map,
                         const CInstrumentTable& overflow) {
    const CInstrumentTable table(score.GetInstrumentTable());
    if (!table || !source) return 0;
    // Fixed before the loop, so appended copies are not searched: two source entries with the same
    // new name each get their own copy.
    const int existing = table.Count();
    const int count = std::min<int>(source.Count(), static_cast<int>(map.size()));
    int misses = 0;
    for (int i = 0; i < count; ++i) {
        int found = -1;
        for (int j = 0; j < existing && found < 0; ++j) {
            if (SameNameIgnoringCase(table.Name(j), source.Name(i))) found = j;
        }
        if (found < 0) found = AppendCopy(table, source, i, -1);
        if (found < 0) {
            // Counted even when `overflow` takes the copy, since the entry still maps to -1.
            ++misses;
            if (overflow) AppendCopy(overflow, source, i, i);
        }
        map[static_cast<std::size_t>(i)] = found;
    }
    return misses;
}

void MapPartsByName(CEMFScore& score, const CVoiceTable& source, std::span<int> map) {
    const CVoiceTable target(score.GetRowVoiceTable(0));
    if (!target || !source) return;
    const CInstrumentTable instruments(score.GetInstrumentTable());
    // RaisePartNumbers moves row 0 through the pages and systems; this object brings it back when
    // the function ends.
    const CScorePos keep(&score, 0, 0);
    const CStaffTable from = source.Staves();
    const CStaffTable to = target.Staves();
    const int parts = std::min<int>(from.Count(), static_cast<int>(map.size()));

    // A target part is given away once, so two identical source parts never match the same one.
    std::array<bool, layout::kMaxStaves> used{};
    int lastMatched = -1;
    for (int j = 0; j < parts; ++j) {
        const std::string name = PartNameToCString(source.Bytes(), j, instruments);
        const std::string abbreviation = PartAbbrevToCString(source.Bytes(), j, instruments);
        map[static_cast<std::size_t>(j)] = -1;
        for (int g = 0; g < to.Count(); ++g) {
            if (used[static_cast<std::size_t>(g)] || !SameVoices(from, j, to, g)) continue;
            if (PartNameToCString(target.Bytes(), g, instruments) != name) continue;
            if (PartAbbrevToCString(target.Bytes(), g, instruments) != abbreviation) continue;
            map[static_cast<std::size_t>(j)] = g;
            used[static_cast<std::size_t>(g)] = true;
            lastMatched = j;
            break;
        }
    }

    int position = -1;
    for (int j = 0; j < parts; ++j) {
        // From the last match on, unmatched parts go to the end. With target A, B, C and source A,
        // X, C, Y, part X is inserted after A at 1, which pushes C to 3, and Y is appended at 4.
        if (j >= lastMatched) position = to.Count() - 1;
        int& mapped = map[static_cast<std::size_t>(j)];
        if (mapped != -1) {
            position = mapped;
            continue;
        }
        if (to.Count() >= layout::kMaxStaves) {
            mapped = 0;
            continue;
        }
        const int at = position + 1;
        // `at` is the place the new part will take, so the systems' numbers from there on name
        // parts that are about to move by one.
        RaisePartNumbers(score, at);
        target.InsertAt(at, source, j);
        mapped = at;
        position = at;
        for (int k = j + 1; k < parts; ++k) {
            if (map[static_cast<std::size_t>(k)] >= 0) ++map[static_cast<std::size_t>(k)];
        }
    }
}

}  // namespace lyr
