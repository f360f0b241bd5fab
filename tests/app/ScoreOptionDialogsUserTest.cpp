// The score tools' option dialogs in the running program, each reached
// through its command: Playback > Drum Set (the drum map kept after a
// restart and heard in playback), View > Associate Image Files (the image
// pane shows the associated page), Options > Auto Save, Edit > Arrange
// Systems, the print scope of File > Save as PDF and the Paste Part
// dialog of Edit > Paste.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>


#include "app/MainFrame.h"
#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/PartArrangeCommands.h"
#include "document/ScoreCommandIds.h"
#include "document/SetupCommands.h"
#include "document/SystemCommands.h"
#include "document/view/EMFView.h"
#include "document/view/ScorePlayback.h"
#include "imaging/library/GhostscriptLibrary.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiTransport.h"
#include "midi/playback/link/DrumSetKey.h"
#include "midi/playback/render/NotePitch.h"
#include "midi/sequencer/MidiPlayer.h"
#include "model/score/DocumentSettings.h"
#include "model/setup/DrumSetSettings.h"
#include "notation/edit/records/RowRecords.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/ScoreUser.h"
#include "tests/app/ScoreWindowUser.h"
#include "tests/support/PdfPages.h"
#include "tests/support/QtTestApp.h"
#include "tools/dialogs/AssociateImagesDlg.h"
#include "tools/dialogs/AutoSaveDlg.h"
#include "tools/dialogs/DrumMapCtrl.h"
#include "tools/dialogs/PastePartDlg.h"
#include "tools/dialogs/PrintScopeDlg.h"

namespace lyr::test {
namespace {

constexpr int kPercussionClefTool = 16553, kQuarterNoteTool = 16403;

void Click(QWidget& dialog, const char* text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String(text)) button->click();
    }
}

void Mouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

QPoint Centre(const DrumMapItem& item) {
    return QPoint((item.box.left + item.box.right) / 2, (item.box.top + item.box.bottom) / 2);
}

// Triggers a menu command and waits for the dialog `user` answers.
void RunCommand(CMainFrame& frame, UINT command, std::function<void(QWidget&)> user, bool* reached) {
    QtTestApp::WhenModalShown([user = std::move(user), reached](QWidget& shown) {
        *reached = true;
        user(shown);
    });
    QAction* action = FindMenuAction(frame.menuBar(), command);
    if (action == nullptr) return ADD_FAILURE() << "no menu item for " << command, void();
    action->trigger();
    QTest::qWait(10);
}

// A TIFF of two small pages, each with a black square.
void WriteTwoPageTiff(const std::filesystem::path& path) {
    const GhostscriptApi* gs = LoadGhostscript(nullptr);
    ASSERT_NE(gs, nullptr) << "libgs is one of the program's dependencies";
    const std::filesystem::path ps = path.parent_path() / "pages.ps";
    std::ofstream(ps) << "%!PS\n<< /PageSize [144 144] >> setpagedevice\n"
                         "0 72 72 72 rectfill showpage\n72 0 72 72 rectfill showpage\n";
    ASSERT_EQ(RunGhostscript(gs, {"gs", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-dQUIET", "-r150", "-sDEVICE=tiffg4",
                                  "-sOutputFile=" + path.string(), ps.string()}),
              0);
}

