// What an edit typed into the event list leaves in the saved file, in the
// program (offscreen): a song opened through File > Open, one field of a
// note or a text changed in place (velocity, key, text, time, duration,
// channel) and Enter, File > Save As "MIDI Format 1". The saved file holds
// exactly that change: its bytes are the original's with the field changed,
// and our reader and python3-mido read it as that file.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "app/MainFrame.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/views/dialogs/NewViewDlg.h"
#include "midi/views/eventlist/ElstView.h"
#include "midi/views/eventlist/MidListBox.h"
#include "midi/views/roll/MidView.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/midi/sequencer/MidoReading.h"
#include "tests/midi/sequencer/SmfBytes.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

constexpr int kSaveAsFormat1 = 2;

// The melody's track as a sequencer writes it (running status throughout):
// a text, C4 ended by a note-on of velocity 0, D4 by a note-off of release
// velocity 64, E4 by a note-on of velocity 0; a quarter note each at 96
// ticks a quarter. The fields an edit may change are arguments.
struct Melody {
    std::string text = "verse";
    std::uint8_t c4Key = 0x3C;
    std::uint8_t c4Velocity = 0x50;
    std::uint8_t d4Velocity = 0x50;
    std::uint8_t e4Delay = 0;  // after D4's end

    Bytes TextRecord() const {
        Bytes record = {0x00, 0xFF, 0x01, static_cast<std::uint8_t>(text.size())};
        record.insert(record.end(), text.begin(), text.end());
        return record;
    }
    operator Bytes() const {
        return Join({TextRecord(),
                     {0x00, 0x90, c4Key, c4Velocity, 0x60, c4Key, 0x00,          // C4 0-96
                      0x00, 0x3E, d4Velocity, 0x60, 0x80, 0x3E, 0x40,            // D4 96-192
                      e4Delay, 0x90, 0x40, 0x50, 0x60, 0x40, 0x00,               // E4 192-288
                      0x00, 0xFF, 0x2F, 0x00}});
    }
};

Bytes MelodySong(const Bytes& melody) { return Join({Header(1, 2, 96), ConductorTrack(), Track(melody)}); }

Bytes SavedBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What our reader makes of a song: every event of every track as (track,
// tick, status, data 1, data 2) of the message it sends, and a meta event's
// data.
using Reading = std::vector<std::tuple<int, std::int32_t, int, int, int, std::string>>;
Reading OurReading(const CMidDoc& doc) {
    Reading events;
    for (int number = 0; number < CMidiSong::kNoTrack; ++number) {
        const CMidiTrack* track = doc.m_Song.GetTrack(number);
        if (!track) continue;
        MidiNode pos = track->m_objects.Head();
        while (const CMidiEvent* event = track->StepEvent(pos, true)) {
            const std::uint32_t message = event->GetMessage(0);
            const auto* meta = dynamic_cast<const CMetaEvent*>(event);
            events.emplace_back(number, event->GetAbsTime(), message & 0xFF, message >> 8 & 0xFF, message >> 16 & 0xFF,
                                meta ? meta->Text() : std::string());
        }
    }
    return events;
}

// File > Open of the file, read, and closed again.
Reading OpenedReading(CMainFrame& frame, const std::string& path) {
    CMidDoc* doc = OpenSongFromFileMenu(frame, path);
    if (!doc) return {};
    Reading events = OurReading(*doc);
    AfxGetApp()->CloseAllDocuments(false);
    QCoreApplication::processEvents();
    return events;
}

// Window > Event List of the piano roll's track, through the New View dialog.
CMidListBox* OpenEventList(CMainFrame& frame, CMidDoc& doc, int track) {
    QtTestApp::WhenModalShown([](QWidget& modal) {
        if (auto* dialog = dynamic_cast<CNewViewDlg*>(&modal)) return dialog->accept();
        modal.close();
    });
    FindMenuAction(frame.menuBar(), kWindowPianoRollCommand + 1)->trigger();
    AfxGetApp()->RunIdle();
    auto* list = dynamic_cast<CElstView*>(doc.FindView(2, track));
    return list ? &list->List() : nullptr;
}

// The row of the note-on of a key; for key -1 the text event's.
int EventRow(const CMidListBox& rows, int key) {
    for (int row = 0; row < rows.RowCount(); ++row) {
        const CMidiEvent* event = rows.EventAt(row);
        if (key < 0 ? event->IsMetaType(1) : event->IsNoteOn() && event->GetPitch() == key) return row;
    }
    return -1;
}

// A click on the row opens its editors; the field's editor takes the typed
// text or the chosen item, and Enter ends the edit.
bool EditField(CMidListBox& rows, int row, int column, const std::string& text, int item, std::string& shown) {
    const QRect cell = rows.visualRect(rows.model()->index(row, 0));
    QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 4, cell.center().y()));
    if (!QTest::qWaitFor([&] { return rows.Editor(column) != nullptr; })) return false;
    QWidget* editor = dynamic_cast<QWidget*>(rows.Editor(column));
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // The text typed over the end of the field's text (all of it for a
        // text as long or longer); the field takes only what it can read as
        // it is typed.
        edit->setFocus();
        const int at = std::max(0, static_cast<int>(edit->text().size()) - static_cast<int>(text.size()));
        edit->setSelection(at, static_cast<int>(edit->text().size()) - at);
        QTest::keyClicks(edit, QString::fromStdString(text));
        shown = edit->text().toStdString();
        QTest::keyClick(edit, Qt::Key_Return);
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // The arrow keys step to the item; each step is chosen at once.
        combo->setFocus();
        const int steps = item - combo->currentIndex();
        for (int i = 0; i < std::abs(steps); ++i) QTest::keyClick(combo, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        return steps != 0;
    }
    return false;
}

