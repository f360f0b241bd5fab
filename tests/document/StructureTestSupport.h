#pragma once
// Reading a score document's structure in the structure command tests.

#include <cstdint>
#include <vector>

#include "document/EMFDoc.h"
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
