// Convert MIDI to VOV as a user meets it, in the program (offscreen) on a
// timer module of a virtual clock with a recording output: an opened song
// becomes a score of one staff per track with its notes, drawn in its
// window and titled after the file; its MIDI document carries the score's
// name, and Playback > Play sounds the converted notes. A song of drums only
// offers itself as a drum pattern, an empty one is reported, and both keep
// their MIDI document.

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "app/MainFrame.h"
#include "app/program/DocumentCommands.h"
#include "document/ScoreAppFlags.h"
#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/view/EMFView.h"
#include "document/view/ScorePlayback.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiTransport.h"
#include "midi/playback/convert/MidiToScoreState.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/views/dialogs/DrumStyleFromTrackDlg.h"
#include "midi/views/dialogs/MidiToVovDlg.h"
#include "model/elements/ChordElements.h"
#include "model/score/EditScore.h"
#include "notation/layout/TextBlock.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinApp.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"
#include "store/blocks/BlockLayouts.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/ScoreUser.h"
#include "tests/midi/sequencer/MidoReading.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestPaths.h"

namespace lyr::test {
namespace {

// View > Convert MIDI to VOV as the menu offers it; false when disabled.
bool ChooseConvert(CMainFrame& frame) {
    AfxGetApp()->RunIdle();
    for (QAction* top : frame.menuBar()->actions()) {
        if (top->menu() == nullptr || top->text() != "&View") continue;
        Q_EMIT top->menu()->aboutToShow();
        QAction* convert = FindMenuAction(top->menu(), ID_CONVERT_MIDI_TO_VOV);
        if (convert == nullptr || !convert->isEnabled()) return false;
        // The new score asks where it is saved: not yet.
        ScopedFileChooser chooser([](const FileDialogRequest&) { return FileDialogAnswer{false, {}, 0}; });
        convert->trigger();
        QCoreApplication::processEvents();
        return true;
    }
    return false;
}

// A song of the conversion tests copied into the test's folder as `name`.
std::string CopiedSong(ScopedXdgFolders& folders, const std::string& file, const std::string& name) {
    const std::string song = folders.TempFolder() + "/" + name;
    std::filesystem::copy_file(SourcePath("tests/data/midi-convert/" + file), song);
    return song;
}

// The options dialog answered with OK (counted in `dialogs` when given);
// any other modal is a fault and is closed.
void AcceptConversionOptions(int* dialogs = nullptr) {
    QtTestApp::WhenModalShown([dialogs](QWidget& modal) {
        auto* dialog = dynamic_cast<CMidiToVovDlg*>(&modal);
        EXPECT_NE(dialog, nullptr);
        if (dialogs) ++*dialogs;
        if (dialog) {
            dialog->accept();
        } else {
            modal.close();
        }
    });
}

// File > Open of the song, then Convert MIDI to VOV with the options as
// they are offered: the one score made, null (with the failure noted) when
// there is none.
CEMFDoc* OpenAndConvert(CMainFrame& frame, const std::string& song) {
    EXPECT_NE(OpenSongFromFileMenu(frame, song), nullptr);
    AcceptConversionOptions();
    EXPECT_TRUE(ChooseConvert(frame));
    QTest::qWait(20);
    const std::vector<CDocument*> scores = AfxGetApp()->GetOpenDocuments(kMaskScore);
    EXPECT_EQ(scores.size(), 1u);
    return scores.size() == 1 ? dynamic_cast<CEMFDoc*>(scores.front()) : nullptr;
}

// Records of one type on each staff of the score's first system.
std::vector<int> RecordsPerStaff(CEMFDoc& doc, int wanted) {
    std::vector<int> counts;
    SetCurrentScore(doc.GetHeader());
    const ScoreData data = doc.GetScore()->GetData();
    EmfResetCursor(data, kScratchRow);
    if (!EmfSeekPart(data, kScratchRow, 0) || !EmfSeekPage(data, kScratchRow, 0) ||
        !EmfSeekSystem(data, kScratchRow, 0)) {
        return counts;
    }
    for (int staff = 0; EmfSeekStaff(data, kScratchRow, staff); ++staff) {
        const StaffStreamView view = EmfStaffStreamView(data, kScratchRow);
        int type = view.TypeAt(0);
        int found = 0;
        for (int offset = 0; offset >= 0; offset = view.NextRecord(offset, type)) found += type == wanted ? 1 : 0;
        counts.push_back(found);
    }
    return counts;
}

// Notes on each staff of the score's first system.
std::vector<int> NotesPerStaff(CEMFDoc& doc) { return RecordsPerStaff(doc, kTypeNote); }
// Stems likewise.
std::vector<int> StemsPerStaff(CEMFDoc& doc) { return RecordsPerStaff(doc, kTypeStem); }

TEST(ConvertMidiUserTest, AnOpenedSongBecomesAScoreThatShowsAndPlaysItsNotes) {
    ScopedXdgFolders folders;
    const std::string song = CopiedSong(folders, "chords.mid", "Chords.mid");
    ShownMessages messages;
    VirtualTimerModule timer;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        SetPlaybackFollowState(0);
        ASSERT_NE(OpenSongFromFileMenu(frame, song), nullptr);

        int dialogs = 0;
        AcceptConversionOptions(&dialogs);
        ASSERT_TRUE(ChooseConvert(frame));
        EXPECT_EQ(dialogs, 1);
        QTest::qWait(20);

        // The score, titled after the file, in place of the MIDI file.
        const std::vector<CDocument*> scores = AfxGetApp()->GetOpenDocuments(kMaskScore);
        ASSERT_EQ(scores.size(), 1u);
        auto* doc = dynamic_cast<CEMFDoc*>(scores.front());
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetTitle(), "Chords.vov");
        EXPECT_EQ(NotesPerStaff(*doc), (std::vector<int>{8, 5, 4}));
        auto* midi = dynamic_cast<CMidDoc*>(MidiLink().GetDoc(doc->GetHeader(), doc->GetScore()->GetData()));
        ASSERT_NE(midi, nullptr);
        EXPECT_NE(midi->GetTitle().find("Chords"), std::string::npos) << midi->GetTitle();
        EXPECT_EQ(AfxGetApp()->CountOpenDocuments(kMaskMidi), 0) << "the MIDI file gave way to the score";

