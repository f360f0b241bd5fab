// Copy and paste of the MIDI document through the clipboard's "MIDI_EDIT"
// format: the song makes and reads the block, the document moves it.

#include <optional>
#include <utility>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/sequencer/MidiClipboard.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/View.h"

namespace lyr {

// Moves the song's selection to and from the clipboard as one block of bytes. Copying counts as
// done only when the writer commits; pasting parses the block into a MidiClip before the song is
// touched. The format is registered on the first call and kept, so writing, testing and reading
// use the same number.
UINT CMidDoc::MidiEditFormat() {
    static const UINT format = RegisterClipboardFormat("MIDI_EDIT");
    return format;
}

bool CMidDoc::ClipboardHasMidi() { return IsClipboardFormatAvailable(MidiEditFormat()); }

int CMidDoc::CopySelectionToClipboard(std::int32_t anchor) {
    MakeCurrent();
    const std::vector<std::uint8_t> block = m_Song.CopySelection(anchor);
    // An empty block returns before the writer exists, so the clipboard keeps its contents.
    if (block.empty()) return 0;
    ClipboardWriter writer;
    if (!writer.SetData(MidiEditFormat(), block)) return 0;
    return writer.Commit() ? 1 : 0;
}

bool CMidDoc::ReadClipboardClip(std::vector<std::uint8_t>& bytes, MidiClip& clip) {
    std::optional<std::vector<std::uint8_t>> data = GetClipboardData(MidiEditFormat());
    // Missing data fails silently; data that cannot be parsed is reported to the user.
    if (!data || data->empty()) return false;
    bytes = std::move(*data);
    // Parsed from the caller's buffer, not from a local one, so the bytes live on beside the clip.
    std::optional<MidiClip> read = ReadMidiClip(bytes);
    if (!read) {
        ShowErrorMessage("The MIDI events on the clipboard cannot be pasted: they were copied by another "
                         "program or another version of this one, or they are damaged.");
        return false;
    }
    clip = std::move(*read);
    return true;
}

int CMidDoc::PasteFromClipboard(int target, std::int32_t tick, int offset) {
    MakeCurrent();
    std::vector<std::uint8_t> bytes;
    MidiClip clip;
    if (!ReadClipboardClip(bytes, clip)) return 0;
    return m_Song.PasteClip(clip, target, tick, offset);
}

void CMidDoc::OnEditPaste() { PasteFromClipboard(ActiveViewTrack(), kNoTime, 0); }

int CMidDoc::ActiveViewTrack() const {
    CView* view = GetActiveMidiView();
    // An active view of another document counts as no track.
    return view && view->GetDocument() == this ? MidiDocumentCalls().TrackViewTrack(*view) : CMidiSong::kNoTrack;
}

}  // namespace lyr
