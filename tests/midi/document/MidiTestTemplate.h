#pragma once
// The MIDI document template of the document tests: a CMidDoc in a test
// child frame with a logging test view.

#include <memory>

#include "midi/document/MidDoc.h"
#include "tests/platform/ui/UiTestKinds.h"

namespace lyr::test {

inline CDocTemplate* AddMidiTestTemplate(CWinApp& app, EventLog& log) {
    auto pTemplate = std::make_unique<CDocTemplate>(
        130, "\nMIDI\nMIDI\nMIDI Files (*.mid)\n.mid;*.rmi\nMidi.Document\nMIDI Document",
        [] { return new CMidDoc; }, [] { return new TestChildFrame; }, [&log] { return new TestView(log); });
    return app.AddDocTemplate(std::move(pTemplate));
}

}  // namespace lyr::test
