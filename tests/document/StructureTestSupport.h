#pragma once
// Reading a score document's structure in the structure command tests.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "document/EMFDoc.h"
#include "model/elements/RecordAccess.h"
#include "notation/edit/operations/BarlineOperations.h"
#include "notation/edit/records/RowRecords.h"
#include "store/edits/Barlines.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr::test {

// Row 0 of the document's score on the staff; false when it is not there.
inline bool GoTo(CEMFDoc& doc, int part, int page, int system, int staff) {
    SetCurrentScore(doc.GetHeader());
    const ScoreData data = doc.GetScore()->GetData();
    EmfResetCursor(data, 0);
    return EmfSeekPart(data, 0, part) && EmfSeekPage(data, 0, page) && EmfSeekSystem(data, 0, system) &&
           EmfSeekStaff(data, 0, staff);
}

// The record types of row 0's staff, in stream order, without the "sbeg" and "send".
inline std::vector<int> StaffTypes(CEMFDoc& doc) {
    std::vector<int> types;
    const StaffStreamView view = EmfStaffStreamView(doc.GetScore()->GetData(), 0);
    for (int offset = view.NextRecord(0); offset >= 0; offset = view.NextRecord(offset)) {
        const int type = view.TypeAt(offset);
        if (type != kTypeSend) types.push_back(type);
    }
    return types;
}

inline int CountType(const std::vector<int>& types, int type) {
    int n = 0;
    for (int t : types) n += t == type ? 1 : 0;
    return n;
}

// The types of the leading clef, key and time records.
inline std::vector<int> StartSignatures(CEMFDoc& doc) {
    std::vector<int> out;
    for (int type : StaffTypes(doc)) {
        if (type == kTypeClef || type == kTypeKysg || type == kTypeTmsg) out.push_back(type);
        else if (type != kTypeBarl) break;
    }
    return out;
}

// Barlines at the same places of every staff of a system (the store puts a
// barline on each staff of its system).
inline void GiveBarlines(CEMFDoc& doc, int page, int system, std::array<int, 2> xs) {
    for (int x : xs) {
        ASSERT_TRUE(GoTo(doc, 0, page, system, 0));
        RECT staff{};
        doc.GetScore()->GetStaffRect(0, &staff);
        ASSERT_NE(EmfInsertBarlineAtPoint(doc.GetScore()->GetData(), PackStaffPoint(staff.left + x, staff.top), 1),
                  0xFFFF);
    }
}

// Offsets of the barlines of row 0's staff.
inline std::vector<int> BarlineOffsets(CEMFDoc& doc) {
    std::vector<int> offsets;
    const StaffStreamView view = EmfStaffStreamView(doc.GetScore()->GetData(), 0);
    for (int offset = view.NextRecord(0); offset >= 0; offset = view.NextRecord(offset))
        if (view.TypeAt(offset) == kTypeBarl) offsets.push_back(offset);
    return offsets;
}

// Gives every barline of every staff of the system a height no layout gives it.
inline void SpoilBarlineBoxes(CEMFDoc& doc, int page, int system) {
    CEMFScore& score = *doc.GetScore();
    for (int staff = 0; GoTo(doc, 0, page, system, staff); ++staff) {
        for (const int offset : BarlineOffsets(doc)) {
            const RecordSpan record = RowRecord(score, 0, offset);
            const RECT box = BoxRect(record);
            SetRecordBoxValues(record, box.left, 3, box.right, 4);
        }
    }
}

// The staff blocks of a system.
inline std::vector<std::vector<std::uint8_t>> SystemStaves(CEMFDoc& doc, int page, int system) {
    std::vector<std::vector<std::uint8_t>> staves;
    for (int staff = 0; GoTo(doc, 0, page, system, staff); ++staff) {
        const auto block = EmfCurrentStaffBlock(doc.GetScore()->GetData(), 0);
        staves.emplace_back(block.begin(), block.end());
    }
    return staves;
}

// The barlines of a system are laid out when laying out those of each of
// its staves once more changes none of them.
inline bool BarlinesLaidOut(CEMFDoc& doc, int page, int system) {
    const auto before = SystemStaves(doc, page, system);
    for (int staff = 0; GoTo(doc, 0, page, system, staff); ++staff) RelayoutBarlinesInLevel(*doc.GetScore(), 128);
    return SystemStaves(doc, page, system) == before;
}

// Undo steps the document can take back, counted by undoing and redoing them all.
inline int UndoDepth(CEMFDoc& doc) {
    int n = 0;
    while (doc.CanUndo()) {
        doc.OnEditUndo();
        ++n;
    }
    for (int i = 0; i < n; ++i) doc.OnEditRedo();
    return n;
}

}  // namespace lyr::test
