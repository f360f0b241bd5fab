#pragma once
// Edit > System > Insert Above, Insert Below and Remove, and Edit >
// Score-Part > Remove: structure edits of the score document made on a work
// copy, so that the systems are flowed onto pages again and the whole change
// is one undo step. The follow-up steps on the document's score (end
// barlines, start signatures) run only when the commit went through.

namespace lyr {

class CEMFDoc;

// Command ids.
namespace cmd {
inline constexpr int kInsertSystemAbove = 32827;
inline constexpr int kInsertSystemBelow = 32830;
inline constexpr int kRemoveSystem = 32833;
inline constexpr int kRemovePart = 32831;
inline constexpr int kArrangeSystems = 63001;
}  // namespace cmd

void InsertSystemAbove(CEMFDoc& doc);
void InsertSystemBelow(CEMFDoc& doc);
void RemoveSystem(CEMFDoc& doc);
void RemovePart(CEMFDoc& doc);

// Update handlers: Remove system while the page has more than one system or
// the score part more than one page; Remove score part while the score has
// more than one.
bool CanRemoveSystem(CEMFDoc& doc);
bool CanRemovePart(CEMFDoc& doc);

}  // namespace lyr
