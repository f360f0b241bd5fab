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
// that needs another dialog adds one call here, Cancel by default, and a
// Kind when the command is disabled without it.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "document/StructureChoices.h"
#include "platform/core/HookSlot.h"

namespace lyr {

class CEMFDoc;
class CEMFScore;

struct ImageAssociation;
struct NewScoreSettings;
enum class NewScoreMode;

// The automatic backup rule and where the copies go.
struct AutoSaveChoices {
    int rule = 2;  // 0 every so many minutes, 1 every so many changes, 2 whichever comes first, other never
    int minutes = 15;
    int changes = 75;
    std::filesystem::path folder;
};
// The rule in words, as the Auto Save command shows it.
std::string AutoSaveRuleText(const AutoSaveChoices& choices);

class CEMFDoc;

// The System Report's counts: the systems and pages, the most and the fewest staves in a
// system, how many systems have them and the page (from 1, across score
// parts) where each first occurs.
struct SystemReportValues {
    int systems = 0;  // the systems found
    int pages = 0;    // on so many pages, across score parts
    int mostStaves = 0;
    int mostSystems = 0;
    int mostPage = 0;
    int fewestStaves = 0;
    int fewestSystems = 0;
    int fewestPage = 0;
    bool dontShowAgain = false;  // out: "Do not show System Reports anymore"
};

// Buttons of the System Report.
inline constexpr int kReportCancel = 0;
inline constexpr int kReportSave = 1;         // "Open VOV file"
inline constexpr int kReportImageEditor = 3;  // "Open &Image Editor"
inline constexpr int kReportSystemManager = 4;  // "Open Super &System"

// The score view's Go To: where to go and what it shows, all counted from
// 1. The dialog chooses the kind (one for the whole program, kept between
// uses) and hands it back.
struct GoToChoices {
    int location = 1;  // out: 0 score part, 1 page, 2 measure
    int number = 1;
    bool openInNewView = false;
    int currentPart = 1, currentPage = 1, currentMeasure = 1;
    int partCount = 1, pageCount = 1, firstMeasure = 1, lastMeasure = 1;
    bool newViewAllowed = false;
};

class ScoreToolDialogs {
public:
    virtual ~ScoreToolDialogs() = default;

    // The dialogs and windows below that a command cannot do without. A
    // command whose dialog the installed table does not have is disabled
    // (update-UI) rather than doing nothing; an installer answers true for
    // each one it builds.
    enum class Kind {
        AutoSaveOptions,
        SystemReport,
        ErrorCheck,
        UnifyScore,
        PageSetup,
        Tempo,
        ArrangeSystems,
        Titles,
        Transpose,
        Bracketing,
        DrumSet,
        StartingMeasure,
        PastePart,
        AssociateImageFiles,
        GoTo,
    };
    virtual bool Has(Kind /*dialog*/) const { return false; }

    // The New Document dialog for a new score, or for a new score part of
    // `score` (none for a new score); `settings` come in as the defaults and
    // go out as what to build.
    virtual bool NewScore(NewScoreMode /*mode*/, const CEMFScore* /*score*/, NewScoreSettings& /*settings*/) {
        return true;
    }
    // Auto Save Options.
    virtual bool AutoSaveOptions(AutoSaveChoices& /*choices*/) { return false; }
    // The System Report; the button that closed it.
    virtual int SystemReport(SystemReportValues& /*values*/) { return kReportCancel; }
    // Edit > Error Check: the modeless rhythm Error Check window of the score
    // tools on the document's score, opened or, when open, activated.
    virtual void ErrorCheck(CEMFDoc& /*doc*/) {}
    // The chords of the guitar-chord library, loading it (its file, else the
    // built-in one) when it is empty.
    virtual int GuitarChordLibrary() { return 0; }
    // Derives a guitar chord record anew from the library, spelled with the
    // key signature's sharp (0x1) and flat (0x10) flags.
    virtual void ResolveGuitarChord(std::span<std::uint8_t> /*record*/, int /*keyFlags*/) {}
    // Unify Score.
    virtual bool UnifyScore(UnifyChoices& /*choices*/) { return false; }
    // Page Setup on a page of the score, whose pages it can step through
    // with the edit row.
    virtual bool PageSetup(CEMFScore& /*score*/, PageSetupChoices& /*choices*/) { return false; }
    // Tempo, on the score's tempo mark.
    virtual bool Tempo(TempoChoices& /*choices*/) { return false; }
    // Arrange Systems: the chosen mode, 0 for Cancel.
    virtual int ArrangeSystems(ArrangeChoices& /*choices*/) { return 0; }
    // Titles of the score header.
    virtual bool Titles(TitlesChoices& /*choices*/) { return false; }
    // The Transpose sheet over the score (its parts, the keys and clefs in
    // force, its last measure); on OK its options are stored.
    virtual bool Transpose(CEMFScore& /*score*/, TransposeChoices& /*choices*/) { return false; }
    // Bracketing Options on a copy of the part table, its rows named through
    // the score's instrument table (read only); `breakBarlines` is "Brea&k
    // Barline by Brackets".
    virtual bool Bracketing(std::vector<std::uint8_t>& /*partTable*/, std::span<std::uint8_t> /*instruments*/,
                            bool* /*breakBarlines*/) {
        return false;
    }
    // Drum Set: on OK its drum map is written to the "DrumSet" settings block.
    virtual bool DrumSet() { return false; }
    // Starting Measure: the number the first measure gets (-10000..10000).
    virtual bool StartingMeasure(int& /*number*/) { return false; }
    // Paste Part: where the pasted score part goes; Cancel by default.
    enum class PastePlace { kCancel, kAbove, kBelow };
    virtual PastePlace PastePart() { return PastePlace::kCancel; }
    // The score view's Print dialog for a score of several score parts:
    // 0 "Print Current Score Part", 1 "Print All Score Parts", -1 Cancel.
    virtual int PrintScope() { return -1; }
    // Associate Image Files on the list of every page's image (edited in
    // place) for a score of `parts` score parts.
    virtual bool AssociateImageFiles(std::vector<ImageAssociation>& /*list*/, int /*parts*/) { return false; }
    // Go To (dialog 158).
    virtual bool GoTo(GoToChoices& /*choices*/) { return false; }
};

HookSlot<ScoreToolDialogs>& ScoreToolDialogsSlot();
inline ScoreToolDialogs& ScoreToolDialog() { return *ScoreToolDialogsSlot().Get(); }
inline bool HasScoreToolDialog(ScoreToolDialogs::Kind dialog) { return ScoreToolDialog().Has(dialog); }

}  // namespace lyr