        // Drawn: the staves' first system shows ink.
        ScoreUser user{{frame}};
        ASSERT_TRUE(user.TakeActiveView());
        user.view->viewport()->repaint();
        const QImage shot = user.view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int ink = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) ink += qGray(shot.pixel(x, y)) < 96 ? 1 : 0;
        }
        EXPECT_GT(ink, 500);

        // Playback > Play sounds the converted notes.
        timer.output->Clear();
        ASSERT_TRUE(user.Choose(playcmd::kPlay));
        EXPECT_TRUE(midi->Transport().Player().IsPlaying());
        RunVirtualClock(timer, timer.clock.Now() + 4'500'000);
        std::set<int> keys;
        for (const auto& sent : timer.output->Messages()) {
            if (IsNoteOnWord(sent.word)) keys.insert(static_cast<int>(sent.word >> 8 & 0x7F));
        }
        // The G tied over the barline sounds once, as one note; no other key sounds.
        const std::set<int> converted{43, 48, 50, 52, 60, 64, 65, 67, 69, 72, 76, 77, 79};
        EXPECT_EQ(keys, converted);
        int tiedStarts = 0;
        for (const auto& sent : timer.output->Messages()) {
            tiedStarts += IsNoteOnWord(sent.word) && (sent.word >> 8 & 0x7F) == 67 ? 1 : 0;
        }
        EXPECT_EQ(tiedStarts, 2) << "the first chord's G and the tied G, each started once";
        CloseScoresUnsaved();
    });
    for (const Message& m : messages.shown) ADD_FAILURE() << "a message was shown: " << m.text;
}

TEST(ConvertMidiUserTest, WithKeepLinkedNotesAWideChordOfASongWithOverlapsIsSplitIntoTwoVoices) {
    ScopedXdgFolders folders;
    const std::string song = CopiedSong(folders, "overlaps.mid", "Overlaps.mid");
    ShownMessages messages;
    VirtualTimerModule timer;
    const bool keptBefore = CMidDoc::DefaultKeepLinkedNotes();
    const int voicesBefore = GetVoicesPerStaff();
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        // Overlapping notes stay as they are and are looked for; two voices a staff.
        CMidDoc::SetDefaultKeepLinkedNotes(true);
        SetVoicesPerStaff(2);
        CEMFDoc* doc = OpenAndConvert(frame, song);
        ASSERT_NE(doc, nullptr);
        // The chord 60 64 72: 72 in the upper voice, 64 and 60 in the lower.
        EXPECT_EQ(StemsPerStaff(*doc).at(0), 2);
        CloseScoresUnsaved();
    });
    CMidDoc::SetDefaultKeepLinkedNotes(keptBefore);
    SetVoicesPerStaff(voicesBefore);
    for (const Message& m : messages.shown) ADD_FAILURE() << "a message was shown: " << m.text;
}

