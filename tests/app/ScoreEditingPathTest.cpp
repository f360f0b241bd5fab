// A user edits a new score in the running program: palette tools, clicks,
// keys, the rubber band and the clipboard, Undo and Redo, then Save, Close
// and Open; the score's MIDI rendering edited on its own and refreshed, and
// saved as a MIDI file with and without articulations, and shown in a
// piano roll. Synthetic Qt mouse and key events on the real windows.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QToolButton>

#include "app/Application.h"
#include "app/MainFrame.h"
#include "app/MidiViewSeams.h"
#include "app/program/OpenByExtension.h"
#include "document/ControllerCommands.h"
#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/ScoreAppFlags.h"
#include "document/ScoreCommandIds.h"
#include "store/cursor/ScoreCursor.h"
#include "document/EMFFrame.h"
#include "document/palettes/PaletteBar.h"
#include "document/palettes/PaletteManager.h"
#include "document/palettes/ToolNames.h"
#include "document/view/EMFView.h"
#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiHint.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/views/roll/MidView.h"
#include "model/score/ViewSettings.h"
#include "notation/layout/ScoreEditState.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/Menus.h"
#include "platform/ui/VirtualKeys.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/StaffWalk.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/midi/sequencer/MidoReading.h"
#include "tests/support/QtTestApp.h"

namespace lyr {
namespace {

struct Editing {
    CMainFrame* frame = nullptr;
    CEMFView* view = nullptr;
    CEMFDoc* doc = nullptr;

