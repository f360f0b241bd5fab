#pragma once
// The program's table of score-tool dialogs, the one the score document
// opens its tool dialogs through. Each dialog's calls are defined in the
// program file of that dialog; a call not overridden here keeps the table's
// default (cancelled, its command disabled through Has).

#include "document/ScoreToolDialogs.h"

namespace lyr {

class ProgramScoreTools final : public ScoreToolDialogs {
public:
    bool Has(Kind dialog) const override;
    // The guitar-chord library (app/GuitarChordLibraryCalls.cpp).
    int GuitarChordLibrary() override;
    void ResolveGuitarChord(std::span<std::uint8_t> record, int keyFlags) override;
    // Bracketing Options (app/BracketingCalls.cpp).
    bool Bracketing(std::vector<std::uint8_t>& partTable, std::span<std::uint8_t> instruments,
                    bool* breakBarlines) override;
    // Transposition (app/TransposeCalls.cpp): the Transpose sheet.
    bool Transpose(CEMFScore& score, TransposeChoices& choices) override;

    // The rhythm Error Check window (ErrorCheckCalls.cpp).
    void ErrorCheck(CEMFDoc& doc) override;

    // The option dialogs (app/ScoreOptionDialogCalls.cpp).
    bool DrumSet() override;
    bool AssociateImageFiles(std::vector<ImageAssociation>& list, int parts) override;
    int ArrangeSystems(ArrangeChoices& choices) override;
    bool AutoSaveOptions(AutoSaveChoices& choices) override;
    int PrintScope() override;
    PastePlace PastePart() override;

    // Page Setup and the New Score dialog (app/PageSetupCalls.cpp), Tempo (app/TempoCalls.cpp).
    bool PageSetup(CEMFScore& score, PageSetupChoices& choices) override;
    bool NewScore(NewScoreMode mode, const CEMFScore* score, NewScoreSettings& settings) override;
    bool Tempo(TempoChoices& choices) override;

    // Unify Score and the System Report (app/ReportDialogCalls.cpp).
    bool UnifyScore(UnifyChoices& choices) override;
    int SystemReport(SystemReportValues& values) override;

    // Titles, Go To and Starting Measure (app/TitlesGoToCalls.cpp).
    bool Titles(TitlesChoices& choices) override;
    bool GoTo(GoToChoices& choices) override;
    bool StartingMeasure(int& number) override;
};

// The Go To kind a status-bar pane asked for (0 score part, 1 page, 2
// measure), -1 for none; the request is cleared (app/TitlesGoToCalls.cpp).
int TakeGoToRequest();

ScoreToolDialogs& ProgramScoreToolDialogs();

}  // namespace lyr