TEST(ScoreOptionDialogsUserTest, DrumSetLinksAPositionThatPlaybackPlaysAndARestartKeeps) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    bool reached = false;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        QTest::qWait(10);
        EXPECT_EQ(DrumSetSettings().bytes, kDrumSetDefaultNotes) << "a first start fills the defaults";
        EXPECT_TRUE(FindMenuAction(frame.menuBar(), cmd::kDrumSet)->isEnabled());
        RunCommand(frame, cmd::kDrumSet, [](QWidget& dialog) {
            auto* map = static_cast<CDrumMapCtrl*>(dialog.findChild<QWidget*>(QStringLiteral("drumMap")));
            if (map == nullptr) return Click(dialog, "&Cancel");
            const QPoint drum = Centre(map->Map().Drums()[static_cast<std::size_t>(map->Map().DrumIndexOf(38))]);
            const QPoint band = Centre(map->Map().Positions()[5]);
            Mouse(*map, QEvent::MouseButtonPress, drum, Qt::LeftButton, Qt::LeftButton);
            Mouse(*map, QEvent::MouseMove, band, Qt::NoButton, Qt::LeftButton);
            Mouse(*map, QEvent::MouseButtonRelease, band, Qt::LeftButton, Qt::NoButton);
            Click(dialog, "&OK");
        }, &reached);
        EXPECT_EQ(DrumSetSettings().Byte(5), 38);
        // The score's rendering takes its drum slots' notes from the block:
        // a note at the percussion staff's position 5 sounds 38.
        EXPECT_EQ(MapDrumSetKey(kFirstDrumSetKey + 5), 38);
        std::array<std::int8_t, 128> memory{};
        EXPECT_EQ(ScoreMidi_NotePitch(kFirstDrumSetKey + 5, kPercussionClef, 0, memory, 0), 38);

        // The user makes the first staff a percussion staff, writes a quarter
        // at position 5 and plays the score: the output hears 38 there.
        ScoreWindowUser user{frame};
        if (!user.TakeActiveView()) return ADD_FAILURE() << "no score window", CloseScoresUnsaved();
        const RECT staff = FirstPageStaffRect(user.Doc(), 0);
        const int step = (staff.bottom - staff.top) / 8;  // the staff's bottom line is position 8
        const std::vector<int> clefs = FirstStaffRecordOffsets(user.Score(), kScratchRow, tag::kClef);
        if (clefs.empty()) return ADD_FAILURE() << "no opening clef", CloseScoresUnsaved();
        const RECT clef = BoxRect(RowRecord(user.Score(), kScratchRow, clefs.front()));
        frame.OnCommand(scorecmd::kChangeMode);
        EXPECT_TRUE(ScoreUser::ChooseTool(kPercussionClefTool));
        user.ClickAt(staff.left + (clef.left + clef.right) / 2, staff.top + (clef.top + clef.bottom) / 2);
        const std::vector<int> changed = FirstStaffRecordOffsets(user.Score(), kScratchRow, tag::kClef);
        EXPECT_TRUE(!changed.empty() && (GetField(RowRecord(user.Score(), kScratchRow, changed.front()), rec::clef::kKind) &
                                           rec::clef::kKindMask) == rec::clef::kPercussion)
            << "the opening clef is the percussion clef";
        frame.OnCommand(scorecmd::kInsertMode);
        EXPECT_TRUE(ScoreUser::ChooseTool(kQuarterNoteTool));
        user.ClickAt(staff.left + 400, staff.bottom + 3 * step);
        CMidDoc* midi = dynamic_cast<CMidDoc*>(MidiLink().GetDoc(user.Doc().GetHeader(), user.Score().GetData()));
        if (midi == nullptr) return ADD_FAILURE() << "no MIDI rendering", CloseScoresUnsaved();
        timer.output->Clear();
        EXPECT_TRUE(user.Choose(playcmd::kPlay));
        RunVirtualClock(timer, timer.clock.Now() + 4'000'000);
        std::vector<int> heard;
        for (const std::uint32_t word : SentWords(*timer.output)) {
            if (IsNoteOnWord(word)) heard.push_back(static_cast<int>(word >> 8 & 0x7F));
        }
        EXPECT_EQ(heard, std::vector<int>{38}) << "the linked drum, not the slot's key or the default note";
        if (midi->Transport().Player().IsPlaying()) user.Choose(playcmd::kStop);
        CloseScoresUnsaved();
    });
    EXPECT_TRUE(reached);

    // A restart loads the block the first run saved at its exit.
    DrumSetDefaults(DrumSetSettings());
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame&) { EXPECT_EQ(DrumSetSettings().Byte(5), 38); });
    EXPECT_EQ(DrumSetSettings().Byte(5), 38);
}