// Where the first chord of each staff of each system starts, and where the
// clef, key and time signatures before it end (page units from the staff's
// left); a system's staves that have no chord are left out.
struct SystemStart {
    int signaturesRight = -1;
    int chordLeft = -1;
};
std::vector<SystemStart> SystemStarts(CEMFDoc& doc) {
    std::vector<SystemStart> starts;
    SetCurrentScore(doc.GetHeader());
    const ScoreData data = doc.GetScore()->GetData();
    EmfResetCursor(data, kScratchRow);
    if (!EmfSeekPart(data, kScratchRow, 0)) return starts;
    for (int page = 0; EmfSeekPage(data, kScratchRow, page); ++page) {
        for (int system = 0; EmfSeekSystem(data, kScratchRow, system); ++system) {
            for (int staff = 0; EmfSeekStaff(data, kScratchRow, staff); ++staff) {
                const StaffStreamView view = EmfStaffStreamView(data, kScratchRow);
                const auto block = EmfCurrentStaffBlock(data, kScratchRow);
                SystemStart start;
                int type = view.TypeAt(0);
                for (int offset = 0; offset >= 0 && start.chordLeft < 0; offset = view.NextRecord(offset, type)) {
                    const std::uint8_t* record = block.data() + layout::staff::kStream + offset;
                    const int left = static_cast<std::int16_t>(record[8] | record[9] << 8);
                    const int right = static_cast<std::int16_t>(record[12] | record[13] << 8);
                    if (type == kTypeClef || type == kTypeKysg || type == kTypeTmsg) {
                        start.signaturesRight = std::max(start.signaturesRight, right);
                    }
                    if (type == kTypeVrte) start.chordLeft = left;
                }
                if (start.chordLeft >= 0) starts.push_back(start);
                EmfSeekSystem(data, kScratchRow, system);
            }
            EmfSeekPage(data, kScratchRow, page);
        }
    }
    return starts;
}

// The lyric texts on the chords of a staff of the score's first system.
std::vector<std::string> LyricsOfStaff(CEMFDoc& doc, int staff) {
    std::vector<std::string> texts;
    SetCurrentScore(doc.GetHeader());
    const ScoreData data = doc.GetScore()->GetData();
    EmfResetCursor(data, kScratchRow);
    if (!EmfSeekPart(data, kScratchRow, 0) || !EmfSeekPage(data, kScratchRow, 0) ||
        !EmfSeekSystem(data, kScratchRow, 0) || !EmfSeekStaff(data, kScratchRow, staff)) {
        return texts;
    }
    const StaffStreamView view = EmfStaffStreamView(data, kScratchRow);
    int type = view.TypeAt(0);
    for (int offset = 0; offset >= 0; offset = view.NextRecord(offset, type)) {
        if (type != kTypeVrte) continue;
        const char* lyric = CVrteElement(doc.GetScore(), kScratchRow, offset).GetLyric();
        if (!lyric) continue;
        std::string text;
        CTextBlock::GetLine(CStringItem(lyric), &text, 0);
        texts.push_back(text);
    }
    return texts;
}

// The channels each track of a saved file plays its notes on, and the
// programs it sets at tick 0, as mido reads them: "track: channels / programs".
std::map<int, std::string> ChannelsAndPrograms(const MidoEvents& read) {
    std::map<int, std::set<int>> channels;
    std::map<int, std::set<std::string>> programs;
    for (const std::string& line : read.notes) {
        std::istringstream in(line);
        int track = 0, channel = 0;
        in >> track >> channel;
        channels[track].insert(channel);
    }
    for (const std::string& line : read.programs) {
        std::istringstream in(line);
        int track = 0, channel = 0, program = 0, tick = 0;
        in >> track >> channel >> program >> tick;
        if (tick == 0) programs[track].insert(std::to_string(channel) + ":" + std::to_string(program));
    }
    std::map<int, std::string> tracks;
    for (const auto& [track, used] : channels) {
        std::string text;
        for (const int channel : used) text += std::to_string(channel) + " ";
        text += "/";
        for (const std::string& program : programs[track]) text += " " + program;
        tracks[track] = text;
    }
    return tracks;
}

