// Convert MIDI to VOV as the score document reaches it through score
// playback's link: the names of the MIDI file being converted, and the
// conversion itself around the driver: the MIDI document saved first, its
// song converted into the new score, what could not be converted offered
// as a drum pattern or reported, dropped notes reported once, and the MIDI
// document handed over to the new score (closed when it belongs to none).

#include "app/MidiViewSeams.h"
#include "app/ProgramMidiLink.h"
#include "document/EMFDoc.h"
#include "midi/document/MidDoc.h"
#include "midi/playback/convert/ConversionDriver.h"
#include "midi/playback/convert/TrackReading.h"
#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/link/MidiDocNames.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/ScoreMidiTracks.h"
#include "model/score/EditScore.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/WinApp.h"

namespace lyr {

namespace {

constexpr const char* kDrumPatternQuestion = "This appears to be a drum pattern.\nDo you want to add it to your drum library?";
constexpr const char* kNothingToConvert = "Nothing to convert. MIDI file is empty.";

// Nothing but drums: offered as a drum style; nothing at all: an error.
void ReportNothingConverted(CMidDoc& source) {
    if (source.HasDrumNotes()) {
        if (ShowMessage(Message{AfxGetAppName(), kDrumPatternQuestion, MsgIcon::Question, MsgButtons::YesNo}) ==
            MsgAnswer::Yes) {
            MidiDocumentCalls().RunDrumStyleDialog(source);
        }
        return;
    }
    ShowMessage(Message{std::string(kCaptionError), kNothingToConvert, MsgIcon::Stop, MsgButtons::Ok});
}

}  // namespace

MidiConversionNames ProgramMidiLink::ConversionNames() {
    MidiConversionNames names;
    GetScoreNamesFromMidi(names.path, names.title);
    return names;
}

bool ProgramMidiLink::CanConvertMidi() { return MidiLink_Current() != nullptr; }

bool ProgramMidiLink::ConvertMidiToScore(CEMFDoc* doc, ScoreData data) {
    LinkedMidiDoc* current = MidiLink_Current();
    CMidDoc* source = current ? CMidDoc::FromLinked(current) : nullptr;
    if (doc == nullptr || source == nullptr || doc->GetScore() == nullptr) return false;
    if (source->IsModified() && !source->SaveModified()) return false;
    CWaitCursor wait;
    const ScoreHeader header = doc->GetHeader();
    // The new score's own MIDI document, which the conversion renders into;
    // the song converted is the one the user sees.
    if (MidiLink_GetDoc(header, data) == nullptr) Create(doc, data);
    source->Linked().MakeCurrent();

    MidiConversionSource from;
    from.title = source->GetTitle();
    const std::uint16_t solo = source->GetSoloChannel();
    from.soloKey = solo == CMidDoc::kAllChannels ? -1 : solo;
    from.stopPlayer = [source] { source->Linked().StopPlayer(); };
    from.checkOverlaps = source->TimeBase()->keepLinkedNotes;
    const ConversionOutcome outcome = MidiToScore_Convert(*doc->GetScore(), from);

    source->Linked().MakeCurrent();
    if (outcome.result == ConversionResult::kNothingToConvert) ReportNothingConverted(*source);
    if (outcome.result != ConversionResult::kConverted) return false;
    if (const std::string dropped = DroppedNotesText(outcome); !dropped.empty()) {
        ShowMessage(Message{AfxGetAppName(), dropped, MsgIcon::Information, MsgButtons::Ok});
    }

    LinkedMidiDoc* linked = MidiLink_Find(header, data);
    if (linked != nullptr && linked != &source->Linked()) {
        // A MIDI file of its own gives way to the score's rendering of it.
        if (!source->IsLinkedToScore()) source->OnCloseDocument();
        CMidDoc* rendering = CMidDoc::FromLinked(linked);
        linked->MakeCurrent();
        rendering->ResetChannelSettings(true);
        rendering->SetModifiedFlag(false);
    }
    return true;
}

}  // namespace lyr