TEST(ScoreOptionDialogsUserTest, AssociatedImagesShowBesideTheScore) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    const std::filesystem::path scan = folders.Root() + "/scan.tif";
    WriteTwoPageTiff(scan);
    bool reached = false;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        ScoreWindowUser user{frame};
        if (!user.NewScore()) return ADD_FAILURE() << "no score window", void();
        CEMFDoc& doc = user.Doc();
        EXPECT_FALSE(user.view->IsImagePaneOfSplit());
        RunCommand(frame, viewcmd::kAssociateImageFiles, [&](QWidget& shown) {
            auto& dialog = static_cast<CAssociateImagesDlg&>(shown);
            EXPECT_EQ(dialog.AddImageFile(scan.string()), 2);
            dialog.ImageList()->setCurrentRow(0);  // "scan.tif, p. 1"
            dialog.Associate();
            Click(dialog, "OK");
        }, &reached);
        QTest::qWait(20);
        const ScoreData data = doc.GetScore()->GetData();
        EmfResetCursor(data, kScratchRow);
        EXPECT_TRUE(EmfSeekPart(data, kScratchRow, 0) && EmfSeekPage(data, kScratchRow, 0));
        const auto field = EmfPageImagePath(data, kScratchRow);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(field.data())), scan.string());
        EXPECT_EQ(EmfGetPageFlags(data, kScratchRow), 1);  // page 1 of the file
        EXPECT_TRUE(doc.IsModified());
        // The window split: the image pane above the notation.
        int panes = 0;
        for (CView* view : doc.GetViews()) {
            if (auto* score = dynamic_cast<CEMFView*>(view); score != nullptr && score->IsImagePaneOfSplit()) ++panes;
        }
        EXPECT_EQ(panes, 1);
        // What the pane shows: page 1 of the file, whose black square stands
        // in the image's top left quarter (page 2's is in the bottom right).
        for (CView* view : doc.GetViews()) {
            auto* pane = dynamic_cast<CEMFView*>(view);
            if (pane == nullptr || !pane->IsImagePaneOfSplit()) continue;
            const QImage shot = pane->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QRect dark;
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = 0; x < shot.width(); ++x) {
                    if (qGray(shot.pixel(x, y)) < 64) dark |= QRect(x, y, 1, 1);
                }
            }
            if (dark.isEmpty()) {
                ADD_FAILURE() << "the page's black square is not shown";
                continue;
            }
            EXPECT_EQ(dark.topLeft(), QPoint(0, 0)) << "at the image's corner: page 1";
            EXPECT_NEAR(dark.width(), dark.height(), 2);
            const QPoint across(dark.right() + dark.width() / 2, dark.bottom() + dark.height() / 2);
            EXPECT_TRUE(shot.rect().contains(across) && qGray(shot.pixel(across)) > 128) << "nothing of page 2's square";
        }
        CloseScoresUnsaved();
    });
    EXPECT_TRUE(reached);
}

TEST(ScoreOptionDialogsUserTest, AutoSaveAndArrangeSystemsOpenFromTheirMenus) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    bool autoSave = false, arrange = false;
    const VovDocumentSettings saved = DocumentSettings();
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        ScoreWindowUser user{frame};
        if (!user.NewScore()) return ADD_FAILURE() << "no score window", void();
        RunCommand(frame, scorecmd::kAutoSaveOptions, [](QWidget& shown) {
            auto& dialog = static_cast<CAutoSaveDlg&>(shown);
            dialog.RuleButton(3)->click();
            Click(dialog, "OK");
        }, &autoSave);
        EXPECT_EQ(DocumentSettings().AutoSaveMode(), 3);

        const bool undoBefore = user.Doc().CanUndo();
        RunCommand(frame, cmd::kArrangeSystems, [](QWidget& dialog) { Click(dialog, "Cancel"); }, &arrange);
        EXPECT_EQ(user.Doc().CanUndo(), undoBefore) << "Cancel arranges nothing";
        EXPECT_TRUE(messages.shown.empty());
        CloseScoresUnsaved();
    });
    EXPECT_TRUE(autoSave);
    EXPECT_TRUE(arrange);
    DocumentSettings() = saved;
}

// The program on a virtual clock with a new score window, in which `body` runs.
void InNewScoreWindow(const std::function<void(CMainFrame&, ScoreWindowUser&, ShownMessages&, ScopedXdgFolders&)>& body) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        ScoreWindowUser user{frame};
        if (!user.NewScore()) return ADD_FAILURE() << "no score window", void();
        body(frame, user, messages, folders);
    });
}

// Every Print scope question shown while it lives, each answered with `scope`
// (-1: Cancel).
class PrintScopeAnswers {
public:
    explicit PrintScopeAnswers(int scope) : m_scope(scope) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = dynamic_cast<CPrintScopeDlg*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            ++asked;
            if (m_scope < 0) return dialog->reject();
            dialog->ScopeCombo()->setCurrentIndex(m_scope);
            Click(*dialog, "OK");
        });
        m_timer.start();
    }
    int asked = 0;

private:
    int m_scope;
    QTimer m_timer;
};

// File > Save as PDF of the active score window into `path`; the pages written.
std::size_t SaveAsPdf(CMainFrame& frame, const std::string& path) {
    std::filesystem::remove(path);
    ScopedFileChooser chooser([&](const FileDialogRequest&) { return FileDialogAnswer{true, {path}, 1}; });
    QAction* item = FindMenuAction(frame.menuBar(), viewcmd::kSaveAsPdf);
    if (item == nullptr) return ADD_FAILURE() << "no Save as PDF item", 0;
    item->trigger();
    QCoreApplication::processEvents();
    return PdfPageSizes(path).size();
}

