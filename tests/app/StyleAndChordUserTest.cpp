// A text style and a guitar chord as a user makes them in the running
// program. The Text tool's text gets a new style "Big" of 24 points through
// a right click (the style command) and redraws larger; the style saved to
// the library is offered by Load Styles after a restart. The guitar-chord
// tool's chord, edited in the Guitar Chord dialog to G, shows its name and
// diagram (a new profile shows chord symbols), and the next click puts in a
// G that Edit > Undo takes away. A G over every system of a score turned
// to landscape prints over its own staff on every page of the PDF; Edit >
// Transpose with Transpose Symbols ticked turns a G into an A.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <filesystem>

#include <functional>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "document/EMFDoc.h"
#include "document/ScoreCommandIds.h"
#include "document/ScoreFormatCommands.h"
#include "document/WholeScoreCommands.h"
#include "document/view/EMFView.h"
#include "model/elements/GuitarChordElement.h"
#include "model/score/ViewSettings.h"
#include "notation/edit/records/RowRecords.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTags.h"
#include "store/records/ToolIds.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/ScoreUser.h"
#include "tests/support/PdfPages.h"
#include "tests/support/QtTestApp.h"
#include "tools/dialogs/GuitarChordDlg.h"
#include "tools/dialogs/PageSetupDlg.h"
#include "tools/dialogs/TextStyleDlg.h"
#include "tools/dialogs/TransposeSheet.h"
#include "tools/dialogs/TextStylesLibDialog.h"

namespace lyr::test {
namespace {

// The dark pixels of the score view inside a page rectangle given relative
// to the first staff of the first page.
int DarkPixels(ScoreUser& user, const RECT& staff, const RECT& around) {
    user.view->viewport()->repaint();
    const QImage shot = user.view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area = QRect(user.Client(staff.left + around.left, staff.top + around.top),
                             user.Client(staff.left + around.right, staff.top + around.bottom))
                           .intersected(shot.rect());
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) dark += qGray(shot.pixel(x, y)) < 96 ? 1 : 0;
    }
    return dark;
}

// The box of a record on the first staff, staff-relative.
RECT BoxOf(CEMFEditScore& score, int offset, int row = kScratchRow) { return BoxRect(RowRecord(score, row, offset)); }

// A modal dialog of the type the step expects, answered; any other is refused.
template <class Dialog>
void Answer(bool& shown, std::function<void(Dialog&)> answer) {
    QtTestApp::WhenModalShown([&shown, answer](QWidget& modal) {
        auto* dialog = dynamic_cast<Dialog*>(&modal);
        shown = dialog != nullptr;
        if (dialog != nullptr) return answer(*dialog);
        ADD_FAILURE() << "another dialog: " << modal.windowTitle().toStdString();
        if (auto* other = dynamic_cast<QDialog*>(&modal)) other->reject();
    });
}

// In the Guitar Chord dialog the user slides through the library to G.
void PickG(CGuitarChordDlg& dialog) {
    for (int entry = 0; entry <= dialog.Slider()->maximum(); ++entry) {
        dialog.Slider()->setValue(entry);
        std::string name;
        dialog.Chord().FormatName(name);
        if (name == "G") return dialog.accept();
    }
    ADD_FAILURE() << "no G in the library";
    dialog.reject();
}

// A run of the program on a virtual clock: a new score window in Insert
// mode, its first staff on the first page handed to the test's steps; the
// palette's tools put back and any message shown a failure at the end.
struct NewScoreRuns {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    std::uint32_t toolState = PaletteManager().State();
    ~NewScoreRuns() { RestoreToolsAndReport(toolState, messages.shown); }

    void Run(const std::function<void(CMainFrame&, ScoreUser&, const RECT&)>& steps) {
        RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
            ScoreUser user{{frame}};
            if (!user.NewScore()) return ADD_FAILURE() << "no score window", void();
            frame.OnCommand(scorecmd::kInsertMode);
            steps(frame, user, FirstPageStaffRect(user.Doc(), 0));
            ScoreUser::ChooseTool(tool::kQuarterNote);
            CloseScoresUnsaved();
        });
    }
};

