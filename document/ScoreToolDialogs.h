#pragma once
// The dialogs of the score tools that the score document opens (the New
// Document dialog, Auto Save Options). Each call takes the values the dialog
// opens with and hands back what the user chose; true for OK. The score
// tools install the dialogs; until then a dialog is cancelled, except the
// New Document dialog, which is confirmed with the values it was given (the
// new-document defaults).
//
// This is the document's table of score-tool dialogs; the palette's own
// three tool dialogs are PaletteToolDialogs (document/palettes). A command
// that needs another dialog adds one call here, Cancel by default.

#include <filesystem>

#include "platform/core/HookSlot.h"

namespace lyr {

struct NewScoreSettings;

// The automatic backup rule and where the copies go.
struct AutoSaveChoices {
    int rule = 2;  // 0 every so many minutes, 1 every so many changes, 2 whichever comes first, other never
    int minutes = 15;
    int changes = 75;
    std::filesystem::path folder;
};

class ScoreToolDialogs {
public:
    virtual ~ScoreToolDialogs() = default;
    // The New Document dialog for a new score.
    virtual bool NewScore(NewScoreSettings& /*settings*/) { return true; }
    // Auto Save Options.
    virtual bool AutoSaveOptions(AutoSaveChoices& /*choices*/) { return false; }
    // Paste Part: where the pasted score part goes; Cancel by default.
    enum class PastePlace { kCancel, kAbove, kBelow };
    virtual PastePlace PastePart() { return PastePlace::kCancel; }
};

HookSlot<ScoreToolDialogs>& ScoreToolDialogsSlot();
inline ScoreToolDialogs& ScoreToolDialog() { return *ScoreToolDialogsSlot().Get(); }

}  // namespace lyr