// A score of one score part prints unasked; with a second score part the
// Print question comes first, and "Print All Score Parts" prints the pages
// of both.
TEST(ScoreOptionDialogsUserTest, TheScopeIsAskedOnlyOfAScoreOfSeveralScoreParts) {
    InNewScoreWindow([](CMainFrame& frame, ScoreWindowUser& user, ShownMessages& messages, ScopedXdgFolders& folders) {
        const std::string pdf = folders.TempFolder() + "/printed.pdf";
        {
            PrintScopeAnswers answers(1);
            EXPECT_EQ(SaveAsPdf(frame, pdf), 1U);
            EXPECT_EQ(answers.asked, 0) << "one score part: nothing to ask";
        }
        // Edit > Score-Part > Insert After (its New Part dialog confirmed).
        FindMenuAction(frame.menuBar(), cmd::kInsertPartAfter)->trigger();
        QTest::qWait(20);
        SetCurrentScore(user.Doc().GetHeader());
        EXPECT_EQ(EmfPartCount(user.Score().GetData(), kEditRow), 2);
        const struct {
            int scope;
            std::size_t pages;
        } cases[] = {{1, 2}, {0, 1}, {-1, 0}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.scope);
            PrintScopeAnswers answers(c.scope);
            EXPECT_EQ(SaveAsPdf(frame, pdf), c.pages);
            EXPECT_EQ(answers.asked, 1);
        }
        EXPECT_TRUE(messages.shown.size() == 1 && messages.shown[0].text.find("could not be written") != std::string::npos)
            << "a cancelled scope writes no file, and says so";
        CloseScoresUnsaved();
    });
}

// The stems of the first staff of each score part, in part order.
std::vector<int> StemsPerPart(CEMFEditScore& score) {
    score.SelectContext();
    std::vector<int> stems;
    for (int part = 0, parts = EmfPartCount(score.GetData(), kEditRow); part < parts; ++part) {
        stems.push_back(static_cast<int>(FirstStaffRecordOffsets(score, kScratchRow, tag::kStem, part).size()));
    }
    return stems;
}

// A copied score part pasted with Edit > Paste and a click: the Paste Part
// dialog asks where it goes; OK without a placement is refused, Below with
// Overlap puts it under the part clicked, Above with Add over it.
TEST(ScoreOptionDialogsUserTest, APastedScorePartGoesWhereThePastePartDialogPlacesIt) {
    InNewScoreWindow([](CMainFrame& frame, ScoreWindowUser& user, ShownMessages& messages, ScopedXdgFolders&) {
        // The empty score part copied, then a note written in it: the copies
        // are the parts without a stem.
        frame.OnCommand(ID_EDIT_SELECT_ALL);
        frame.OnCommand(ID_EDIT_COPY);
        const RECT staff = FirstPageStaffRect(user.Doc(), 0);
        frame.OnCommand(scorecmd::kInsertMode);
        EXPECT_TRUE(ScoreUser::ChooseTool(kQuarterNoteTool));
        user.ClickAt(staff.left + 400, (staff.top + staff.bottom) / 2);
        EXPECT_EQ(StemsPerPart(user.Score()), std::vector<int>{1});

        const auto pasteAt = [&](std::function<void(CPastePartDlg&)> answer) {
            bool asked = false;
            QtTestApp::WhenModalShown([&asked, answer](QWidget& modal) {
                auto* dialog = dynamic_cast<CPastePartDlg*>(&modal);
                if (dialog == nullptr) return static_cast<void>(static_cast<QDialog&>(modal).reject());
                asked = true;
                answer(*dialog);
            });
            frame.OnCommand(ID_EDIT_PASTE);
            const RECT first = FirstPageStaffRect(user.Doc(), 0);
            user.ClickAt(first.left + 900, (first.top + first.bottom) / 2);
            QTest::qWait(10);
            return asked;
        };
        EXPECT_TRUE(pasteAt([](CPastePartDlg& dialog) {
            Click(dialog, "OK");  // no placement yet: refused, the dialog stays
            EXPECT_TRUE(dialog.isVisible());
            dialog.BelowButton()->click();
            dialog.OverlapButton()->click();
            Click(dialog, "OK");
        }));
        ASSERT_EQ(messages.shown.size(), 1U);
        EXPECT_EQ(messages.shown[0].text, "Part placement not specified !");
        EXPECT_EQ(StemsPerPart(user.Score()), (std::vector<int>{1, 0})) << "pasted below the part clicked";

        EXPECT_TRUE(pasteAt([](CPastePartDlg& dialog) {
            dialog.AboveButton()->click();
            dialog.AddButton()->click();
            Click(dialog, "OK");
        }));
        EXPECT_EQ(StemsPerPart(user.Score()), (std::vector<int>{0, 1, 0})) << "pasted above the part clicked";

        EXPECT_TRUE(pasteAt([](CPastePartDlg& dialog) { Click(dialog, "Cancel"); }));
        EXPECT_EQ(StemsPerPart(user.Score()).size(), 3U) << "Cancel pastes nothing";
        messages.shown.clear();
        CloseScoresUnsaved();
    });
}

}  // namespace
}  // namespace lyr::test