TEST(StyleAndChordUserTest, ANewTextStyleRedrawsTheTextAndComesBackFromTheLibraryAfterARestart) {
    NewScoreRuns runs;
    ShownMessages& messages = runs.messages;
    runs.Run([&](CMainFrame& frame, ScoreUser& user, const RECT& staff) {
        EXPECT_TRUE(ScoreUser::ChooseTool(tool::kText));
        user.ClickAt(staff.left + 600, staff.top - 60);
        EXPECT_TRUE(user.view->IsTextEditOpen()) << "the Text tool opened a text";
        QTest::keyClicks(user.view, "Hello");
        QCoreApplication::processEvents();
        std::vector<int> texts = FirstStaffRecordOffsets(user.Score(), kScratchRow, tag::kText);
        if (texts.size() != 1) return void(ADD_FAILURE() << "one text on the staff");
        const RECT before = BoxOf(user.Score(), texts.front());

        // The style command: the Text style dialog; Add, 24 points, its
        // colour kept, named "Big"; OK.
        bool styled = false;
        std::string chosenName;
        Answer<CTextStyleDlg>(styled, [&](CTextStyleDlg& dialog) {
            bool font = false;
            Answer<QFontDialog>(font, [&](QFontDialog& fonts) {
                QFont big = fonts.currentFont();
                big.setPointSize(24);
                fonts.setCurrentFont(big);
                bool colour = false;
                Answer<QColorDialog>(colour, [&](QColorDialog& colours) {
                    bool named = false;
                    Answer<CStyleNameDlg>(named, [](CStyleNameDlg& name) {
                        name.Edit()->setText(QStringLiteral("Big"));
                        name.accept();
                    });
                    colours.accept();
                });
                fonts.accept();
            });
            dialog.AddStyle();
            EXPECT_TRUE(font);
            if (QListWidgetItem* item = dialog.List()->currentItem()) chosenName = item->text().toStdString();
            dialog.accept();
        });
        QTest::mouseClick(user.view->viewport(), Qt::RightButton, {}, user.Client(staff.left + 600, staff.top - 60));
        QTest::qWait(20);
        EXPECT_TRUE(styled);
        EXPECT_EQ(chosenName, "Big") << "the added style is the one chosen";
        EXPECT_TRUE(ScoreUser::ChooseTool(tool::kQuarterNote));  // the text closed
        texts = FirstStaffRecordOffsets(user.Score(), kScratchRow, tag::kText);
        if (texts.size() != 1) return void(ADD_FAILURE() << "still one text");
        const RECT after = BoxOf(user.Score(), texts.front());
        EXPECT_GT(after.bottom - after.top, before.bottom - before.top) << "the text is laid out larger";
        const RECT around{after.left - 10, std::min(before.top, after.top) - 10, after.right + 10, std::max(before.bottom, after.bottom) + 10};
        EXPECT_GT(DarkPixels(user, staff, around), 0) << "and drawn";

        // Save Style of "Big" into the library.
        bool saved = false;
        Answer<CTextStyleDlg>(saved, [&](CTextStyleDlg& dialog) {
            const QList<QListWidgetItem*> big = dialog.List()->findItems(QStringLiteral("Big"), Qt::MatchExactly);
            if (big.size() == 1) dialog.List()->setCurrentItem(big.front());
            dialog.SaveStyle();
            dialog.reject();
        });
        frame.OnCommand(scorecmd::kInsertMode);
        EXPECT_TRUE(ScoreUser::ChooseTool(tool::kText));
        user.ClickAt(staff.left + 1200, staff.top - 60);
        QTest::mouseClick(user.view->viewport(), Qt::RightButton, {}, user.Client(staff.left + 1200, staff.top - 60));
        QTest::qWait(20);
        EXPECT_TRUE(saved);
        EXPECT_TRUE(messages.shown.size() == 1 && messages.shown[0].text.rfind("Big has been successfully added", 0) == 0);
        messages.shown.clear();
    });

    // After a restart, Load Styles offers "Big".
    runs.Run([&](CMainFrame&, ScoreUser& user, const RECT& staff) {
        EXPECT_TRUE(ScoreUser::ChooseTool(tool::kText));
        user.ClickAt(staff.left + 600, staff.top - 60);
        std::vector<std::string> offered;
        bool shown = false;
        Answer<CTextStyleDlg>(shown, [&](CTextStyleDlg& dialog) {
            bool library = false;
            Answer<CTextStylesLibDialog>(library, [&](CTextStylesLibDialog& styles) {
                for (int row = 0; row < styles.List()->count(); ++row) offered.push_back(styles.List()->item(row)->text().toStdString());
                styles.reject();
            });
            dialog.LoadStyles();
            dialog.reject();
        });
        QTest::mouseClick(user.view->viewport(), Qt::RightButton, {}, user.Client(staff.left + 600, staff.top - 60));
        QTest::qWait(20);
        EXPECT_TRUE(shown);
        EXPECT_EQ(offered, std::vector<std::string>{"Big"});
    });
}

