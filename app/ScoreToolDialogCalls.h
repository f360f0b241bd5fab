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
