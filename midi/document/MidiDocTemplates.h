#pragma once
// The four document kinds of the MIDI document, in the order of their
// template masks: overview (mask 2, resource 20753), piano roll (4, 20483),
// event list (8, 20752) and karaoke (16, 266). Each makes a `CMidDoc` in an
// MDI child frame with the view the MIDI views make of its kind
// (MidiDocumentSeams::CreateView). The overview's kind opens ".mid" and
// ".rmi" files; while no MIDI view is built no kind takes a file.

#include <memory>

namespace lyr {

class CDocTemplate;

// The view kinds of the MIDI templates.
enum class MidiViewKind { PianoRoll = 1, EventList = 2, Overview = 3, Karaoke = 4 };

std::unique_ptr<CDocTemplate> MakeMidiDocTemplate(MidiViewKind kind);

}  // namespace lyr
