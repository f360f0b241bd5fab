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
#include <vector>

#include "document/StructureChoices.h"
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
    // Unify Score.
    virtual bool UnifyScore(UnifyChoices& /*choices*/) { return false; }
    // Page Setup.
    virtual bool PageSetup(PageSetupChoices& /*choices*/) { return false; }
    // Tempo, on the score's tempo mark.
    virtual bool Tempo(TempoChoices& /*choices*/) { return false; }
    // Arrange Systems: the chosen mode, 0 for Cancel.
    virtual int ArrangeSystems(ArrangeChoices& /*choices*/) { return 0; }
    // Titles of the score header.
    virtual bool Titles(TitlesChoices& /*choices*/) { return false; }
    // The Transpose sheet.
    virtual bool Transpose(TransposeChoices& /*choices*/) { return false; }
    // Bracketing Options on a copy of the part table; `breakBarlines` is
    // "Brea&k Barline by Brackets".
    virtual bool Bracketing(std::vector<std::uint8_t>& /*partTable*/, bool* /*breakBarlines*/) { return false; }
    // Drum Set: on OK its drum map is written to the "DrumSet" settings block.
    virtual bool DrumSet() { return false; }
};

HookSlot<ScoreToolDialogs>& ScoreToolDialogsSlot();
inline ScoreToolDialogs& ScoreToolDialog() { return *ScoreToolDialogsSlot().Get(); }

}  // namespace lyr
