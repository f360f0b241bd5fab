#pragma once
// How the arranger reaches the open score documents without knowing the
// document class: a document is its title and score object, a new one is
// made through the program's File New (which calls back the active builder),
// and a built score takes a work-copy step before it is finished. The
// program implements it over its open score documents; tests give it
// scores in memory.

#include <string>
#include <vector>

namespace lyr {

class CEMFScore;

class StructureDocument {
public:
    virtual ~StructureDocument() = default;
    virtual std::string Title() const = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual CEMFScore* Score() = 0;
    // Begins and at once commits a work copy of the score; false when the
    // document still reports a work copy pending afterwards.
    virtual bool WorkCopyStep() = 0;
    // The built score is finished: its MIDI rendering is made again (a
    // progress text shown meanwhile) and its linked MIDI document marked modified.
    virtual void RenderMidi(int progressText) = 0;
};

class StructureDocuments {
public:
    virtual ~StructureDocuments() = default;
    // The open score documents in the order of the score template's list.
    virtual std::vector<StructureDocument*> OpenScores() = 0;
    // File New for a score built by the active builder; false when the new
    // document was dropped.
    virtual bool NewScore() = 0;
    // True when an open score document already has this title.
    virtual bool TitleTaken(const std::string& title) = 0;
};

}  // namespace lyr
