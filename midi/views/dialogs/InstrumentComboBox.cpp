/*
 * Fills a combo box with 128 program names, chosen by the track and channel of an event or of a
 * stored track, and makes such boxes for score windows. Create builds the base control and then
 * calls Fill, which can be called again later to rename the rows for another track or event.
 */
#include "midi/views/dialogs/InstrumentComboBox.h"

#include <QStringList>

#include <string>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/InstrumentNames.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {
namespace {

constexpr int kProgramNameCapacity = 41;  // at most 40 characters
constexpr int kNoTrackIndex = 127;

}  // namespace

bool CInstrumentComboBox::Create(const RECT& rect, CWnd* parent, CMidiEvent* event, int field, MidiView* owner,
                                 int track) {
    if (!CMidFieldComboBox::Create(rect, parent, event, field, owner, track)) return false;
    Fill();
    return true;
}

void CInstrumentComboBox::Fill(int track, CMidiEvent* event) {
    // Arguments left at their defaults keep the stored values. A stored event takes precedence
    // over the stored track below, even when only a track is passed.
    if (event) ColumnEditor::object = event;
    if (track >= 0 && track < kNoTrackIndex) ColumnEditor::track = track;
    const CMidDoc* document = m_document ? m_document : CMidDoc::GetCurrent();
    const CMidiSong* song = document ? &document->m_Song : nullptr;
    int index = 0;
    int channel = 255;
    if (ColumnEditor::object) {
        index = ColumnEditor::object->GetTrack();
        if (index == kNoTrackIndex) index = 0;
        channel = ColumnEditor::object->GetChannel();
    } else if (song && ColumnEditor::track >= 0 && ColumnEditor::track < kNoTrackIndex &&
               song->GetTrack(ColumnEditor::track)) {
        index = ColumnEditor::track;
        channel = song->GetTrack(index)->GetFirstChannel() - 1;
    }
    // Catches the initial 255, left when neither event nor track was found, and a first channel of
    // 0, which became -1 above. Both fall back to channel 0.
    if (channel < 0 || channel > 15) channel = 0;
    m_channel = channel;

    const CMidiTrack* named = song ? song->GetTrack(index) : nullptr;
    QStringList names;
    std::string text;
    for (int program = 0; program < kPrograms; ++program) {
        if (named) {
            named->GetProgramName(text, kProgramNameCapacity, static_cast<std::uint8_t>(channel), program);
        } else {
            GetInstrumentNameText(program, text, kProgramNameCapacity, kGeneralMidiSystem);
        }
        names << QString::fromStdString(text);
    }
    // clear() drops the selection, so the row is remembered and chosen again; rows are program
    // numbers, so it still means the same program.
    const int selected = currentIndex();
    clear();
    AddItems(names);
    SelectRow(selected);
}

CWnd* InstrumentComboBoxes::Make(LinkedMidiDoc& doc, CWnd& parent) {
    CMidDoc* document = CMidDoc::FromLinked(&doc);
    if (!document) return nullptr;
    CMidDoc* current = CMidDoc::GetCurrent();
    // Fill falls back to the current document when the box has none of its own, so this document
    // is made current while the box is created. The previous one is restored before the result is
    // tested, which covers the failure path too.
    document->MakeCurrent();
    auto* combo = new CInstrumentComboBox;
    // The parent's widget owns it; its size is the caller's to set.
    const bool made = combo->Create(RECT{0, 0, 160, 24}, &parent, nullptr, 0, nullptr, 0);
    if (current && current != document) current->MakeCurrent();
    if (!made) {
        delete combo;
        return nullptr;
    }
    combo->setFont(parent.GetWidget()->font());
    return combo;
}

InstrumentComboBoxes& ProgramInstrumentCombos() {
    static InstrumentComboBoxes combos;
    return combos;
}

}  // namespace lyr
