// The File menu's recent files: documents opened or saved join the list,
// the menu names them as it opens, and choosing one opens it again.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <filesystem>

#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "platform/ui/RecentFileList.h"
#include "tests/platform/ui/UiTestKinds.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

class RecentFilesTest : public UiFixture {
protected:
    void SetUp() override {
        // A settings folder of its own, so the list starts empty.
        ASSERT_TRUE(m_settings.isValid());
        m_previous = qgetenv("XDG_CONFIG_HOME");
        m_hadPrevious = !m_previous.isNull();
        // Set before the base fixture starts, so its set-up already runs against the temporary
        // settings.
        qputenv("XDG_CONFIG_HOME", m_settings.path().toLocal8Bit());
        UiFixture::SetUp();
        m_pKind = AddTemplate(kTestDocString);
        using I = MenuItem;
        // The popup is given without recent files; WithRecentFiles puts their entries and one more
        // separator ahead of Exit.
        m_pMainFrame->SetDefaultMenu(
            WithRecentFiles({I::Popup("&File", {I::Command("&Open...", ID_FILE_OPEN), I::Separator(),
                                                I::Command("E&xit", ID_APP_EXIT)})}),
            {});
    }
    void TearDown() override {
        // The base goes first, while the variable still names the temporary folder, so a setting
        // written during its teardown does not land among the user's own.
        UiFixture::TearDown();
        if (m_hadPrevious) {
            qputenv("XDG_CONFIG_HOME", m_previous);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
    }

    // The File menu as it shows: the visible items' texts and enabled states.
    struct Shown {
        std::vector<std::string> texts;
        std::vector<bool> enabled;
    };
    Shown FileMenu() {
        QMenu* file = m_pMainFrame->menuBar()->actions().front()->menu();
        // The recent entries are brought up to date when the menu is about to open. No menu is
        // really opened here, so the signal is sent by hand; otherwise the actions could still
        // show an earlier state.
        Q_EMIT file->aboutToShow();
        Shown shown;
        for (QAction* action : file->actions()) {
            // Skipping hidden actions makes the positions those the user sees. Both vectors grow
            // together, so one index fits both.
            if (!action->isVisible()) continue;
            shown.texts.push_back(action->isSeparator() ? std::string("-") : action->text().toStdString());
            shown.enabled.push_back(action->isEnabled());
        }
        return shown;
    }
    CDocument* OpenFile(const std::string& name) {
        WriteFile(name, "text");
        return m_pKind->OpenDocumentFile(PathOf(name));
    }

    QTemporaryDir m_settings;
    QByteArray m_previous;
    bool m_hadPrevious = false;
    CDocTemplate* m_pKind = nullptr;
};

TEST_F(RecentFilesTest, AnEmptyListShowsOneGreyedPlaceholderBeforeExit) {
    const Shown shown = FileMenu();
    EXPECT_EQ(shown.texts, (std::vector<std::string>{"&Open...", "-", "Recent File", "-", "E&xit"}));
    EXPECT_FALSE(shown.enabled[2]);
}

TEST_F(RecentFilesTest, OpenedAndSavedFilesAreListedMostRecentFirstAndOpenAgain) {
    CDocument* first = OpenFile("first.tst");
    ASSERT_NE(first, nullptr);
    CDocument* second = OpenFile("second.tst");
    ASSERT_NE(second, nullptr);
    // A new document named before anything is on disk is not listed; saved, it is.
    CDocument* untitled = m_pKind->OpenDocumentFile({});
    ASSERT_NE(untitled, nullptr);
    // With a path given, DoSave needs no file dialog, and writing the file is what puts the
    // document on the list.
    ASSERT_TRUE(untitled->DoSave(PathOf("third&more.tst")));

    const Shown shown = FileMenu();
    // Seven items: Open, a separator, three files, a separator and Exit. The files therefore stand
    // at positions 2 to 4.
    ASSERT_EQ(shown.texts.size(), 7u);
    EXPECT_EQ(shown.texts[2], RecentFileMenuText(0, PathOf("third&more.tst")));
    EXPECT_NE(shown.texts[2].find("third&&more.tst"), std::string::npos) << "an '&' of a path is no mnemonic";
    EXPECT_EQ(shown.texts[3], RecentFileMenuText(1, PathOf("second.tst")));
    EXPECT_EQ(shown.texts[4], RecentFileMenuText(2, PathOf("first.tst")));
    EXPECT_TRUE(shown.enabled[2] && shown.enabled[3] && shown.enabled[4]);

    // Everything is closed first, so the menu entry has to open the file anew and cannot just
    // bring an open window forward.
    m_pApp->CloseAllDocuments(false);
    FlushDeletes();
    ASSERT_TRUE(m_pKind->GetDocuments().empty());
    // Entries count from 0, so + 2 is the third one. The list reads third&more.tst, second.tst,
    // first.tst, which makes it first.tst.
    m_pMainFrame->CommandAction(ID_FILE_MRU_FILE1 + 2)->trigger();
    ASSERT_EQ(m_pKind->GetDocuments().size(), 1u);
    EXPECT_EQ(m_pKind->GetDocuments().front()->GetPathName(), PathOf("first.tst"));
    EXPECT_EQ(RecentFileList().front(), PathOf("first.tst")) << "opened again, it moves to the top";
}

TEST_F(RecentFilesTest, AFileGoneSinceIsNamedAndLeavesTheList) {
    ASSERT_NE(OpenFile("gone.tst"), nullptr);
    ASSERT_NE(OpenFile("kept.tst"), nullptr);
    m_pApp->CloseAllDocuments(false);
    FlushDeletes();
    std::filesystem::remove(PathOf("gone.tst"));

    RecordingMessageSink messages;
    // kept.tst was opened last and stands at offset 0, so gone.tst is at offset 1. Choosing it
    // must open nothing, give one message with the path, and drop that entry alone.
    m_pMainFrame->CommandAction(ID_FILE_MRU_FILE1 + 1)->trigger();
    EXPECT_TRUE(m_pKind->GetDocuments().empty());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find(PathOf("gone.tst")), std::string::npos);
    EXPECT_NE(messages.Messages()[0].text.find("no longer exists"), std::string::npos);
    EXPECT_EQ(RecentFileList(), (std::vector<std::string>{PathOf("kept.tst")}));
}

TEST(RecentFileMenuTextTest, TheHomeFolderIsShortened) {
    const std::string home = QDir::homePath().toStdString();
    // The index counts from 0 but the menu from 1, so index 3 shows as 4, with the digit as its
    // mnemonic. A path outside the home folder stays whole.
    EXPECT_EQ(RecentFileMenuText(3, home + "/scores/a.vov"), "&4 ~/scores/a.vov");
    EXPECT_EQ(RecentFileMenuText(0, "/elsewhere/b.vov"), "&1 /elsewhere/b.vov");
}

}  // namespace
}  // namespace lyr::test