TEST(StyleAndChordUserTest, AGuitarChordPickedInTheDialogIsDrawnWithItsDiagramAndUndoTakesTheNextAway) {
    NewScoreRuns runs;
    runs.Run([&](CMainFrame& frame, ScoreUser& user, const RECT& staff) {
        EXPECT_EQ(ViewSettings().bytes[vovviewblock::kChordDisplay] & 0x3, 3) << "a new profile shows names and fretboards";
        EXPECT_TRUE(ScoreUser::ChooseTool(tool::kGuitarChord));
        // The tool puts in the chord it remembers (none yet): an empty one.
        user.ClickAt(staff.left + 500, staff.top - 80);
        std::vector<int> chords = FirstStaffRecordOffsets(user.Score(), kScratchRow, tag::kGuch);
        if (chords.size() != 1) return void(ADD_FAILURE() << "the tool put in a chord");
        const RECT empty = BoxOf(user.Score(), chords.front());

        // A click on it: the Guitar Chord dialog, where the user picks G.
        bool picked = false;
        Answer<CGuitarChordDlg>(picked, PickG);
        user.ClickAt(staff.left + (empty.left + empty.right) / 2, staff.top + (empty.top + empty.bottom) / 2);
        EXPECT_TRUE(picked);
        chords = FirstStaffRecordOffsets(user.Score(), kScratchRow, tag::kGuch);
        if (chords.size() != 1) return void(ADD_FAILURE() << "edited, not added");
        {
            CGuitarChordElement chord(&user.Score(), kScratchRow, chords.front());
            std::string name;
            chord.FormatName(name);
            EXPECT_EQ(name, "G");
            EXPECT_NE(RowRecord(user.Score(), kScratchRow, chords.front())[38], 0) << "with its diagram";
        }
        const RECT g = BoxOf(user.Score(), chords.front());
        const int drawn = DarkPixels(user, staff, g);
        EXPECT_GT(drawn, 40) << "its name and diagram on the page";

        // The next click puts in the remembered G; Edit > Undo takes it away.
        const int x = staff.left + 1400;
        user.ClickAt(x, staff.top - 80);
        chords = FirstStaffRecordOffsets(user.Score(), kScratchRow, tag::kGuch);
        EXPECT_EQ(chords.size(), 2U);
        RECT second{};
        for (int offset : chords) {
            const RECT box = BoxOf(user.Score(), offset);
            if (box.left > g.right) second = box;
        }
        EXPECT_NEAR(DarkPixels(user, staff, second), drawn, drawn / 4) << "another G, drawn alike";
        FindMenuAction(frame.menuBar(), ID_EDIT_UNDO)->trigger();
        QTest::qWait(20);
        EXPECT_EQ(FirstStaffRecordOffsets(user.Score(), kScratchRow, tag::kGuch).size(), 1U);
        EXPECT_EQ(DarkPixels(user, staff, second), 0) << "nothing left where it stood";
        EXPECT_GT(DarkPixels(user, staff, g), 0) << "the first chord stays";
    });
}