// A song LilyPond wrote: a flute melody, its lyrics on a track of their
// own, a drum staff on channel 10 and an acoustic bass line.
TEST(ConvertMidiUserTest, ALilyPondSongBecomesAStaffPerInstrumentAndSavesAsMidiOnItsChannelsAndPrograms) {
    ScopedXdgFolders folders;
    const std::string song = CopiedSong(folders, "lilysong.mid", "Twinkle.mid");
    const std::string saved = folders.TempFolder() + "/Twinkle-saved.mid";
    ShownMessages messages;
    VirtualTimerModule timer;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        CEMFDoc* doc = OpenAndConvert(frame, song);
        ASSERT_NE(doc, nullptr);
        // The melody's ten notes of the first system and the bass line's six;
        // no empty staff for the lyrics or the drums.
        EXPECT_EQ(NotesPerStaff(*doc), (std::vector<int>{10, 6}));
        // At every system's start the notes stand after the clefs, keys and meter.
        const std::vector<SystemStart> starts = SystemStarts(*doc);
        EXPECT_EQ(starts.size(), 4u) << "two systems of two staves";
        for (const SystemStart& start : starts) {
            EXPECT_GT(start.chordLeft, start.signaturesRight) << "the first chord over the signatures";
        }

        // File > Save As, "MIDI Format 1" (not asked about articulations).
        SetAppSettingsFlags(AppSettingsFlags() & ~appsetting::kAskArticulations);
        ScoreUser user{{frame}};
        ASSERT_TRUE(user.TakeActiveView());
        {
            ScopedFileChooser chooser([&](const FileDialogRequest&) { return FileDialogAnswer{true, {saved}, 3}; });
            frame.CommandAction(ID_FILE_SAVE_AS)->trigger();
        }
        CloseScoresUnsaved();
    });
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text.rfind("The score has been exported to", 0), 0u) << messages.shown[0].text;
    if (!MidoInstalled()) GTEST_SKIP() << "python3-mido is not installed (scripts/install-deps.sh)";
    const MidoEvents read = MidoRead(saved);
    ASSERT_TRUE(read.read) << read.output;
    // The flute on channel 1 with program 73, the bass on channel 4 with 32.
    std::vector<std::string> parts;
    for (const auto& [track, text] : ChannelsAndPrograms(read)) parts.push_back(text);
    EXPECT_EQ(parts, (std::vector<std::string>{"0 / 0:73", "3 / 3:32"})) << read.output;
}

// A song whose Lyric events follow their notes: the syllables are sung on
// the converted notes.
TEST(ConvertMidiUserTest, ASongsLyricsAreSungOnItsConvertedNotes) {
    ScopedXdgFolders folders;
    const std::string song = CopiedSong(folders, "reading.mid", "Reading.mid");
    ShownMessages messages;
    VirtualTimerModule timer;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        CEMFDoc* doc = OpenAndConvert(frame, song);
        ASSERT_NE(doc, nullptr);
        // "la", an extender that holds it, "hello".
        EXPECT_EQ(LyricsOfStaff(*doc, 2), (std::vector<std::string>{"la", "", "hello"}));
        CloseScoresUnsaved();
    });
    for (const Message& m : messages.shown) ADD_FAILURE() << "a message was shown: " << m.text;
}

TEST(ConvertMidiUserTest, ASongWithNothingToConvertIsReportedAndStaysOpen) {
    struct Case {
        const char* file;
        const char* message;
        const char* caption;
        int styleDialogs;
    };
    const Case cases[] = {
        // Drums only: offered as a drum pattern; Yes opens the drum style dialog (cancelled here).
        {"drums.mid", "This appears to be a drum pattern.\nDo you want to add it to your drum library?", nullptr, 1},
        {"empty.mid", "Nothing to convert. MIDI file is empty.", "ERROR", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ScopedXdgFolders folders;
        const std::string song = CopiedSong(folders, c.file, c.file);
        ShownMessages messages;
        VirtualTimerModule timer;
        RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
            ASSERT_NE(OpenSongFromFileMenu(frame, song), nullptr);
            int styleDialogs = 0;
            QtTestApp::WhenModalShown([&styleDialogs](QWidget& modal) {
                styleDialogs += dynamic_cast<CDrumStyleFromTrackDlg*>(&modal) != nullptr ? 1 : 0;
                modal.close();
            });
            ASSERT_TRUE(ChooseConvert(frame));
            QTest::qWait(20);
            EXPECT_EQ(styleDialogs, c.styleDialogs);
            EXPECT_EQ(AfxGetApp()->CountOpenDocuments(kMaskScore), 0);
            EXPECT_EQ(AfxGetApp()->CountOpenDocuments(kMaskMidi), 1);
        });
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, c.message);
        if (c.caption != nullptr) {
            EXPECT_EQ(messages.shown[0].caption, c.caption);
        }
    }
}

}  // namespace
}  // namespace lyr::test
