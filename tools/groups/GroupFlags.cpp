#include "tools/groups/GroupFlags.h"

#include <array>
#include <vector>

#include "store/blocks/BlockLayouts.h"

namespace lyr {

namespace {

constexpr std::array<GroupField, 3> kCopyOrder{GroupField::Bracket, GroupField::Brace, GroupField::Barline};

int Shift(GroupField field) { return static_cast<int>(field); }

// The flag words of a table's entries, edited apart from the table so that a
// check can run without writing.
std::vector<std::uint16_t> FlagsOf(const CStaffTable& table) {
    std::vector<std::uint16_t> flags(static_cast<std::size_t>(table.Count()));
    for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = table.GroupFlags(static_cast<int>(i));
    return flags;
}

void AddBits(std::uint16_t& flags, GroupField field, int bits) {
    flags = static_cast<std::uint16_t>(flags | (bits << Shift(field)));
}

// One step of a run over a field: a member outside a group starts one, a
// start inside closes the previous entry's group, an end inside leaves the
// group, a lone end outside becomes a group of one (and the walk counts
// itself inside), anything else inside closes the previous entry.
void RunStep(std::vector<std::uint16_t>& flags, std::size_t i, GroupField field, bool& inside) {
    const int value = GroupValue(flags[i], field);
    auto closePrevious = [&] {
        if (i > 0) AddBits(flags[i - 1], field, kGroupEnd);
    };
    switch (value) {
    case 1:
        if (!inside) AddBits(flags[i], field, kGroupStart);
        inside = true;
        break;
    case 3:
        if (inside) closePrevious();
        inside = true;
        break;
    case 5:
        if (!inside) AddBits(flags[i], field, kGroupStart);
        inside = !inside;
        break;
    default:
        if (inside) closePrevious();
        inside = false;
        break;
    }
}

// A brace member where a bracket starts or ends takes the brace's start or end too.
void LinkBraceToBracket(std::uint16_t& flags) {
    const int bracket = GroupValue(flags, GroupField::Bracket);
    const int brace = GroupValue(flags, GroupField::Brace);
    if ((brace & kGroupMember) == 0) return;
    if ((bracket & kGroupStart) != 0) AddBits(flags, GroupField::Brace, kGroupStart);
    if ((bracket & kGroupEnd) != 0) AddBits(flags, GroupField::Brace, kGroupEnd);
}

void BracketAndBraceRuns(std::vector<std::uint16_t>& flags) {
    bool inBracket = false;
    bool inBrace = false;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        RunStep(flags, i, GroupField::Bracket, inBracket);
        LinkBraceToBracket(flags[i]);
        RunStep(flags, i, GroupField::Brace, inBrace);
    }
}

void BarlineRuns(std::vector<std::uint16_t>& flags) {
    bool inside = false;
    for (std::size_t i = 0; i < flags.size(); ++i) RunStep(flags, i, GroupField::Barline, inside);
    if (!flags.empty() && (GroupValue(flags.back(), GroupField::Barline) & kGroupMember) != 0)
        AddBits(flags.back(), GroupField::Barline, kGroupEnd);
}

// Compares the edited words with the table's: the first entry that differs,
// or, writing them, the last. -1 when none does.
int Settle(const CStaffTable& table, const std::vector<std::uint16_t>& flags, int apply) {
    int changed = -1;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        const int index = static_cast<int>(i);
        if (flags[i] == table.GroupFlags(index)) continue;
        if (apply == 0) return index;
        table.SetGroupFlags(index, flags[i]);
        changed = index;
    }
    return changed;
}

}  // namespace

int GroupValue(std::uint16_t flags, GroupField field) { return (flags >> Shift(field)) & 7; }

std::uint16_t WithGroupValue(std::uint16_t flags, GroupField field, int value) {
    const int shift = Shift(field);
    return static_cast<std::uint16_t>((flags & ~(7 << shift)) | ((value & 7) << shift));
}

int NormalizeGroupFlags(const CStaffTable& table) {
    CorrectGroupRuns(table, 1);
    return NormalizeBarlineGroups(table, 1);
}

int NormalizePartTableGroups(std::span<std::uint8_t> partTable) {
    if (partTable.size() < layout::stafftable::kSize) return -1;
    return NormalizeGroupFlags(CStaffTable(partTable.first(layout::stafftable::kSize)));
}

int NormalizeBarlineGroups(const CStaffTable& table, int apply) {
    auto flags = FlagsOf(table);
    BarlineRuns(flags);
    return Settle(table, flags, apply);
}

int CorrectGroupRuns(const CStaffTable& table, int apply) {
    auto flags = FlagsOf(table);
    BracketAndBraceRuns(flags);
    return Settle(table, flags, apply);
}

int CopyGroupsToSystem(const CStaffTable& parts, const CStaffTable& system) {
    // The parts' words are read before any is written: a system without a
    // table of its own rewrites the score part's table from itself.
    const auto source = FlagsOf(parts);
    auto target = FlagsOf(system);
    std::vector<int> shown(target.size());
    for (std::size_t k = 0; k < shown.size(); ++k) shown[k] = system.PartNumber(static_cast<int>(k));

    bool first = true;
    for (const GroupField field : kCopyOrder) {
        std::size_t j = 0;
        for (std::size_t k = 0; k < target.size(); ++k) {
            auto closePrevious = [&] {
                if (k > 0 && (GroupValue(target[k - 1], field) & kGroupMember) != 0)
                    AddBits(target[k - 1], field, kGroupEnd);
            };
            int folded = 0;
            for (; j < source.size() && static_cast<int>(j) <= shown[k]; ++j) {
                switch (GroupValue(source[j], field)) {
                case 1:
                    folded |= kGroupMember;
                    break;
                case 3:
                    closePrevious();
                    folded = (folded & ~kGroupEnd) | kGroupMember | kGroupStart;
                    break;
                case 5:
                    folded |= kGroupMember | kGroupEnd;
                    break;
                case 7:
                    closePrevious();
                    folded |= kGroupMember | kGroupStart | kGroupEnd;
                    break;
                default:
                    closePrevious();
                    folded = 0;
                    break;
                }
            }
            if (first) target[k] = static_cast<std::uint16_t>(target[k] & kOtherGroupBits);
            target[k] = WithGroupValue(target[k], field, folded);
        }
        if (!target.empty() && (GroupValue(target.back(), field) & kGroupMember) != 0)
            AddBits(target.back(), field, kGroupEnd);
        first = false;
    }
    for (std::size_t k = 0; k < target.size(); ++k) system.SetGroupFlags(static_cast<int>(k), target[k]);
    return 1;
}

}  // namespace lyr
