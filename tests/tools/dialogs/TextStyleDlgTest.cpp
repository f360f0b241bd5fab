// The Text style dialog on a score's style table, the Style name dialog and
// the Text Style Library dialog over a library file of the test's own.

#include "tools/dialogs/TextStyleDlg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>

#include <fstream>

#include "platform/ui/DlgItems.h"
#include "platform/ui/WinDefs.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/tools/dialogs/ModalHelpers.h"
#include "tools/dialogs/TextFontChooser.h"
#include "tools/dialogs/TextStylesLibDialog.h"
#include "tools/libraries/TextStyleLibFile.h"

namespace lyr {
namespace {

using test::FileBytes;
using test::WhenModal;

// The defaults make two styles built from the same name equal, so a test that needs a different
// style under that name passes another height or face.
TextStyle Style(const char* name, int height = -16, const char* face = "Arial") {
    TextStyle style;
    style.SetName(name);
    style.SetFaceName(face);
    style.SetHeight(height);
    style.SetWeight(400);
    return style;
}

std::vector<std::string> Names(const CTextStyleLib& library) {
    std::vector<std::string> names;
    for (int i = 0; i < library.GetSize(); ++i) names.emplace_back(library.GetAt(i).Name());
    return names;
}

// Answers the Style name dialog with each name in turn (an empty optional: Cancel).
void AnswerNames(std::vector<std::optional<std::string>> names) {
    // The recursion ends here, with no handler left waiting once the names are used up.
    if (names.empty()) return;
    // The names are captured by value because the dialog opens after this function has returned.
    // The lambda is mutable since it removes the name it uses from its own copy.
    WhenModal<CStyleNameDlg>([names](CStyleNameDlg& dialog) mutable {
        const std::optional<std::string> name = names.front();
        names.erase(names.begin());
        // The handler for the next dialog is set before this one closes, because a refused name
        // makes the next dialog open straight away, inside the same click.
        AnswerNames(names);
        if (!name) {
            dialog.reject();
            return;
        }
        dialog.Edit()->setText(QString::fromStdString(*name));
        dialog.accept();
    });
}

// The font dialog is replaced by a function that counts its calls and always picks chosenHeight
// and one colour, so adding and modifying run without a real font window. Messages go to a sink
// that records them and gives the answers a test has prepared.
class TextStyleDlgTest : public ::testing::Test {
protected:
    TextStyleDlgTest() {
        for (const char* name : {"Big", "Small", "Tiny"}) score.Add(Style(name));
        previousChooser = SetTextFontChooser([this](TextFontChoice& choice, QWidget*) {
            ++fontDialogs;
            // The first four bytes of logFont hold the height. For -32, which is 0xFFFFFFE0 as
            // unsigned, they become E0 FF FF FF.
            for (std::size_t i = 0; i < 4; ++i)  // the height, little-endian
                choice.logFont[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(chosenHeight) >> (8 * i));
            choice.colour = 0x0000FF;
            return true;
        });
    }
    // The chooser installed by the constructor holds a pointer to this fixture, so it must be
    // taken out before the fixture goes away.
    ~TextStyleDlgTest() override { SetTextFontChooser(previousChooser); }

