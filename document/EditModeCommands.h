#pragma once
// The edit-mode commands of the score document: Insert, Change, Delete by
// Group, Delete Any, the Zoom and Edit Shape toggles, Esc, and the key-only
// commands that cycle related tools (dots, ties, beams, the cluster). They
// set the mode bits of the palette manager's tool state word and keep the
// Edit Shape drag state of the document score in step
// (model/score/EditModeBits.h names the bits).

namespace lyr {

class CEMFDoc;

// Maps the mode commands and their radio marks on the document.
void MapEditModeCommands(CEMFDoc& doc);

}  // namespace lyr
