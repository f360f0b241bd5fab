#pragma once
// Refreshing the graphical controllers of every open score, as the score
// view asks for after an edit that touches them in all documents.

namespace lyr {

class CWinApp;

// For every open score: its controllers refreshed (the document is marked
// modified when they changed); with `update`, its views updated.
void RefreshAllControllers(CWinApp& app, bool update);
// For every open score: its tempo buffer takes the score again and its
// controllers are refreshed with the lanes' display values; with `update`,
// its views updated.
void RefreshAllTempoBuffers(CWinApp& app, bool update);

}  // namespace lyr
