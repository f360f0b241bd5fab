/*
 * Holds a fixed table of clefs and keys per staff and writes one of its entries into the staves of
 * a system. The table is built once, on first use, and read through two range-checked accessors
 * that return an empty span for a bad number. ApplyStaffTemplate relies on that empty span to stop
 * before it touches the score. On each staff the clef comes first and is laid out, since the key's
 * position depends on the clef's final box.
 */
#include "notation/edit/operations/StaffTemplates.h"

#include <array>
#include <vector>

#include "model/score/EMFScore.h"
#include "model/score/ScorePos.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "notation/layout/StaffGeometry.h"
#include "store/edits/ClefRecords.h"
#include "store/edits/KeySignatures.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

struct StaffTemplate {
    std::vector<std::uint16_t> clefs;
    std::vector<std::uint16_t> keys;
};

// Key values: key type (16 sharps, 1 flats) in the high byte, the count in the low.
constexpr std::uint16_t kTwoSharps = 4098;
constexpr std::uint16_t kOneSharp = 4097;

const std::array<StaffTemplate, kStaffTemplateCount>& Templates() {
    static const std::array<StaffTemplate, kStaffTemplateCount> templates = [] {
        std::array<StaffTemplate, kStaffTemplateCount> t;
        const std::vector<std::uint16_t> clefs[kStaffTemplateCount] = {
            {1},
            {1, 2},
            {1, 1, 2},
            {1, 1, 2},
            {1, 2},
            {1, 2, 1, 2},
            {1, 1, 1, 2},
            {1, 1, 1, 2, 1, 2},
            {1, 1},
            {1, 2, 9},
            {1, 1, 4, 2},
            {1, 1, 4, 2, 1, 2},
            {1, 1, 1, 2, 1, 1, 2, 2, 2, 1, 2},
            {1, 6, 1, 2, 2, 1, 2, 2, 9, 1, 1, 4, 2, 9, 1, 2},
            {1, 2},
            {1, 2},
            {1, 10},
        };
        for (int i = 0; i < kStaffTemplateCount; ++i) {
            t[static_cast<std::size_t>(i)].clefs = clefs[i];
            // Keys get the same length as clefs, so an index that is valid for one list is valid
            // for the other. ApplyStaffTemplate checks only the clef list and depends on this.
            t[static_cast<std::size_t>(i)].keys.assign(clefs[i].size(), 0);
        }
        t[12].keys[1] = kTwoSharps;
        t[13].keys[3] = kTwoSharps;
        t[13].keys[6] = kTwoSharps;
        t[13].keys[4] = kOneSharp;
        t[13].keys[7] = kOneSharp;
        return t;
    }();
    return templates;
}

}  // namespace

std::span<const std::uint16_t> StaffTemplateClefs(int t) {
    if (t < 0 || t >= kStaffTemplateCount) return {};
    return Templates()[static_cast<std::size_t>(t)].clefs;
}

std::span<const std::uint16_t> StaffTemplateKeys(int t) {
    if (t < 0 || t >= kStaffTemplateCount) return {};
    return Templates()[static_cast<std::size_t>(t)].keys;
}

int ApplyStaffTemplate(CEMFScore& score, int t) {
    const auto clefs = StaffTemplateClefs(t);
    const auto keys = StaffTemplateKeys(t);
    if (clefs.empty()) return 0;
    score.SelectContext();
    const ScoreData data = score.GetData();
    const int staves = score.GetStaffCount(0);
    for (int c = 0; c < staves; ++c) {
        if (!score.SeekStaff(0, c)) break;
        const auto at = static_cast<std::size_t>(c);
        // A system with more staves than the template lists takes the first entry.
        const bool custom = t == kCustomStaffTemplate || at >= clefs.size();
        // When `custom` is set, `at` may lie past the end of the list, so only entry 0 is read.
        // With a two-clef template, the third staff (c = 2) takes clefs[0].
        const int clef = custom ? clefs[0] : clefs[at];
        CStaffGeometry geometry;
        geometry.Init(&score, 0, nullptr);
        const int x = geometry.m_nLeft + (geometry.m_bOneLine ? 20 : geometry.m_nSpacing);
        score.SelectContext();
        // The low 16 bits of the result are the new record's offset, and 0xFFFF there means that
        // no clef was inserted, so the staff is passed over.
        const int inserted = EmfInsertClef(data, PackStaffPoint(x, geometry.m_nTop), clef) & 0xFFFF;
        if (inserted == 0xFFFF) continue;
        if (RowTag(score, 0, inserted) != tag::kClef) continue;
        LayoutClef(score, inserted, x - geometry.m_nLeft, 0);
        // The test of `custom` comes first and keeps keys[at] from being read past the end of the
        // list. Staves beyond the template therefore get no key.
        if (custom || keys[at] == 0) continue;
        const RECT box = BoxRect(RowRecord(score, 0, inserted));
        score.SelectContext();
        // The key value is split into type and count: 4098 gives 4098 >> 8 = 16 for sharps and
        // 4098 & 0xFF = 2 for how many.
        EmfInsertKeySignature(data, box.right, keys[at] >> 8, keys[at] & 0xFF);
    }
    return 1;
}

}  // namespace lyr
