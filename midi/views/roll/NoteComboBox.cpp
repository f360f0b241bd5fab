/*
 * Fills a combo box with note names, highest note first, so that row and note convert by one
 * subtraction. The Fill methods differ only in how they find the naming row; each ends in
 * FillNames, which rebuilds the list. The stored document is preferred, and the current one stands
 * in when none is stored.
 */
#include "midi/views/roll/NoteComboBox.h"

#include <stdexcept>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/KeyBoardKey.h"
#include "midi/sequencer/items/MidiView.h"

namespace lyr {

bool CMidNoteComboBox::Create(const RECT& rect, CWnd* parent, CMidiEvent* event, int field, MidiView* owner,
                              int track) {
    if (!CMidFieldComboBox::Create(rect, parent, event, field, owner, track)) return false;
    FillFromOwner(nullptr, nullptr);
    return true;
}

// Row 0 is note 107, so note 60 is row 47 and note 12 is row 95, the last. GetNote does the same
// subtraction backwards.
void CMidNoteComboBox::SetNote(int note) { SelectRow(kHighestNote - note); }

std::uint8_t CMidNoteComboBox::GetNote() const { return static_cast<std::uint8_t>(kHighestNote - currentIndex()); }

void CMidNoteComboBox::FillNames(int namingRow) {
    QStringList names;
    for (int note = kHighestNote; note >= kLowestNote; --note)
        names << QString::fromStdString(CKeyBoardKey(note).GetNameText(namingRow));
    // The old rows go first, since a refill replaces the list; the order of notes stays the same
    // under every naming.
    clear();
    AddItems(names);
}

void CMidNoteComboBox::FillForChannel(int channelKey) {
    const CMidDoc* document = m_document ? m_document : CMidDoc::GetCurrent();
    const int row = document ? document->GetChannelNameSystem(static_cast<std::uint16_t>(channelKey)) : 0;
    FillNames(row < 0 ? 0 : row);
}

void CMidNoteComboBox::FillFromOwner(MidiView* owner, CMidiEvent* event) {
    if (!owner) owner = ColumnEditor::view;
    if (!event) event = object;
    int trackNumber = 0;
    int channel = 0;
    if (event) {
        // An event decides over the owner, because in an all-tracks view each event can have its
        // own track and channel.
        trackNumber = event->m_byTrack;
        channel = event->GetChannel();
    } else if (owner) {
        trackNumber = owner->m_track;
        // The slot is 1 to 16; an all-tracks view has none.
        channel = owner->m_allTracks ? 255 : owner->m_channelSlot - 1;
    }
    if (trackNumber == MidiView::kNoTrack) trackNumber = 0;
    // Catches the 255 of an all-tracks owner and the -1 that slot 0 gives; both are named as
    // channel 0.
    if (channel > 15 || channel < 0) channel = 0;
    FillForTrackChannel(trackNumber, channel);
}

void CMidNoteComboBox::FillForTrackChannel(int track, int channel) { FillNames(NamingRow(track, channel)); }

int CMidNoteComboBox::NamingRow(int track, int channel) const {
    return TrackKeyNamingRow(m_document ? m_document : CMidDoc::GetCurrent(), track, channel);
}

int TrackKeyNamingRow(const CMidDoc* document, int track, int channel) {
    const CMidiTrack* songTrack = document ? document->m_Song.GetTrack(track) : nullptr;
    // The range check comes before the cast to an unsigned byte, which would turn -1 into 255.
    if (!songTrack || channel < 0 || channel > 15) return 0;
    try {
        const int row = songTrack->GetNameTable(static_cast<std::uint8_t>(channel));
        return row < 0 ? 0 : row;
    } catch (const std::invalid_argument&) {
        return 0;  // a route to no instrument set names as the first system
    }
}

}  // namespace lyr
