#pragma once
// Score documents for the structure command tests: the recording stand-ins
// of the subsystems the commands call, and whole-score undo steps written
// as work copies, as the program has them.

#include "model/vov/ScoreTempFiles.h"
#include "tests/document/ScoreDocFixture.h"
#include "tests/document/StructureFakes.h"
#include "tests/document/StructureTestSupport.h"

namespace lyr::test {

class StructureFixture : public ScoreDocFixture {
protected:
    // A new score document, the renderer's record of its making forgotten.
    CEMFDoc& FreshDoc() {
        CEMFDoc& doc = NewScoreDoc();
        renderer.calls.clear();
        return doc;
    }

    ScopedHook<ScoreFileHooks> files{ScoreFileSlot(), &ScoreTempFileHooks()};
    RecordingStructureHooks hooks;
    RecordingRenderer renderer;
};

}  // namespace lyr::test
