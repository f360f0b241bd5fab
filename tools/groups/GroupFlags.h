#pragma once
// The rules of the part groups: brackets, braces and barline groups in the
// group flag word of every staff-table entry.
//
// Each grouping is a three-bit field of the word (barlines bits 0-2, brackets
// 4-6, braces 8-10) valued 0 not grouped, 1 a member inside a group, 3 the
// first member, 5 the last and 7 a group of one; 2, 4 and 6 count as not a
// member. Bits 0xF888 belong to other features and are never changed here.
//
// A score part's table lists its parts; a system's own table lists the parts
// it shows, each entry naming its part. The normaliser makes the runs of a
// score part's table consistent; the copier carries them onto a system,
// handing the marks of the parts a system leaves out to the next staff it
// shows.

#include <cstdint>
#include <span>

#include "model/score/StaffTable.h"

namespace lyr {

enum class GroupField { Barline = 0, Bracket = 4, Brace = 8 };

inline constexpr int kGroupMember = 1;
inline constexpr int kGroupStart = 2;
inline constexpr int kGroupEnd = 4;
inline constexpr std::uint16_t kOtherGroupBits = 0xF888;

int GroupValue(std::uint16_t flags, GroupField field);
std::uint16_t WithGroupValue(std::uint16_t flags, GroupField field, int value);

// The bracket and brace runs made consistent, a brace starting and ending
// where a bracket starts or ends inside it, then the barline runs (the last
// part, when a barline member, closes its group). Groups still open after the
// last part stay open here; a system closes them. The index of the last entry
// the barline pass changed, or -1.
int NormalizeGroupFlags(const CStaffTable& table);
// The same on a score part's table area (its staff table first); -1 and
// nothing changed when the area is too short to hold a staff table.
int NormalizePartTableGroups(std::span<std::uint8_t> partTable);
// The barline runs alone: with `apply` the changes are written and the result
// is the last entry changed; without it nothing is written and the result is
// the first entry that would change. -1 when nothing would.
int NormalizeBarlineGroups(const CStaffTable& table, int apply);
// The bracket and brace runs alone; results as NormalizeBarlineGroups. The
// Bracketing dialog's OK names the first inconsistent part through it.
int CorrectGroupRuns(const CStaffTable& table, int apply);
// Rewrites the groups of a system's table from the score part's: each staff
// takes the marks of every part after the previously shown one up to its
// own, and a group still open at the last staff closes there. The two may be
// the same table. 1.
int CopyGroupsToSystem(const CStaffTable& parts, const CStaffTable& system);

}  // namespace lyr
