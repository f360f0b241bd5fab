/*
 * Builds the document templates that pair a new CMidDoc with a frame and a view of one MIDI kind.
 * The frame and view makers capture the kind and ask the seams only when they run, so seams
 * installed after a template was made are still used. A kind without a frame of its own gets a
 * plain MDI child frame.
 */
#include "midi/document/MidiDocTemplates.h"

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocumentSeams.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"

namespace lyr {
namespace {

class MidiDocTemplate : public CDocTemplate {
public:
    MidiDocTemplate(UINT id, std::string docString, MidiViewKind kind)
        : CDocTemplate(
              id, std::move(docString), [] { return new CMidDoc; }, [kind]() -> CFrameWnd* {
                  CFrameWnd* frame = MidiDocumentCalls().CreateFrame(static_cast<int>(kind));
                  return frame != nullptr ? frame : new CMDIChildWnd;
              },
              [kind] { return MidiDocumentCalls().CreateView(static_cast<int>(kind)); }) {}

    Confidence MatchDocType(const std::string& path, CDocument*& rpDocMatch) const override {
        // Cleared first, because the early return below leaves before the base class can set it.
        rpDocMatch = nullptr;
        if (!MidiDocumentCalls().HasViews()) return noAttempt;
        return CDocTemplate::MatchDocType(path, rpDocMatch);
    }
};

}  // namespace

std::unique_ptr<CDocTemplate> MakeMidiDocTemplate(MidiViewKind kind) {
    switch (kind) {
        case MidiViewKind::Overview:
            return std::make_unique<MidiDocTemplate>(
                20753, "\nMIDI\nMIDI\nMIDI Files (*.mid;*.rmi)\n.mid;*.rmi\nMidi.Document\nMIDI Document", kind);
        case MidiViewKind::PianoRoll: return std::make_unique<MidiDocTemplate>(20483, "\nMIDI\nMIDI", kind);
        case MidiViewKind::EventList: return std::make_unique<MidiDocTemplate>(20752, "\nMIDI\nMIDI", kind);
        case MidiViewKind::Karaoke: return std::make_unique<MidiDocTemplate>(266, "\nKaraoke\nKaraoke", kind);
    }
    // Reached only by a value outside the enumeration.
    return nullptr;
}

}  // namespace lyr
