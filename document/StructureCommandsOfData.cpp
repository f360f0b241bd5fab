/*
 * Finds the open document that holds a score data block and runs one of its structure commands on
 * it. The entry points differ only in the command they hand to the shared helper.
 */
#include "document/StructureCommandsOfData.h"

#include "document/EMFDoc.h"
#include "document/StaffCommands.h"
#include "document/SystemCommands.h"

namespace lyr {

namespace {

template <class Command>
bool RunOnDocumentOf(ScoreData data, Command command) {
    CEMFDoc* doc = FindDocOfScore(data);
    if (doc == nullptr) return false;
    command(*doc);
    // True means the command was called, not that it changed anything: RemoveSystem, for one,
    // returns early when only one system is left.
    return true;
}

}  // namespace

bool InsertStaffBelowOfData(ScoreData data) { return RunOnDocumentOf(data, InsertStaffBelow); }
bool InsertStaffAboveOfData(ScoreData data) { return RunOnDocumentOf(data, InsertStaffAbove); }
bool InsertSystemAboveOfData(ScoreData data) { return RunOnDocumentOf(data, InsertSystemAbove); }
bool InsertSystemBelowOfData(ScoreData data) { return RunOnDocumentOf(data, InsertSystemBelow); }
bool RemoveSystemOfData(ScoreData data) { return RunOnDocumentOf(data, RemoveSystem); }
bool RemovePartOfData(ScoreData data) { return RunOnDocumentOf(data, RemovePart); }

}  // namespace lyr
