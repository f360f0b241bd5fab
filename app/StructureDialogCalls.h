#pragma once
// The program's table of structure dialogs and passes, the one the score
// document runs them through. Each call is defined in the program file of
// its dialog or pass; a call not overridden here keeps the table's default
// (cancelled, its command disabled through Has; a pass does nothing).

#include "document/StructureDialogs.h"

namespace lyr {

class ProgramStructureTools final : public StructureDialogs {
public:
    bool Has(Kind dialog) const override;

    // The staff passes and Join Voices (StaffPassCalls.cpp).
    void RunPass(CEMFDoc& doc, StructurePass pass) override;
    bool JoinVoices(int& distance) override;
    void RunJoinVoices(CEMFScore& score, int distance, int flag, int spacing) override;

    // The new score of Score Structure, filled by the active builder (StructureBuildCalls.cpp).
    bool BuildNewScore(CEMFDoc& doc) override;

    // The Score Structure dialog and the new scores built from it (ScoreStructureCalls.cpp).
    bool ScoreStructure(CEMFDoc& doc) override;

    // Instrument and Stave Templates (TemplateDialogCalls.cpp).
    bool InstrumentTemplates(CEMFDoc& doc, std::vector<std::uint8_t>& instruments, int preselect) override;
    bool StaveTemplates(std::vector<std::uint8_t>& staffTypes) override;

    // Re-link Parts (RelinkPartsCalls.cpp).
    bool RelinkParts(CEMFDoc& doc, CEMFScore& score, RelinkPartsTables& tables) override;

    // The System Manager (SystemManagerCalls.cpp).
    int SystemManager(CEMFDoc& doc, SystemManagerChoices& choices) override;
};

StructureDialogs& ProgramStructureDialogs();

}  // namespace lyr