// The first staff of a system of a page of the first score part, in page units.
RECT SystemStaffRect(ScoreUser& user, int page, int system) {
    SetCurrentScore(user.Doc().GetHeader());
    CEMFEditScore& score = user.Score();
    const ScoreData data = score.GetData();
    EmfResetCursor(data, 3);
    EmfSeekPart(data, 3, 0);
    RECT r{};
    if (EmfSeekPage(data, 3, page) && score.SeekSystem(3, system) && score.SeekStaff(3, 0)) score.GetStaffRect(3, &r);
    return r;
}

// The guitar chords over the first staff of a system, each at its place on the page.
std::vector<RECT> SystemChords(ScoreUser& user, int page, int system) {
    const RECT staff = SystemStaffRect(user, page, system);
    std::vector<RECT> chords;
    const StaffStreamView view = RowStream(user.Score(), 3);
    for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
        if (view.TagAt(at) != tag::kGuch) continue;
        const RECT b = BoxOf(user.Score(), at, 3);
        chords.push_back(RECT{staff.left + b.left, staff.top + b.top, staff.left + b.right, staff.top + b.bottom});
    }
    return chords;
}

// The mouse passes over the first staff of a system of the first page (it
// becomes the active staff) to a point above it and clicks there, the view
// scrolled to it first.
void ClickAboveSystem(ScoreUser& user, int system, int x, int y) {
    const RECT staff = SystemStaffRect(user, 0, system);
    user.view->ScrollToPixel(0, std::max(0, user.view->Zoom().Scale(staff.top) - user.view->viewport()->height() / 2));
    QCoreApplication::processEvents();
    QTest::mouseMove(user.view->viewport(), user.Client(staff.left + x, (staff.top + staff.bottom) / 2));
    QCoreApplication::processEvents();
    user.ClickAt(staff.left + x, staff.top + y);
}

// A G over the first staff of every system of a new score, its page then
// turned to landscape (the systems flow onto two pages): File > Save as PDF
// prints every chord inside its own box over its own staff.
TEST(StyleAndChordUserTest, GuitarChordsPrintOverTheirOwnStavesOnEverySystemAndPage) {
    NewScoreRuns runs;
    runs.Run([&](CMainFrame& frame, ScoreUser& user, const RECT&) {
        const int systems = user.Score().GetSystemCount(3);
        ASSERT_GE(systems, 5) << "a new piano score's page";
        EXPECT_TRUE(ScoreUser::ChooseTool(tool::kGuitarChord));
        ClickAboveSystem(user, 0, 500, -80);
        // The first one is made a G in the dialog; the tool then remembers it.
        const std::vector<RECT> first = SystemChords(user, 0, 0);
        ASSERT_EQ(first.size(), 1U);
        bool picked = false;
        Answer<CGuitarChordDlg>(picked, PickG);
        const RECT staff = SystemStaffRect(user, 0, 0);
        ClickAboveSystem(user, 0, (first[0].left + first[0].right) / 2 - staff.left,
                         (first[0].top + first[0].bottom) / 2 - staff.top);
        ASSERT_TRUE(picked);
        for (int s = 1; s < systems; ++s) ClickAboveSystem(user, s, 500, -80);

        // File > Page Setup > Landscape.
        QtTestApp::WhenModalShown([](QWidget& modal) {
            auto* page = dynamic_cast<CPageSetupDlg*>(&modal);
            if (page == nullptr) return static_cast<void>(static_cast<QDialog&>(modal).reject());
            page->Orientation()->setCurrentIndex(1);
            page->accept();
        });
        FindMenuAction(frame.menuBar(), cmd::kPageSetup)->trigger();
        QTest::qWait(20);
        const int pages = EmfPageCount(user.Score().GetData(), 3);
        ASSERT_GE(pages, 2) << "the landscape pages take fewer systems";

        const std::filesystem::path pdf = std::filesystem::path(runs.folders.TempFolder()) / "chords.pdf";
        {
            ScopedFileChooser chooser([&](const FileDialogRequest&) { return FileDialogAnswer{true, {pdf.string()}, 1}; });
            FindMenuAction(frame.menuBar(), viewcmd::kSaveAsPdf)->trigger();
            QCoreApplication::processEvents();
        }
        int firstInk = 0, printed = 0;
        for (int p = 0; p < pages; ++p) {
            constexpr int kDpi = 100;
            const QImage sheet = RasterisePdfPage(pdf.string(), p + 1, kDpi);
            ASSERT_FALSE(sheet.isNull()) << "pdftoppm reads page " << p + 1;
            // A 3300 x 2550 page at 300 dpi prints at 97 % in the middle of its sheet.
            const auto px = [&](int units, int size) { return ((size - size * 97 / 100) / 2 + units * 97 / 100) * kDpi / 300; };
            const auto dark = [&](const RECT& r) {
                int count = 0;
                for (int y = std::max(0, px(r.top, 2550)); y <= std::min(sheet.height() - 1, px(r.bottom, 2550)); ++y)
                    for (int x = std::max(0, px(r.left, 3300)); x <= std::min(sheet.width() - 1, px(r.right, 3300)); ++x)
                        count += qGray(sheet.pixel(x, y)) < 128 ? 1 : 0;
                return count;
            };
            SystemStaffRect(user, p, 0);
            for (int s = 0, n = user.Score().GetSystemCount(3); s < n; ++s, ++printed) {
                const std::vector<RECT> chords = SystemChords(user, p, s);
                ASSERT_EQ(chords.size(), 1U) << "page " << p + 1 << " system " << s + 1;
                if (printed == 0) firstInk = dark(chords[0]);
                EXPECT_GT(dark(chords[0]), 30) << "page " << p + 1 << " system " << s + 1;
                EXPECT_NEAR(dark(chords[0]), firstInk, firstInk / 5) << "page " << p + 1 << " system " << s + 1;
            }
        }
        EXPECT_EQ(printed, systems);
    });
}

