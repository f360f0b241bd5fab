// What the MIDI document writes back into its linked score: a track's
// settings into its voice, the device bytes and channel selection, a graded
// note's velocity, a track's name and the tempo; and what it reads there.

#include <algorithm>
#include <string>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDeviceTables.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/document/ScoreLinkStore.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/ScoreAnchor.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/parts/PartNames.h"
#include "store/parts/PortBytes.h"
#include "store/parts/SoloMute.h"
#include "store/parts/VoiceChannels.h"
#include "store/parts/VoiceQueries.h"
#include "store/parts/VoiceSetters.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

// Moves settings between the MIDI document and the score it is linked to, working on the score's
// block data in m_pScoreData. Track and note writes first seek the scratch cursor row to the
// linked part, because the calls that follow work through that row. Renaming a part and setting
// the tempo go through the document seams to the open score document instead. Where the score is
// marked modified here, a setter has returned 1 or a comparison has found a difference first.
int CMidDoc::ApplyTrackSettingsToScore(const TrackScoreSettings& r) {
    if (!m_bLinked || r.scorePart < 0 || r.scorePart > 254 || r.part < 0 || r.part > 254) return 0;
    if (!SeekLinkedScorePart(m_pScoreData, r.scorePart)) return 0;
    const ScoreData data = m_pScoreData;
    constexpr int row = kScratchRow;
    bool changed = false;
    bool channelChanged = false;
    // Only a result of 1 counts as a change, and a later setter that returns something else does
    // not erase an earlier change.
    auto wrote = [&changed](int result) { changed = result == 1 || changed; };

    if (r.name) wrote(EmfSetPartName(data, row, r.part, r.name, nullptr));
    // A negative port or channel keeps the stored one: with port 2 and channel 5 stored, a request
    // for port -1 and channel 9 writes 2 and 9.
    if (r.port >= 0 || r.channel >= 0) {
        int port = 0;
        int channel = 0;
        EmfGetVoiceChannel(data, row, r.part, r.voice, &port, &channel);
        // A stored 255 is compared as 0, so a voice holding 255 for both that is asked for port 0
        // and channel 0 is not written.
        if (port == 255) port = 0;
        if (channel == 255) channel = 0;
        const int newPort = r.port >= 0 ? r.port : port;
        const int newChannel = r.channel >= 0 ? r.channel : channel;
        if ((newPort != port || newChannel != channel) &&
            EmfSetVoiceChannel(data, row, r.part, r.voice, newPort, newChannel, 0) == 1) {
            changed = channelChanged = true;
        }
    }
    // From here on 255 means "leave as it is", except for pan and transposition, which use 127 for
    // that.
    if (r.program != 255) wrote(EmfSetVoiceMidiKey(data, row, r.part, r.voice, r.program));
    if (r.mute != 255) wrote(EmfSetVoiceMidiValue(data, row, r.part, r.voice, r.mute != 0));
    if (r.selectedChannel != 255) wrote(EmfMarkVoiceChannel(data, row, r.part, r.voice, r.selectedChannel != 0));
    if (r.volume != 255) wrote(EmfSetVoiceMidiByte6(data, row, r.part, r.voice, r.volume));
    if (r.pan != 127) wrote(EmfSetVoiceMidiByte7(data, row, r.part, r.voice, r.pan));
    if (r.transposition != 127) wrote(EmfSetVoiceMidiByte9(data, row, r.part, r.voice, r.transposition));
    // Whether the voice plays is no change of its settings.
    if (r.active != 255) EmfSetVoiceMidiFlag(data, row, r.part, r.voice, r.active != 0);

    if (r.markScoreModified && changed) {
        if (CDocument* score = FindScoreDoc()) score->SetModifiedFlag(true);
    }
    if (channelChanged) ConsoleUpdateRows(4095, 2, 14);
    // The result reports a new port or channel only; a changed volume or name alone still returns
    // 0.
    return channelChanged ? 1 : 0;
}