    static void Click(QWidget& dialog, UINT id) {
        auto* button = dynamic_cast<QAbstractButton*>(GetDlgItem(&dialog, id));
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    static bool Enabled(QWidget& dialog, UINT id) { return GetDlgItem(&dialog, id)->isEnabled(); }
    // Runs the dialog with `action` inside; closes it with `end`.
    int Run(CTextStyleDlg& dialog, const std::function<void(CTextStyleDlg&)>& action, int end = IDOK) {
        WhenModal<CTextStyleDlg>([&](CTextStyleDlg& shown) {
            action(shown);
            // The action may already have closed the dialog, and closing it a second time could
            // change its result.
            if (shown.isVisible()) end == IDOK ? shown.accept() : shown.reject();
        });
        return dialog.DoModal();
    }
    void WriteLibrary(std::initializer_list<TextStyle> styles) {
        CTextStyleLib library;
        // A new library starts with the five standard styles, so it is emptied first to hold
        // exactly the styles given.
        library.SetSize(0);
        for (const TextStyle& style : styles) library.Add(style);
        ASSERT_TRUE(SaveLibraryFile(library));
    }
    // Reading the file again on each call lets the checks see what was really written, not what
    // the dialog holds in memory.
    static CTextStyleLib ReadLibrary() {
        CTextStyleLib library;
        library.SetSize(0);
        ReadTextStyleFile(GetTextStyleLibraryPath(), library);
        return library;
    }

    test::QtTestApp qt;
    test::ScopedDataHome home;
    test::RecordingMessageSink sink;
    CTextStyleLib score;  // the five standard styles, then Big, Small and Tiny (5 to 7)
    TextFontChooser previousChooser;
    int fontDialogs = 0;
    int chosenHeight = -32;
};

TEST_F(TextStyleDlgTest, StandardStylesCannotBeDeletedOrSavedAndDeletionsAreHandedBackInOrder) {
    CTextStyleDlg dialog(&score, "Example");
    // Index 2 is the standard title style, which is where the dialog opens.
    dialog.m_current = 2;
    const CTextStyleLib before = score;
    const int result = Run(dialog, [&](CTextStyleDlg& shown) {
        EXPECT_FALSE(Enabled(shown, CTextStyleDlg::kDelete));
        EXPECT_FALSE(Enabled(shown, CTextStyleDlg::kSave));
        // The call goes round the disabled button to show that DeleteStyle() refuses by itself:
        // one message, and still all eight styles.
        shown.DeleteStyle();  // reached anyway
        ASSERT_EQ(sink.Messages().size(), 1u);
        EXPECT_EQ(sink.Messages()[0].text, "You cannot delete standard \" Title (header)\" style!");
        EXPECT_EQ(shown.Working().GetSize(), 8);

        shown.SelectStyle(6);  // Small
        EXPECT_TRUE(Enabled(shown, CTextStyleDlg::kDelete));
        EXPECT_TRUE(Enabled(shown, CTextStyleDlg::kSave));
        Click(shown, CTextStyleDlg::kDelete);
        EXPECT_EQ(sink.Messages().back().text,
                  "All texts associated with \"Small\" style will be associated with default style.\n");
        EXPECT_EQ(shown.List()->currentItem()->text(), QStringLiteral("Tiny")) << "the item that took its place";
        // With Small gone from place 6, Tiny moves up from 7 to 6. Its deletion is therefore
        // reported as 6 again, and a caller that removes 6 twice in this order takes out both.
        Click(shown, CTextStyleDlg::kDelete);  // Tiny, now working style 6
        EXPECT_EQ(Names(shown.Working()).back(), "Big");
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.Deleted(), (std::vector<int>{6, 6})) << "each as the table stands after the one before";
    // The dialog works on its own copy and only reports deletions, so the score still has Small
    // and Tiny after OK.
    EXPECT_EQ(Names(score), Names(before)) << "the caller removes them";
}

TEST_F(TextStyleDlgTest, AddedStylesAreAppendedOnOkAndAnAddedOneDeletedIsNoDeletion) {
    CTextStyleDlg dialog(&score, "");
    dialog.m_current = 5;
    Run(dialog, [&](CTextStyleDlg& shown) {
        // A name equal but for case, and an empty one, ask again.
        AnswerNames({"small", "", "Huge"});
        // One click uses up all three prepared answers: "small" clashes with Small, the empty name
        // is refused, and "Huge" is taken. The font chooser runs only once, so the refused names
        // do not reach it.
        Click(shown, CTextStyleDlg::kAdd);
        EXPECT_EQ(fontDialogs, 1);
        EXPECT_EQ(Names(shown.Working()).back(), "Huge");
        EXPECT_EQ(shown.List()->currentItem()->text(), QStringLiteral("Huge")) << "the new style is chosen";
        // Five standard styles and three of the test's own fill places 0 to 7, so the added style
        // is at 8.
        EXPECT_EQ(shown.Working().GetAt(8).Height(), -32);
        EXPECT_EQ(shown.Working().GetAt(8).Colour(), 0x0000FFu);
        AnswerNames({"Gone"});
        Click(shown, CTextStyleDlg::kAdd);
        // Gone was added in this same run and the score has never had it, so its deletion must not
        // appear in Deleted(), where its index would mean nothing to the caller.
        Click(shown, CTextStyleDlg::kDelete);  // Gone
        AnswerNames({std::nullopt});
        Click(shown, CTextStyleDlg::kAdd);  // cancelled: nothing added
        shown.SelectStyle(5);
        Click(shown, CTextStyleDlg::kModify);
    });
    EXPECT_TRUE(dialog.Deleted().empty());
    EXPECT_EQ(Names(score), (std::vector<std::string>{" Default", " Lyric", " Title (header)",
                                                      " Composer name (header)", " Instrument name", "Big", "Small",
                                                      "Tiny", "Huge"}));
    // Modified styles are written into the score on OK, unlike deletions, which are left to the
    // caller.
    EXPECT_EQ(score.GetAt(5).Height(), -32) << "Big modified";
    EXPECT_EQ(dialog.m_current, 5);
}

TEST_F(TextStyleDlgTest, CancelLeavesTheScoresStylesAndLyricModeOnlyModifies) {
    const CTextStyleLib before = score;
    CTextStyleDlg dialog(&score, "la");
    dialog.m_current = 1;
    dialog.m_lyricMode = 1;
    Run(
        dialog,
        [&](CTextStyleDlg& shown) {
            EXPECT_FALSE(shown.List()->isEnabled());
            EXPECT_FALSE(Enabled(shown, CTextStyleDlg::kAdd));
            EXPECT_FALSE(Enabled(shown, CTextStyleDlg::kDelete));
            // The modification does go through to the working copy, so after Cancel the comparison
            // below shows that this copy was dropped.
            Click(shown, CTextStyleDlg::kModify);
        },
        IDCANCEL);
    EXPECT_EQ(Names(score), Names(before));
    EXPECT_EQ(score.GetAt(1), before.GetAt(1));
}

TEST_F(TextStyleDlgTest, SavingAStyleAppendsOrReplacesByExactName) {
    // The library's only style differs from the score's Big just in case. Unlike the name check
    // when adding, the library match is exact, so both may stand side by side.
    WriteLibrary({Style("big", -20)});
    CTextStyleDlg dialog(&score, "");
    dialog.m_current = 5;  // Big
    Run(dialog, [&](CTextStyleDlg& shown) {
        Click(shown, CTextStyleDlg::kSave);
        EXPECT_EQ(Names(ReadLibrary()), (std::vector<std::string>{"big", "Big"})) << "another case: a second style";
        EXPECT_EQ(sink.Messages().back().text,
                  "Big has been successfully added to text styles library and can be imported to each VOV document.");
        // The answer has to be prepared before the click, because the question is asked and
        // answered within it.
        sink.Answer(MsgAnswer::No);
        Click(shown, CTextStyleDlg::kSave);
        EXPECT_EQ(sink.Messages().back().caption, "Text style exists");
        EXPECT_EQ(sink.Messages().back().text,
                  "Text style named Big already exists in library. Do you want to overwrite the old style with the new one?");
        sink.Answer(MsgAnswer::Yes);
        // The chooser reads this member each time it runs, so the change takes effect at the next
        // Modify.
        chosenHeight = -40;
        Click(shown, CTextStyleDlg::kModify);
        Click(shown, CTextStyleDlg::kSave);
        const CTextStyleLib saved = ReadLibrary();
        // Still two styles: the overwrite replaced the entry in its place instead of adding a
        // third.
        ASSERT_EQ(saved.GetSize(), 2);
        EXPECT_EQ(saved.GetAt(1).Height(), -40) << "replaced";
    });
}

TEST_F(TextStyleDlgTest, SaveStyleOnALibraryThatCannotBeReadWritesNothing) {
    std::filesystem::create_directories(GetTextStyleLibraryPath().parent_path());
    // The length is passed to std::string because the four bytes contain zeros, at which a plain C
    // string would end. A single x follows, which is not enough to make a readable style.
    std::ofstream(GetTextStyleLibraryPath(), std::ios::binary) << "STSL" << std::string("\x01\x00\x00\x00", 4) << "x";
    // The whole file is compared byte for byte, so even a rewrite that left it just as unreadable
    // would be noticed.
    const std::vector<std::uint8_t> before = FileBytes(GetTextStyleLibraryPath());
    CTextStyleDlg dialog(&score, "");
    dialog.m_current = 6;
    Run(dialog, [&](CTextStyleDlg& shown) { Click(shown, CTextStyleDlg::kSave); });
    EXPECT_EQ(FileBytes(GetTextStyleLibraryPath()), before);
    ASSERT_FALSE(sink.Messages().empty());
    EXPECT_NE(sink.Messages().back().text.find("could not be read"), std::string::npos);

    // An absent library is made.
    std::filesystem::remove(GetTextStyleLibraryPath());
    CTextStyleDlg again(&score, "");
    again.m_current = 6;
    Run(again, [&](CTextStyleDlg& shown) { Click(shown, CTextStyleDlg::kSave); });
    EXPECT_EQ(Names(ReadLibrary()), std::vector<std::string>{"Small"});
}

TEST_F(TextStyleDlgTest, LoadingTakesEachLibraryStyleOnceAndKeepsTheCurrentStyle) {
    // The first Big equals the one already in the score, the second has the same name but another
    // height, and Fancy is new.
    WriteLibrary({Style("Big"), Style("Big", -40), Style("Fancy", -18, "Courier")});
    CTextStyleDlg dialog(&score, "");
    dialog.m_current = 6;
    Run(dialog, [&](CTextStyleDlg& shown) {
        // Loading twice must add nothing the second time, since by then each of the three library
        // styles has an equal in the working table. The handler is set anew for each load.
        for (int time = 0; time < 2; ++time) {
            WhenModal<CTextStylesLibDialog>([](CTextStylesLibDialog& library) {
                library.SelectStyles({0, 1, 2});
                library.accept();
            });
            Click(shown, CTextStyleDlg::kLoad);
        }
        EXPECT_EQ(shown.List()->currentItem()->text(), QStringLiteral("Small"));
    });
    // Duplicates are judged by the whole style and not by the name: eight styles plus the second
    // Big and Fancy make ten.
    EXPECT_EQ(Names(score), (std::vector<std::string>{" Default", " Lyric", " Title (header)",
                                                      " Composer name (header)", " Instrument name", "Big", "Small",
                                                      "Tiny", "Big", "Fancy"}))
        << "the equal Big once, the other Big (another font) as a second entry";
    EXPECT_EQ(score.GetAt(8).Height(), -40);
    EXPECT_EQ(dialog.m_current, 6);
}

TEST_F(TextStyleDlgTest, TheLibraryDialogRemovesTheSelectedStylesAndCancelPutsThemBackAtTheEnd) {
    CTextStyleLib library;
    library.SetSize(0);
    // One name is the beginning of another and one occurs twice, so a removal that searched by
    // part of a name, or took the first equal one, would hit the wrong entry.
    for (const char* name : {"Title 2", "Title", "Alpha", "Beta", "Title"}) library.Add(Style(name));
    struct Case {
        const char* what;
        std::vector<int> selected;
        bool cancel;
        std::vector<std::string> after;
    };
    // The numbers are places in the library, not rows of the sorted list: 1 is the first Title,
    // although row 1 of the list would show Beta. In the third case 4 is the last Title, and the
    // one before Alpha has to stay.
    const Case cases[] = {
        {"\"Title\" is not \"Title 2\"", {1}, false, {"Title 2", "Alpha", "Beta", "Title"}},
        {"two adjacent", {2, 3}, false, {"Title 2", "Title", "Title"}},
        {"equal names: the one chosen", {4}, false, {"Title 2", "Title", "Alpha", "Beta"}},
        {"Cancel appends them again", {2, 3}, true, {"Title 2", "Title", "Title", "Alpha", "Beta"}},
    };
    for (const Case& c : cases) {
        // The dialog changes the library it is given, so each case starts from a fresh copy.
        CTextStyleLib copy = library;
        CTextStylesLibDialog dialog(&copy);
        std::vector<std::string> listed;
        WhenModal<CTextStylesLibDialog>([&](CTextStylesLibDialog& shown) {
            shown.SelectStyles(c.selected);
            shown.Remove();
            // The rows are collected while the dialog is open and must be in order even though the
            // library itself is not sorted.
            for (int row = 0; row < shown.List()->count(); ++row) listed.push_back(shown.List()->item(row)->text().toStdString());
            // With {2, 3} cancelled, Alpha and Beta come back after the last Title, so Cancel
            // restores the styles but not their old order.
            c.cancel ? shown.reject() : shown.accept();
        });
        dialog.DoModal();
        EXPECT_EQ(Names(copy), c.after) << c.what;
        EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end())) << c.what;
    }

    // OK picks copies in library order.
    CTextStylesLibDialog dialog(&library);
    WhenModal<CTextStylesLibDialog>([&](CTextStylesLibDialog& shown) {
        // The selection is given back to front, and the picked copies must still come out as 0 and
        // then 3.
        shown.SelectStyles({3, 0});
        shown.accept();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(Names(dialog.m_picked), (std::vector<std::string>{"Title 2", "Beta"}));
}

}  // namespace
}  // namespace lyr