// A G over the first staff; Edit > Transpose to D with Transpose Symbols
// ticked makes it an A, Undo a G again.
TEST(StyleAndChordUserTest, TransposeWithSymbolsTickedTransposesTheChordNames) {
    NewScoreRuns runs;
    runs.Run([&](CMainFrame& frame, ScoreUser& user, const RECT&) {
        EXPECT_TRUE(ScoreUser::ChooseTool(tool::kGuitarChord));
        ClickAboveSystem(user, 0, 500, -80);
        const std::vector<int> chords = FirstStaffRecordOffsets(user.Score(), kScratchRow, tag::kGuch);
        ASSERT_EQ(chords.size(), 1U);
        const RECT box = BoxOf(user.Score(), chords.front());
        bool picked = false;
        Answer<CGuitarChordDlg>(picked, PickG);
        ClickAboveSystem(user, 0, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
        ASSERT_TRUE(picked);
        const auto name = [&] {
            const std::vector<int> now = FirstStaffRecordOffsets(user.Score(), kScratchRow, tag::kGuch);
            if (now.size() != 1) return std::string("chords: ") + std::to_string(now.size());
            CGuitarChordElement chord(&user.Score(), kScratchRow, now.front());
            std::string text;
            chord.FormatName(text);
            return text;
        };
        ASSERT_EQ(name(), "G");
        bool shown = false;
        Answer<CTransposeSheet>(shown, [](CTransposeSheet& sheet) {
            if (!sheet.TypePage().SymbolsBox()->isChecked()) sheet.TypePage().SymbolsBox()->click();
            sheet.TypePage().ModeButton(1)->click();
            sheet.TypePage().Bar()->setValue(-2);  // D major
            sheet.accept();
        });
        FindMenuAction(frame.menuBar(), cmd::kTranspose)->trigger();
        QTest::qWait(20);
        EXPECT_TRUE(shown);
        EXPECT_EQ(name(), "A");
        FindMenuAction(frame.menuBar(), ID_EDIT_UNDO)->trigger();
        QTest::qWait(20);
        EXPECT_EQ(name(), "G");
    });
}

}  // namespace
}  // namespace lyr::test