int CMidDoc::SyncDevicesToScore() {
    if (!m_bLinked || !m_pScoreData) return 0;
    bool changed = false;
    const std::uint32_t mask = OutputDeviceMask();
    const MidiDeviceTables& tables = GetMidiDeviceTables();
    // The highest enabled slot gives the byte. It is compared once, so that
    // two slots with different bytes do not mark the score changed on
    // every call.
    for (std::size_t slot = tables.outputSettings.size(); slot-- > 0;) {
        // The slot bound is tested before the shift, which keeps the shift count below
        // kMaxDevices. With four slots and a mask of 5, slot 3 is skipped and slot 2 decides.
        if (slot >= MidiDeviceTables::kMaxDevices || (mask >> slot & 1u) == 0) continue;
        const auto& bytes = tables.outputSettings[slot].m_deviceBytes;
        // The larger of the slot's two bytes stands for both: 3 and 7 give 7.
        const std::uint8_t value = std::max(bytes[0], bytes[1]);
        if (EmfGetDeviceByte(m_pScoreData, 0) != value) {
            EmfSetDeviceByte(m_pScoreData, 0, value);
            changed = true;
        }
        break;
    }
    if (EmfGetChannelSelection(m_pScoreData) != m_nScoreChannelSel) {
        EmfSetChannelSelection(m_pScoreData, m_nScoreChannelSel);
        changed = true;
    }
    if (!changed) return 0;
    if (CDocument* score = FindScoreDoc()) score->SetModifiedFlag(true);
    return 1;
}

// Finds the note's record through the page, system and staff of its anchor, then overwrites the
// velocity in place. An event whose parent is no score anchor is ignored.
void CMidDoc::WriteNoteVelocityToScore(const CMidiEvent& event) {
    const CScoreAnchor* anchor = AsScoreAnchor(event.m_pParent);
    if (!m_bLinked || !m_pScoreData || !anchor) return;
    int scorePart = 0;
    StaffVoiceFromTrack(event.GetTrackIndex(), &scorePart, nullptr);
    SavedCursor saved{};
    // The seeks below move the scratch row, so its position is saved here and put back at the end,
    // also when a seek fails.
    EmfSaveCursor(m_pScoreData, kScratchRow, saved);
    if (SeekLinkedScorePart(m_pScoreData, scorePart) && EmfSeekPage(m_pScoreData, kScratchRow, anchor->GetAnchorPage()) &&
        EmfSeekSystem(m_pScoreData, kScratchRow, anchor->GetAnchorSystem()) &&
        EmfSeekStaff(m_pScoreData, kScratchRow, anchor->GetAnchorStaff())) {
        const int offset = event.GetAbsScoreOffset();
        const StaffStreamView view = EmfStaffStreamView(m_pScoreData, kScratchRow);
        std::uint8_t* records = EmfStaffRecords(m_pScoreData, kScratchRow);
        // The event's offset is used only if a note record starts there, is longer than 13 bytes
        // and ends within the used stream. At offset 40 with length 16, Used() must be at least
        // 56.
        if (records && view.TagAt(offset) == tag::kNote && view.LengthAt(offset) > 13 &&
            offset + view.LengthAt(offset) <= view.Used()) {
            const auto record = std::span<std::uint8_t>(records + offset, static_cast<std::size_t>(view.LengthAt(offset)));
            SetField(record, rec::note::kVelocity, event.GetVelocity());
        }
    }
    EmfRestoreCursor(m_pScoreData, kScratchRow, saved);
}

void CMidDoc::TrackNameToScore(int track) {
    const CMidiTrack* found = m_Song.GetTrack(track);
    CDocument* score = m_bLinked ? FindScoreDoc() : nullptr;
    if (!found || !score) return;
    std::string name;
    // A track that yields no name text leaves the part's name in the score alone.
    if (found->FormatTrackName(name, 256, CMidiTrack::kLabelName) == 0) return;
    int scorePart = 0;
    int part = 0;
    StaffVoiceFromTrack(track, &scorePart, &part);
    MidiDocumentCalls().RenameScorePart(*score, scorePart, part, name);
}

void CMidDoc::SetScoreTempo(int value) {
    CDocument* score = FindScoreDoc();
    if (!score || !m_pScoreData) return;
    const int current = fld::I16(m_pScoreData.Bytes(), layout::data::kTempo);
    const int magnitude = value < 0 ? -value : value;
    // The stored tempo's sign survives and only its size is replaced: with -120 stored, a value of
    // 90 or -90 becomes -90. GetScoreTempo drops the sign again.
    MidiDocumentCalls().SetScoreTempo(*score, current < 0 ? -magnitude : magnitude);
}

int CMidDoc::GetScoreTempo() const {
    if (!m_bLinked || !m_pScoreData) return 0;
    const int value = fld::I16(m_pScoreData.Bytes(), layout::data::kTempo);
    return value < 0 ? -value : value;
}

// Returns 0 for an index outside the table's own count, which a caller cannot tell from an entry
// that holds 0.
int CMidDoc::ScoreInstrumentByte(int index) const {
    if (!m_bLinked || !m_pScoreData) return 0;
    const auto table = EmfInstrumentTable(m_pScoreData);
    if (index < 0 || index >= fld::U16(table, layout::instruments::kCount)) return 0;
    return fld::U8(table, layout::instruments::Entry(index));
}

}  // namespace lyr
