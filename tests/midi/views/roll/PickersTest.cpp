// The program's in-place editors by column kind, and the meter, key and
// note pickers: their items and how a row stands for the stored value.

#include "midi/sequencer/items/KeyBoardKey.h"
#include "midi/views/controls/ChanComboBox.h"
#include "midi/views/dialogs/InstrumentComboBox.h"
#include "midi/views/fields/MidDenominatorComboBox.h"
#include "midi/views/fields/MidFieldEdit.h"
#include "midi/views/roll/FieldEditorFactory.h"
#include "midi/views/roll/MetaPickers.h"
#include "midi/views/roll/NoteComboBox.h"
#include "tests/midi/views/fields/EditorFixture.h"

namespace lyr::test {
namespace {

// Opens the in-place editors on events held in a document's tracks and checks which picker each
// event and column gets, the text or row it shows and, for the numerator, the value it writes
// back. The fixture's helpers put a meta event in the conductor track and open an editor on it
// through the program's own factory. The note picker is also created directly, without the
// factory, to check its rows and key names. A last test drives the channel picker that sits in the
// roll itself.
class PickersTest : public EditorFixture {
protected:
    // A meta event of the conductor track.
    CMidiEvent* AddMeta(std::uint8_t type, std::uint8_t first, std::uint8_t second) {
        // A time signature takes all four bytes, with the denominator as a power of two: 6 and 3
        // mean 6/8. A key signature takes only the first two, sharps and mode.
        const std::uint8_t bytes[] = {first, second, 24, 8};
        CMetaEvent meta(type, type == CMetaEvent::kTimeSignature ? 4 : 2, bytes);
        CMidiTrack& conductor = *doc->m_Song.GetTrack(0);
        // The local event ends with this function, so the pointer handed back is looked up in the
        // track.
        return conductor.EventAt(meta.AddToTrack(conductor, false, kEndNode));
    }
    std::unique_ptr<ColumnEditor> Open(CMidiEvent* event, int column) {
        // The factory is installed only while the editor is created; the editor returned outlives
        // it.
        ScopedColumnEditorFactory factory(&ProgramFieldEditors());
        return event->CreateColumnEditor(column, view, Cell(0), host, event);
    }
};

TEST_F(PickersTest, EachColumnGetsItsEditor) {
    CMidiEvent* meter = AddMeta(CMetaEvent::kTimeSignature, 6, 3);
    CMidiEvent* key = AddMeta(CMetaEvent::kKeySignature, 2, 1);
    struct Case {
        CMidiEvent* event;
        int column;
        bool (*is)(ColumnEditor*);
        std::string text;
    };
    // The column alone does not decide the editor: column 5 is a plain field on a note, but a
    // numerator or accidentals picker on a meta event.
    const Case cases[] = {
        {note, 5, [](ColumnEditor* e) { return dynamic_cast<CMidFieldEdit*>(e) != nullptr; }, "100"},
        {meter, 5, [](ColumnEditor* e) { return dynamic_cast<CMidNumeratorComboBox*>(e) != nullptr; }, "6"},
        {meter, 6, [](ColumnEditor* e) { return dynamic_cast<CMidDenominatorComboBox*>(e) != nullptr; }, "8"},
        {key, 5, [](ColumnEditor* e) { return dynamic_cast<CMidAccidentalsComboBox*>(e) != nullptr; }, "2 #"},
        {key, 6, [](ColumnEditor* e) { return dynamic_cast<CMidModeComboBox*>(e) != nullptr; }, "minor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<ColumnEditor> editor = Open(c.event, c.column);
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(c.is(editor.get()));
        EXPECT_EQ(editor->GetText(), c.text);
    }
    std::unique_ptr<ColumnEditor> channel = Open(note, 1);
    EXPECT_NE(dynamic_cast<CChanComboBox*>(channel.get()), nullptr);
    EXPECT_EQ(channel->GetSelectedRow(), 0);
    std::unique_ptr<ColumnEditor> pitch = Open(note, 4);
    // Asserted rather than expected, because the next line dereferences the same cast.
    ASSERT_NE(dynamic_cast<CMidNoteComboBox*>(pitch.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CMidNoteComboBox*>(pitch.get())->GetNote(), 60);
    // A program: the instrument picker, on the event's program.
    CMidiTrack& track = *doc->m_Song.GetTrack(1);
    // Status 192 is a program change on the first channel. Programs count from 0, so program 41 is
    // row 41 of 128.
    CMidiEvent* change = track.EventAt(track.InsertProgramChange(0, 192, 41));
    ASSERT_NE(change, nullptr);
    std::unique_ptr<ColumnEditor> program = Open(change, 5);
    auto* instruments = dynamic_cast<CInstrumentComboBox*>(program.get());
    ASSERT_NE(instruments, nullptr);
    EXPECT_EQ(instruments->count(), 128);
    EXPECT_EQ(program->GetSelectedRow(), 41);
}

TEST_F(PickersTest, TheSharpsRowShowsTheKey) {
    const struct {
        int sharps;
        const char* shown;
    } cases[] = {{0, "C"}, {-3, "3 b"}, {7, "7 #"}, {-7, "7 b"}, {1, "1 #"}};
    for (const auto& c : cases) {
        // A negative count is stored as a two's complement byte: -3 becomes 253, and the picker
        // must read it back as three flats.
        CMidiEvent* key = AddMeta(CMetaEvent::kKeySignature, static_cast<std::uint8_t>(c.sharps), 0);
        std::unique_ptr<ColumnEditor> editor = Open(key, 5);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GetText(), c.shown) << c.sharps;
        // Rows run from seven flats to seven sharps: -7 is row 0, 0 is row 7 and 7 is row 14.
        EXPECT_EQ(editor->GetSelectedRow(), c.sharps + 7);
    }
}

TEST_F(PickersTest, ANumeratorChoiceIsStoredAsOneMore) {
    CMidiEvent* meter = AddMeta(CMetaEvent::kTimeSignature, 3, 2);
    std::unique_ptr<ColumnEditor> editor = Open(meter, 5);
    auto* combo = dynamic_cast<CMidNumeratorComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 32);
    combo->setCurrentIndex(11);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // by hand. Row 11 then stores a numerator of 12.
    Q_EMIT combo->activated(11);
    EXPECT_EQ(meter->GetColumnValue(5), 12);
}

TEST_F(PickersTest, NoteRowsRunFrom107Down) {
    CMidNoteComboBox notes;
    ASSERT_TRUE(notes.Create(Cell(0), host, nullptr, 4, view, 1));
    EXPECT_EQ(notes.count(), 96);
    notes.SetNote(60);
    // Row 0 is key 107, so key 60 is at 107 - 60 = 47 and key 12 at 95, the last of the 96 rows.
    EXPECT_EQ(notes.currentIndex(), 47);
    EXPECT_EQ(notes.GetNote(), 60);
    notes.SetNote(12);
    EXPECT_EQ(notes.currentIndex(), 95);
}

TEST_F(PickersTest, AnAllTracksOwnerNamesTheNotesOfChannel0OfTrack0) {
    // Both are set before Create, so that the picker finds them when it fills its rows. Slot 10
    // and track 1 differ from the channel 0 and track 0 expected below, so names taken from the
    // wrong place can show up.
    view->m_allTracks = true;
    view->m_channelSlot = 10;
    CMidNoteComboBox notes;
    ASSERT_TRUE(notes.Create(Cell(0), host, nullptr, 4, view, 1));
    const int row = doc->m_Song.GetTrack(0)->GetNameTable(0);
    ASSERT_EQ(notes.count(), 96);
    EXPECT_EQ(notes.itemText(0).toStdString(), CKeyBoardKey(107).GetNameText(row));
    EXPECT_EQ(notes.itemText(95).toStdString(), CKeyBoardKey(12).GetNameText(row));
}

}  // namespace
}  // namespace lyr::test

namespace lyr::test {
namespace {

using CornerPickerTest = RollFixture;

TEST_F(CornerPickerTest, TheCornersChannelPickerSetsTheSlotAndFollowsTheTrack) {
    ASSERT_TRUE(OpenRoll());
    view->ShowTrack(1);
    CChanComboBox* combo = view->ChannelCombo();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetDlgCtrlID(), CChanComboBox::kBarId);
    EXPECT_EQ(combo->count(), 16);
    EXPECT_EQ(combo->GetSelectedRow(), view->GetChannelSlot());
    combo->setCurrentIndex(4);
    Q_EMIT combo->activated(4);
    // Slots count from 0 and channel numbers from 1: row 4 is channel 5.
    EXPECT_EQ(view->GetChannelNumber(), 5);
    view->SetTrackIndex(2);
    EXPECT_EQ(combo->track, 2);
}

}  // namespace
}  // namespace lyr::test