    bool Open() {
        auto* child = dynamic_cast<CEMFFrame*>(frame->MDIGetActive());
        view = child != nullptr ? dynamic_cast<CEMFView*>(child->GetSplitter()->GetPane(0, 0)) : nullptr;
        doc = view != nullptr ? view->ScoreDocument() : nullptr;
        return doc != nullptr;
    }
    // File > New in the program's window.
    bool NewScore(CMainFrame& main) {
        frame = &main;
        FindMenuAction(frame->menuBar(), ID_FILE_NEW)->trigger();
        if (!Open()) return false;
        QTest::qWait(50);
        return true;
    }
    CEMFEditScore& Score() const { return *doc->GetScore(); }
    // The records of a tag on every staff of the first page.
    int Count(std::uint32_t tag) const {
        int n = 0;
        ForEachStaff(Score().GetData(), [&](const StaffPlace& place, MemBlock block) {
            if (place.part != 0 || place.page != 0) return true;
            const StaffStreamView stream(block.Bytes());
            for (int at = 0; at >= 0; at = stream.NextRecord(at)) n += stream.TagAt(at) == tag ? 1 : 0;
            return true;
        });
        return n;
    }
    // The bytes of every record of a tag on the first page, in staff order.
    std::vector<std::vector<std::uint8_t>> Records(std::uint32_t tag) const {
        std::vector<std::vector<std::uint8_t>> records;
        ForEachStaff(Score().GetData(), [&](const StaffPlace& place, MemBlock block) {
            if (place.part != 0 || place.page != 0) return true;
            const StaffStreamView stream(block.Bytes());
            for (int at = 0; at >= 0; at = stream.NextRecord(at)) {
                if (stream.TagAt(at) != tag) continue;
                const auto record = stream.Stream().subspan(static_cast<std::size_t>(at),
                                                            static_cast<std::size_t>(stream.LengthAt(at)));
                records.emplace_back(record.begin(), record.end());
            }
            return true;
        });
        return records;
    }
    RECT Staff(int staff) const { return test::FirstPageStaffRect(*doc, staff); }
    QPoint Client(POINT page) const {
        const POINT scroll = view->GetPixelScrollPos();
        return QPoint(view->Zoom().Scale(page.x) - scroll.x, view->Zoom().Scale(page.y) - scroll.y);
    }
    void Click(POINT page, Qt::KeyboardModifiers keys = {}) {
        QTest::mouseMove(view->viewport(), Client(page));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, keys, Client(page));
        QCoreApplication::processEvents();
    }
    void Drag(POINT from, POINT to) {
        QWidget* port = view->viewport();
        QTest::mouseMove(port, Client(from));
        QTest::mousePress(port, Qt::LeftButton, {}, Client(from));
        for (int i = 1; i <= 4; ++i) {
            const POINT at{from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4};
            QMouseEvent move(QEvent::MouseMove, Client(at), port->mapToGlobal(Client(at)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(port, &move);
        }
        QTest::mouseRelease(port, Qt::LeftButton, {}, Client(to));
        QCoreApplication::processEvents();
    }
    // The palette button of a tool.
    static QToolButton* Button(int id) {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* bar = dynamic_cast<CPaletteBar*>(widget)) {
                if (QToolButton* button = bar->Button(id)) return button;
            }
        }
        return nullptr;
    }
    // Clicks a palette's button.
    static bool Tool(int id) {
        if (PaletteManager().IsChecked(id)) return true;
        QToolButton* button = Button(id);
        if (button == nullptr) return false;
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        return PaletteManager().IsChecked(id);
    }
    void Key(int key, Qt::KeyboardModifiers keys = {}) {
        QTest::keyClick(view, static_cast<Qt::Key>(key), keys);
        QCoreApplication::processEvents();
    }
    // As the menu item does: through the frame's command route, with its update handlers.
    void Command(UINT id) const { frame->OnCommand(id); }
    QImage Page() const {
        QTest::qWait(30);
        return view->viewport()->grab().toImage();
    }
};

// The file dialog's answer: OK on the path.
FileDialogAnswer Accepting(const std::string& path) {
    FileDialogAnswer reply;
    reply.bAccepted = true;
    reply.paths = {path};
    return reply;
}

QByteArray Bytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the program on a new score (File > New) and hands it to `body`; the
// window is closed afterwards, also when the body stopped early, and the
// palette's tools are put back as they were.
void EditNewScore(const std::function<void(Editing&, CMainFrame&)>& body) {
    char arg0[] = "lyrandelle";
    char* argv[] = {arg0, nullptr};
    const std::uint32_t toolState = PaletteManager().State();
    RunApplication(1, argv, [&](CMainFrame& frame) {
        Editing e;
        if (e.NewScore(frame)) body(e, frame);
        // A body that stopped early may leave its score modified: no question on closing.
        for (CDocument* open : AfxGetApp()->GetOpenDocuments(kMaskScore)) open->SetModifiedFlag(false);
        frame.close();
    });
    PaletteManager().ResetToolFlags(true);
    PaletteManager().SetToolBits(0xFFFFFFFF, toolState);
}

TEST(ScoreEditingPathTest, NotesRestsTextsUndoClipboardAndSavedScoresThroughTheProgram) {
    test::ScopedXdgFolders folders;
    const std::string empty = folders.Root() + "/Empty.vov";
    const std::string undone = folders.Root() + "/Undone.vov";
    const std::string edited = folders.Root() + "/Edited.vov";
    std::string answer;
    ScopedFileChooser chooser([&answer](const FileDialogRequest&) { return Accepting(answer); });
    EditNewScore([&](Editing& e, CMainFrame& frame) {
        const RECT staff = e.Staff(0);
        const int mid = (staff.top + staff.bottom) / 2;
        const int step = (staff.bottom - staff.top) / 8;
        e.Command(32834);  // Insert mode, whatever mode earlier tests left

        // The first note of a voice hands the voice its MIDI channel, which
        // the voice keeps when the note goes again: the start the undo must
        // come back to is the score after one note and its undo.
        EXPECT_TRUE(Editing::Tool(16403));
        e.Click(POINT{staff.left + 300, mid});
        EXPECT_EQ(e.Count(tag::kVrte), 1);
        e.Command(ID_EDIT_UNDO);
        EXPECT_EQ(e.Count(tag::kVrte), 0);
        answer = empty;
        e.Command(ID_FILE_SAVE_AS);

        // Note 1/4 from the Notes palette and four pitches.
        EXPECT_TRUE(Editing::Tool(16403));
        for (int i = 0; i < 4; ++i) e.Click(POINT{staff.left + 300 + 120 * i, mid - step * i});
        EXPECT_EQ(e.Count(tag::kVrte), 4) << "four quarter notes";

        // Eighths with Right Beam: the beam tools alternate.
        EXPECT_TRUE(Editing::Tool(16404));
        EXPECT_TRUE(Editing::Tool(16410));
        e.Click(POINT{staff.left + 800, mid});
        EXPECT_TRUE(PaletteManager().IsChecked(16412)) << "Left Beam after the first eighth";
        e.Click(POINT{staff.left + 900, mid - step});
        EXPECT_TRUE(PaletteManager().IsChecked(16410)) << "Right Beam after the second";
        EXPECT_EQ(e.Count(tag::kVrte), 6);
        EXPECT_GE(e.Count(tag::kBeam), 1) << "the two eighths are beamed";

        // Shift+3 and a click: a quarter rest.
        e.Key(Qt::Key_NumberSign, Qt::ShiftModifier);
        EXPECT_TRUE(PaletteManager().IsChecked(16425)) << "Shift+3 chooses Rest 1/4";
        e.Click(POINT{staff.left + 1000, mid});
        EXPECT_EQ(e.Count(tag::kVrte), 7) << "the rest";

        // Undo back to the empty score; Redo all.
        int undos = 0;
        while (e.doc->CanUndo() && undos < 50) {
            e.Command(ID_EDIT_UNDO);
            ++undos;
        }
        EXPECT_EQ(e.Count(tag::kVrte), 0);
        answer = undone;
        e.Command(ID_FILE_SAVE_AS);
        for (int redos = 0; e.doc->CanRedo() && redos < undos; ++redos) e.Command(ID_EDIT_REDO);
        EXPECT_EQ(e.Count(tag::kVrte), 7) << "Redo put every note back";

        // The Text tool and typed keys.
        EXPECT_TRUE(Editing::Tool(16529));
        e.Click(POINT{staff.left + 400, staff.top - 120});
        EXPECT_TRUE(e.view->IsTextEditOpen());
        // The keys as the application's pre-translation hands them to the view.
        for (char c : std::string("Allegro")) {
            KeyMsg key;
            key.message = WM_KEYDOWN;
            key.nChar = static_cast<UINT>(std::toupper(static_cast<unsigned char>(c)));
            key.nTyped = static_cast<UINT>(c);
            key.pWnd = e.view;
            e.view->PreTranslateMessage(key);
        }
        EXPECT_NE(EditStateOf(e.Score())->m_textBlock.Text().find("Allegro"), std::string::npos);
        KeyMsg escape;
        escape.message = WM_KEYDOWN;
        escape.nChar = VK_ESCAPE;
        escape.pWnd = e.view;
        e.view->PreTranslateMessage(escape);
        EXPECT_FALSE(e.view->IsTextEditOpen());
        EXPECT_GE(e.Count(tag::kText), 1) << "the text";

        // Rubber band over the first two notes, Cut, a click with Paste pending.
        e.Command(32855);  // Select
        EXPECT_NE(PaletteManager().State() & 0x100, 0u);
        e.Drag(POINT{staff.left + 250, staff.top - 60}, POINT{staff.left + 480, staff.bottom + 60});
        EXPECT_EQ(e.Count(tag::kVrte), 7);
        e.Command(ID_EDIT_CUT);
        EXPECT_EQ(e.Count(tag::kVrte), 5) << "Cut took the two notes";
        e.Command(ID_EDIT_PASTE);
        EXPECT_NE(PaletteManager().State() & 0x1000, 0u) << "Paste waits for a click";
        e.Click(POINT{staff.left + 1300, mid});
        EXPECT_EQ(e.Count(tag::kVrte), 7) << "the click put them back";
        EXPECT_NE(MidiLink().GetDoc(e.doc->GetHeader(), e.doc->GetScore()->GetData()), nullptr)
            << "the score still has its MIDI document after Cut";

        // Copy and Paste Replace.
        if ((PaletteManager().State() & 0x100) == 0) e.Command(32855);
        e.Drag(POINT{staff.left + 250, staff.top - 60}, POINT{staff.left + 480, staff.bottom + 60});
        e.Command(ID_EDIT_COPY);
        e.Command(57639);
        EXPECT_NE(PaletteManager().State() & 0x2000, 0u) << "Paste Replace waits for a click";
        e.Click(POINT{staff.left + 1600, mid});
        EXPECT_GE(e.Count(tag::kVrte), 9) << "the copy went in";

        // Save, Close, Open: the same records, the same page. The other
        // staves are drawn alike wherever the editing cursor stands.
        const std::uint16_t flags = ViewSettings().Word(vovviewblock::kFlags);
        ViewSettings().SetWord(vovviewblock::kFlags, flags & ~vovviewblock::kGreyOtherStaves);
        answer = edited;
        e.Command(ID_FILE_SAVE_AS);
        const int chords = e.Count(tag::kVrte);
        const QImage before = e.Page();
        e.Command(ID_FILE_CLOSE);
        answer = edited;
        FindMenuAction(frame.menuBar(), ID_FILE_OPEN)->trigger();
        if (!e.Open()) return frame.close(), void();
        EXPECT_EQ(e.Count(tag::kVrte), chords);
        EXPECT_TRUE(e.Page() == before) << "the reopened page looks the same";
        ViewSettings().SetWord(vovviewblock::kFlags, flags);
        frame.close();
    });
    EXPECT_FALSE(Bytes(empty).isEmpty());
    EXPECT_EQ(Bytes(empty), Bytes(undone)) << "Undo back to the start restores the empty score's bytes";
}


TEST(ScoreEditingPathTest, AStaccatoAndAnMfTakeTheirPlaybackDefaultsIntoTheSavedScore) {
    test::ScopedXdgFolders folders;
    const std::string saved = folders.Root() + "/Marks.vov";
    ScopedFileChooser chooser([&saved](const FileDialogRequest&) { return Accepting(saved); });
    EditNewScore([&](Editing& e, CMainFrame& frame) {
        const RECT staff = e.Staff(0);
        const int mid = (staff.top + staff.bottom) / 2;
        e.Command(32834);  // Insert mode
        const POINT note{staff.left + 400, mid};
        EXPECT_TRUE(Editing::Tool(16403));  // Note 1/4
        e.Click(note);
        ASSERT_EQ(e.Count(tag::kVrte), 1);
        EXPECT_TRUE(Editing::Tool(16434));  // Staccato
        e.Click(note);
        EXPECT_TRUE(Editing::Tool(16512));  // Mezzoforte
        e.Click(POINT{staff.left + 400, staff.bottom + (staff.bottom - staff.top) / 2});
        ASSERT_EQ(e.Count(tag::kDyns), 1);

        // Saved, closed and opened again: the file kept what the marks took.
        e.Command(ID_FILE_SAVE);
        e.Command(ID_FILE_CLOSE);
        FindMenuAction(frame.menuBar(), ID_FILE_OPEN)->trigger();
        if (!e.Open()) return frame.close(), void();
        const auto dynamics = e.Records(tag::kDyns);
        ASSERT_EQ(dynamics.size(), 1u);
        EXPECT_EQ(dynamics[0][16], 7) << "mf";
        EXPECT_EQ(dynamics[0][17], 85) << "the velocity of mf";
        const auto stems = e.Records(tag::kStem);
        ASSERT_EQ(stems.size(), 1u);
        EXPECT_NE(stems[0][21] & 0x80, 0) << "the staccato";
        EXPECT_EQ(stems[0][32], 72) << "the staccato length";
        frame.close();
    });
    EXPECT_FALSE(Bytes(saved).isEmpty());
}

TEST(ScoreEditingPathTest, SignaturesFromThePalettesTiesSlursAndKeysAfterAPaletteClick) {
    test::ScopedXdgFolders folders;
    EditNewScore([&](Editing& e, CMainFrame& frame) {
        const RECT staff = e.Staff(0);
        const int mid = (staff.top + staff.bottom) / 2;
        e.Command(32834);  // Insert mode

        // A palette click leaves the keys with the score view, even when the
        // window manager made the palette the active window.
        QToolButton* eighth = Editing::Button(16404);
        ASSERT_NE(eighth, nullptr);
        ASSERT_FALSE(PaletteManager().IsChecked(16404));
        QWidget* palette = eighth->window();
        palette->show();
        palette->activateWindow();
        QCoreApplication::processEvents();
        QTest::mouseClick(eighth, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(PaletteManager().IsChecked(16404));
        EXPECT_EQ(QApplication::activeWindow(), e.view->window()) << "the score's window is active again";
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(focus == e.view || e.view->isAncestorOf(focus)) << "the view has the keys";
        QTest::keyClick(focus, Qt::Key_NumberSign, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        EXPECT_TRUE(PaletteManager().IsChecked(16425)) << "Shift+3 after the palette click chose Rest 1/4";
        EXPECT_TRUE(Editing::Tool(16403));

        // From their palettes: a key signature at the start of the staff, a
        // clef, and a barline with a time signature after it.
        const struct {
            int tool;
            std::uint32_t tag;
            int x;
        } signs[] = {{16483, tag::kKysg, 20},
                     {16448, tag::kClef, 700},
                     {16456, tag::kBarl, 900},
                     {16475, tag::kTmsg, 905}};
        for (const auto& sign : signs) {
            const int before = e.Count(sign.tag);
            EXPECT_TRUE(Editing::Tool(sign.tool)) << sign.tool;
            e.Click(POINT{staff.left + sign.x, mid});
            EXPECT_GT(e.Count(sign.tag), before) << tool::ToolName(sign.tool);
        }

        // Two quarter notes at one pitch; the Tie tool ties them.
        EXPECT_TRUE(Editing::Tool(16403));
        const int chords = e.Count(tag::kVrte);
        e.Click(POINT{staff.left + 1300, mid});
        e.Click(POINT{staff.left + 1500, mid});
        ASSERT_EQ(e.Count(tag::kVrte), chords + 2);
        EXPECT_TRUE(Editing::Tool(16414));
        e.Click(POINT{staff.left + 1300, mid});
        EXPECT_GE(e.Count(tag::kTieb), 1) << "the Tie tool tied the two notes";

        // A Legato drag over two more notes makes a slur.
        EXPECT_TRUE(Editing::Tool(16403));
        e.Click(POINT{staff.left + 1700, mid});
        e.Click(POINT{staff.left + 1900, mid - (staff.bottom - staff.top) / 4});
        EXPECT_TRUE(Editing::Tool(16436));
        e.Drag(POINT{staff.left + 1650, staff.top - 40}, POINT{staff.left + 1950, staff.bottom + 40});
        EXPECT_GE(e.Count(tag::kSlur), 1) << "the Legato drag made a slur";
        e.doc->SetModifiedFlag(false);
        frame.close();
    });
}

// ---- The score's MIDI rendering ----

CMidDoc* ScoreSong(const CEMFDoc& doc) {
    return dynamic_cast<CMidDoc*>(MidiLink().GetDoc(doc.GetHeader(), doc.GetScore()->GetData()));
}

// A note of the song: key, on and off tick.
struct Heard {
    int key;
    int on;
    int off;
    bool operator==(const Heard&) const = default;
};
void PrintTo(const Heard& note, std::ostream* out) { *out << note.key << " " << note.on << ".." << note.off; }

// Every note of the song, track by track.
std::vector<Heard> SongNotes(const CMidDoc& midi) {
    std::vector<Heard> notes;
    for (const CMidiTrack* track : midi.m_Song.m_tracks) {
        if (!track) continue;
        MidiNode pos = track->m_objects.Head();
        while (const CMidiEvent* event = track->StepEvent(pos, true)) {
            if (event->IsNoteOn()) notes.push_back({event->GetPitch(), event->GetAbsTime(), event->GetAbsTime() + event->GetDuration()});
        }
    }
    return notes;
}

// The song's first note a fifth higher, both its halves, edited in the MIDI document as one undo step.
void RaiseFirstNote(CMidDoc& midi) {
    for (CMidiTrack* track : midi.m_Song.m_tracks) {
        if (!track) continue;
        MidiNode pos = track->m_objects.Head();
        while (CMidiEvent* event = track->StepEvent(pos, true)) {
            if (!event->IsNoteOn()) continue;
            BeginMidiUndoGroup(nullptr, 0);
            // The note-off goes with it: a document that keeps linked notes
            // writes each half as it stands.
            const auto pitch = static_cast<std::uint8_t>(event->GetPitch() + 7);
            for (CMidiEvent* half : {event, event->GetPartner()}) {
                if (!half) continue;
                half->UndoRecordChange(nullptr);
                half->SetPitch(pitch);
            }
            event->NotifyViews(kHintEventChanged, nullptr, 0);
            EndMidiUndoGroup(nullptr, 0);
            return;
        }
    }
}

// A note as mido read it ("track channel key on off velocity").
struct ReadNote {
    int track = 0, channel = 0, key = 0, on = 0, off = 0, velocity = 0;
};
ReadNote Parsed(const std::string& line) {
    ReadNote note;
    std::sscanf(line.c_str(), "%d %d %d %d %d %d", &note.track, &note.channel, &note.key, &note.on, &note.off,
                &note.velocity);
    return note;
}

// The modal box or message box about to show is answered with the button
// whose caption begins with `caption`; its text is kept.
void AnswerNextBox(const std::string& caption, std::string* text) {
    test::QtTestApp::WhenModalShown([caption, text](QWidget& modal) {
        for (QLabel* label : modal.findChildren<QLabel*>()) {
            if (label->text().size() > 20) *text = label->text().toStdString();
        }
        for (QAbstractButton* button : modal.findChildren<QAbstractButton*>()) {
            if (button->isVisible() && button->text().startsWith(QString::fromStdString(caption))) return button->click();
        }
        ADD_FAILURE() << "no button " << caption;
        modal.close();
    });
}

// The program's MIDI document seams with the Refresh MIDI question answered.
class RefreshAnswered : public ProgramMidiSeams {
public:
    int AskRefreshMidi(bool) override { return ++asked, answer; }
    int answer = IDCANCEL;
    int asked = 0;
};

TEST(ScoreEditingPathTest, RefreshMidiRendersTheScoreAgainOverItsSongsOwnEdits) {
    test::ScopedXdgFolders folders;
    const std::string kept = folders.Root() + "/Kept.mid";
    ScopedFileChooser chooser([&kept](const FileDialogRequest&) { return Accepting(kept); });
    EditNewScore([&](Editing& e, CMainFrame& frame) {
        const RECT staff = e.Staff(0);
        const int mid = (staff.top + staff.bottom) / 2;
        e.Command(32834);  // Insert mode
        EXPECT_TRUE(Editing::Tool(16403));  // Note 1/4
        e.Click(POINT{staff.left + 400, mid});
        e.Click(POINT{staff.left + 600, mid - (staff.bottom - staff.top) / 8});
        CMidDoc* midi = ScoreSong(*e.doc);
        ASSERT_NE(midi, nullptr);
        const std::vector<Heard> rendered = SongNotes(*midi);
        ASSERT_EQ(rendered.size(), 2u);
        // The program's seams, the question answered as the case says (the
        // box itself: MidiScoreLinkSeamsTest).
        RefreshAnswered seams;
        ScopedMidiDocumentSeams install(&seams);

        CCmdUI ui(cmd::kRefreshMidi);
        ASSERT_TRUE(e.doc->DispatchOwn(cmd::kRefreshMidi, CmdCode::UpdateUI, &ui));
        EXPECT_TRUE(ui.Enabled()) << "Refresh MIDI renders the score";

        // Each answer to the question after the song was edited on its own.
        struct Case {
            const char* button;
            int answer;
            bool refreshed;
        };
        for (const Case c : {Case{"Keep MIDI", IDCANCEL, false}, Case{"Save as MIDI", IDYES, true},
                             Case{"Refresh and Continue", IDNO, true}}) {
            SCOPED_TRACE(c.button);
            RaiseFirstNote(*midi);
            ASSERT_NE(SongNotes(*midi), rendered);
            ASSERT_TRUE(midi->IsModified());
            seams.answer = c.answer;
            e.Command(cmd::kRefreshMidi);
            EXPECT_EQ(seams.asked, 1) << "asked once about the edited song";
            seams.asked = 0;
            EXPECT_EQ(SongNotes(*midi) == rendered, c.refreshed);
            EXPECT_EQ(midi->IsModified(), !c.refreshed);
        }
        // "Save as MIDI" wrote the edited song first: both raised notes.
        if (test::MidoInstalled()) {
            const test::MidoEvents read = test::MidoRead(kept);
            ASSERT_TRUE(read.read) << read.output;
            ASSERT_EQ(read.notes.size(), 2u);
            const ReadNote first = Parsed(read.notes[0]);
            EXPECT_EQ(first.key, rendered[0].key + 14) << read.notes[0];
        }
        // Refreshed, the score's edits go on reaching the song.
        e.Click(POINT{staff.left + 800, mid});
        EXPECT_EQ(SongNotes(*midi).size(), 3u);
        e.doc->SetModifiedFlag(false);
        frame.close();
    });
}

TEST(ScoreEditingPathTest, SaveAsMidiWritesTheStaccatoShorteningOnlyWhenArticulationsAreLeft) {
    test::ScopedXdgFolders folders;
    std::string path;
    ScopedFileChooser chooser([&path](const FileDialogRequest&) { return FileDialogAnswer{true, {path}, 3}; });
    EditNewScore([&](Editing& e, CMainFrame& frame) {
        const RECT staff = e.Staff(0);
        const int mid = (staff.top + staff.bottom) / 2;
        e.Command(32834);  // Insert mode
        // A staccato quarter and a plain one.
        EXPECT_TRUE(Editing::Tool(16403));
        const POINT staccato{staff.left + 400, mid};
        e.Click(staccato);
        e.Click(POINT{staff.left + 600, mid});
        EXPECT_TRUE(Editing::Tool(16434));
        e.Click(staccato);
        CMidDoc* midi = ScoreSong(*e.doc);
        ASSERT_NE(midi, nullptr);
        const std::vector<Heard> rendered = SongNotes(*midi);
        ASSERT_EQ(rendered.size(), 2u);
        ASSERT_LT(rendered[0].off - rendered[0].on, 96) << "the staccato shortens the first quarter";

        test::ShownMessages shown;
        ScopedHook<MessageSink> sink(MessageSinkSlot(), &shown);
        struct Case {
            const char* button;
            const char* file;
            int firstLength;
        };
        const int shortened = rendered[0].off - rendered[0].on;
        for (const Case c : {Case{"Leave Articulations", "Leave.mid", shortened}, Case{"Remove Articulations", "Remove.mid", 96}}) {
            SCOPED_TRACE(c.button);
            SetAppSettingsFlags(AppSettingsFlags() | appsetting::kAskArticulations);
            path = folders.Root() + "/" + c.file;
            std::string asked;
            AnswerNextBox(c.button, &asked);
            // The editing cursor stands on the page's last system: the file
            // is still the whole score's.
            const ScoreData data = e.doc->GetScore()->GetData();
            EmfResetCursor(data, 0);
            EmfSeekPart(data, 0, 0);
            EmfSeekPage(data, 0, 0);
            EXPECT_GT(EmfSystemCount(data, 0), 1);
            EmfSeekSystem(data, 0, EmfSystemCount(data, 0) - 1);
            e.Command(ID_FILE_SAVE_AS);
            EXPECT_EQ(asked.rfind("Articulations such as slurs", 0), 0u) << asked;
            EXPECT_EQ(SongNotes(*midi), rendered) << "the score plays with its articulations afterwards";
            if (!test::MidoInstalled()) continue;
            const test::MidoEvents read = test::MidoRead(path);
            ASSERT_TRUE(read.read) << read.output;
            ASSERT_EQ(read.notes.size(), 2u);
            const ReadNote first = Parsed(read.notes[0]);
            EXPECT_EQ(first.key, rendered[0].key);
            EXPECT_EQ(first.off - first.on, c.firstLength) << read.notes[0];
        }
        e.doc->SetModifiedFlag(false);
        frame.close();
    });
}

// The notes of a track, by key.
std::multiset<int> TrackKeys(const CMidiTrack* track) {
    std::multiset<int> keys;
    if (track == nullptr) return keys;
    MidiNode pos = track->m_objects.Head();
    while (const CMidiEvent* event = track->StepEvent(pos, true))
        if (event->IsNoteOn()) keys.insert(event->GetPitch());
    return keys;
}

TEST(ScoreEditingPathTest, WindowPianoRollShowsTheTrackOfTheCursorStaffsPart) {
    test::ScopedXdgFolders folders;
    EditNewScore([&](Editing& e, CMainFrame& frame) {
        // Two quarters on the upper staff of the new piano score, one on the lower.
        e.Command(32834);  // Insert mode
        EXPECT_TRUE(Editing::Tool(16403));  // Note 1/4
        const RECT upper = e.Staff(0);
        const RECT lower = e.Staff(1);
        e.Click(POINT{upper.left + 400, (upper.top + upper.bottom) / 2});
        e.Click(POINT{upper.left + 600, (upper.top + upper.bottom) / 2});
        e.Click(POINT{lower.left + 400, (lower.top + lower.bottom) / 2});
        CMidDoc* midi = ScoreSong(*e.doc);
        EXPECT_NE(midi, nullptr);
        if (midi == nullptr) return frame.close(), void();
        const std::vector<Heard> all = SongNotes(*midi);
        EXPECT_EQ(all.size(), 3u);

        // Window > Piano Roll with the cursor on each staff: the window shows
        // a track holding that staff's notes.
        const ScoreData data = e.doc->GetScore()->GetData();
        // A cursor on no staff (as in a score just opened) shows the first staff's part.
        for (int staff : {0, 1, -1}) {
            SCOPED_TRACE(staff);
            // The user brings the score's window back to the front first.
            if (auto* child = dynamic_cast<CMDIChildWnd*>(e.view->GetParentFrame())) child->MDIActivate();
            QTest::qWait(5);
            EmfResetCursor(data, kEditRow);
            if (staff >= 0) {
                EmfSeekPart(data, kEditRow, 0);
                EmfSeekPage(data, kEditRow, 0);
                EmfSeekSystem(data, kEditRow, 0);
                EmfSeekStaff(data, kEditRow, staff);
            }
            const std::size_t before = midi->GetViews().size();
            e.Command(scorecmd::kMidiViewFirst);
            QTest::qWait(5);
            const std::vector<CView*> views = midi->GetViews();
            EXPECT_GT(views.size(), before) << "a piano roll opened";
            // The upper pane of the newest window (the one its lower pane follows) shows the track.
            CMidView* roll = nullptr;
            for (CView* view : views)
                if (auto* candidate = dynamic_cast<CMidView*>(view); candidate != nullptr && candidate->GetLinkedView() != nullptr)
                    roll = candidate;
            EXPECT_NE(roll, nullptr);
            if (roll == nullptr) continue;
            const std::multiset<int> shown = TrackKeys(roll->CurrentTrack());
            EXPECT_FALSE(shown.empty()) << "the piano roll shows notes";
            const Heard clicked = staff == 1 ? all.back() : all.front();
            EXPECT_TRUE(shown.count(clicked.key) > 0) << "the staff's note " << clicked.key << " is in the shown track";
        }
        e.doc->SetModifiedFlag(false);
        frame.close();
    });
}

}  // namespace
}  // namespace lyr