struct FieldEdit {
    const char* what;
    int key;     // the note edited; -1 the text
    int column;  // 1 channel, 2 time, 3 duration, 4 key, 5 velocity or text
    std::string text;
    int item;  // the combo box item chosen
    Bytes expected;  // the melody's track as it must be saved
};

TEST(EventListSaveUserTest, AnEditedFieldIsTheOnlyChangeInTheSavedFile) {
    ScopedXdgFolders folders;
    const std::string original = folders.TempFolder() + "/melody.mid";
    WriteSongFile(original, MelodySong(Melody{}));
    const std::vector<FieldEdit> cases = {
        {"velocity of a note ended by a note-on of velocity 0", 0x3C, 5, "100", -1, Melody{.c4Velocity = 100}},
        {"velocity of a note ended by a note-off", 0x3E, 5, "100", -1, Melody{.d4Velocity = 100}},
        // The key's combo box lists the keys from 107 down.
        {"key", 0x3C, 4, "", 107 - 0x3D, Melody{.c4Key = 0x3D}},
        {"text", -1, 5, "chorus", -1, Melody{.text = "chorus"}},
        // Measure, beat (both from 1) and tick, "1:3:000" made "1:3:048" by
        // typing over its ticks: E4 from 192 to 240.
        {"time", 0x40, 2, "048", -1, Melody{.e4Delay = 0x30}},
        // A duration counts both from 0: "0:1:000" made "0:1:048", C4 ends
        // after D4 starts.
        {"duration",
         0x3C,
         3,
         "048",
         -1,
         Join({Melody{}.TextRecord(), {0x00, 0x90, 0x3C, 0x50, 0x60, 0x3E, 0x50, 0x30, 0x3C, 0x00, 0x30, 0x80, 0x3E,
                                      0x40, 0x00, 0x90, 0x40, 0x50, 0x60, 0x40, 0x00, 0x00, 0xFF, 0x2F, 0x00}})},
        // The track's second channel, a free one: C4 plays on MIDI channel 2,
        // which takes the sound of the track's first channel along (its
        // program, 0, held and written at the start).
        {"channel",
         0x3C,
         1,
         "",
         1,
         Join({{0x00, 0xC1, 0x00},
               Melody{}.TextRecord(),
               {0x00, 0x91, 0x3C, 0x50, 0x60, 0x3C, 0x00, 0x00, 0x90, 0x3E, 0x50, 0x60, 0x80, 0x3E, 0x40, 0x00, 0x90, 0x40,
                0x50, 0x60, 0x40, 0x00, 0x00, 0xFF, 0x2F, 0x00}})},

    };
    const bool mido = MidoInstalled();
    if (!mido) std::printf("python3-mido is not installed: the files are compared through our reader only\n");

    for (const FieldEdit& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string saved = folders.TempFolder() + "/saved.mid";
        const std::string expected = folders.TempFolder() + "/expected.mid";
        WriteSongFile(expected, MelodySong(c.expected));
        ShownMessages messages;
        VirtualTimerModule timer;
        RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
            CMidDoc* doc = nullptr;
            CMidView* roll = OpenSongInPianoRoll(frame, original, doc);
            ASSERT_NE(roll, nullptr);
            CMidListBox* rows = OpenEventList(frame, *doc, roll->m_track);
            ASSERT_NE(rows, nullptr);
            const int row = EventRow(*rows, c.key);
            ASSERT_GE(row, 0);
            std::string shown = c.text;
            ASSERT_TRUE(EditField(*rows, row, c.column, c.text, c.item, shown));
            EXPECT_TRUE(shown.ends_with(c.text)) << shown;
            EXPECT_TRUE(doc->IsModified());
            {
                ScopedFileChooser chooser(
                    [&](const FileDialogRequest&) { return FileDialogAnswer{true, {saved}, kSaveAsFormat1}; });
                frame.CommandAction(ID_FILE_SAVE_AS)->trigger();
            }
            EXPECT_FALSE(doc->IsModified());
            AfxGetApp()->CloseAllDocuments(false);
            QCoreApplication::processEvents();
            const Reading read = OpenedReading(frame, saved);
            EXPECT_FALSE(read.empty());
            EXPECT_EQ(read, OpenedReading(frame, expected));
            EXPECT_NE(read, OpenedReading(frame, original)) << "the edit is in the file";
        });
        EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;

        EXPECT_EQ(Hex(SavedBytes(saved)), Hex(MelodySong(c.expected)));
        if (mido) {
            const MidoEvents read = MidoRead(saved);
            EXPECT_TRUE(read.read) << read.output;
            EXPECT_EQ(read.notes, MidoRead(expected).notes);
        }
    }
}

}  // namespace
}  // namespace lyr::test
