#pragma once
// The open score documents as the Score Structure arranger sees them: each
// document its title, score, work-copy step and MIDI rendering; File New
// with the application's bit for a score built by the active builder.

#include <map>
#include <memory>

#include "structure/arranger/StructureDocuments.h"

namespace lyr {

class CEMFDoc;

class ScoreDocumentLink final : public StructureDocument {
public:
    explicit ScoreDocumentLink(CEMFDoc& doc) : m_doc(doc) {}
    std::string Title() const override;
    void SetTitle(const std::string& title) override;
    CEMFScore* Score() override;
    bool WorkCopyStep() override;
    void RenderMidi(int progressText) override;

private:
    CEMFDoc& m_doc;
};

class ProgramScoreDocuments final : public StructureDocuments {
public:
    // The same link for a document every time it is asked, so that a plan
    // can tell whether its sources are still open.
    std::vector<StructureDocument*> OpenScores() override;
    bool NewScore() override;
    bool TitleTaken(const std::string& title) override;

private:
    std::map<CEMFDoc*, std::unique_ptr<ScoreDocumentLink>> m_links;
};

}  // namespace lyr
