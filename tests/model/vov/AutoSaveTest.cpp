/*
 * Pins down when an automatic backup of a score is due, who owns the backup file, and what
 * recovery does with one left behind. The settings live in one shared object behind
 * AutoSaveConfig(), so the fixture points its folder at a private temporary one and puts the old
 * settings back afterwards. Tests create score objects over the same header and data, write
 * backups through WriteAutoSaveFile and then look at the folder. A score deletes the file named in
 * its m_backupPath when it is destroyed; clearing that path first leaves the file for
 * RetrieveAutoSaveFile.
 */
#include "model/vov/AutoSave.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "tests/store/support/ScoreFixture.h"

namespace lyr {
namespace {

namespace fs = std::filesystem;

class AutoSaveTest : public test::ScoreFixture {
protected:
    void SetUp() override {
        ScoreFixture::SetUp();
        std::string pattern = (fs::temp_directory_path() / "lyr-autosave-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so the real folder name can be read from
        // pattern only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        // The copy has to be taken before the folder is changed, or TearDown would restore the
        // temporary one.
        m_saved = AutoSaveConfig();
        AutoSaveConfig().folder = m_folder;
        AddPart("Piano", 1, {2});
    }
    void TearDown() override {
        // The scores go first: destroying one deletes its backup, which still needs the folder to
        // be there.
        m_scores.clear();
        AutoSaveConfig() = m_saved;
        fs::remove_all(m_folder);
        ScoreFixture::TearDown();
    }

    // The vector owns the score; the returned pointer stays valid when later calls make the vector
    // grow, because only the unique_ptrs move.
    CEMFEditScore* NewDocumentScore() {
        m_scores.emplace_back();
        return InitForDocument(m_scores.back(), header, data);
    }

    fs::path m_folder;
    AutoSaveSettings m_saved;
    std::vector<std::unique_ptr<CEMFEditScore>> m_scores;
};

TEST_F(AutoSaveTest, TheDueRule) {
    CEMFEditScore* score = NewDocumentScore();
    struct Case {
        int mode, minutes, changes;  // settings
        std::uint32_t elapsed;
        int made;                    // changes made
        bool due;
    };
    const Case cases[] = {
        {0, 15, 75, 60, 0, false},  // by minutes: never without a change
        {0, 15, 75, 14, 1, false},
        {0, 15, 75, 15, 1, true},
        {1, 15, 75, 600, 74, false},  // by changes: whatever the time
        {1, 15, 75, 0, 75, true},
        {2, 15, 75, 15, 1, true},  // either
        {2, 15, 75, 0, 75, true},
        {2, 15, 75, 3, 3, false},
        {3, 15, 75, 600, 600, false},  // any other mode: never
    };
    for (const Case& c : cases) {
        // Each case starts from the built-in settings again: the mode is the byte at 8, the
        // minutes the word at 0 and the change limit the word at 2.
        VovDocumentSettings settings = VovDocumentSettings::BuiltIn();
        settings.SetByte(8, static_cast<std::uint8_t>(c.mode));
        settings.SetWord(0, static_cast<std::uint16_t>(c.minutes));
        settings.SetWord(2, static_cast<std::uint16_t>(c.changes));
        score->m_dwEditStartMinute = 1000;
        score->m_nChangeCount = c.made;
        EXPECT_EQ(IsAutoSaveDue(*score, settings, 1000 + c.elapsed), c.due)
            << "mode " << c.mode << " after " << c.elapsed << " min and " << c.made << " changes";
    }
    // The minute counter may wrap; the elapsed time is unsigned.
    score->m_dwEditStartMinute = 0xFFFFFFF0u;
    score->m_nChangeCount = 1;
    // 0x10 - 0xFFFFFFF0 is 0x20 modulo 2^32, so 32 minutes have passed, enough for one change
    // under the built-in settings.
    EXPECT_TRUE(IsAutoSaveDue(*score, VovDocumentSettings::BuiltIn(), 0x10));
}

TEST_F(AutoSaveTest, EachDocumentKeepsAndDeletesItsOwnBackup) {
    CEMFEditScore* first = NewDocumentScore();
    CEMFEditScore* second = NewDocumentScore();
    ASSERT_NE(first->m_backupPath, second->m_backupPath);
    first->m_nChangeCount = 9;
    ASSERT_EQ(WriteAutoSaveFile(*first, nullptr, 77), 1);
    ASSERT_EQ(WriteAutoSaveFile(*second, nullptr, 77), 1);
    // A successful write starts a new interval: the nine changes are forgotten and the minute
    // passed in, 77, becomes the start.
    EXPECT_EQ(first->m_nChangeCount, 0);
    EXPECT_EQ(first->m_dwEditStartMinute, 77u);
    EXPECT_EQ(FindAutoSaveFiles().size(), 2u);
    EXPECT_EQ(AutoSaveFileExists(), 1);

    DeleteTempScoreFile(*first);
    EXPECT_FALSE(fs::exists(first->m_backupPath));
    EXPECT_TRUE(fs::exists(second->m_backupPath));
    // The path is copied because the next line destroys the score that holds it.
    const fs::path secondBackup = second->m_backupPath;
    m_scores.pop_back();  // closing the document drops its score object
    EXPECT_FALSE(fs::exists(secondBackup));
    EXPECT_EQ(AutoSaveFileExists(), 0);
}

TEST_F(AutoSaveTest, RecoveryMovesTheCopyWhereTheUserChoosesOrDeletesIt) {
    CEMFEditScore* score = NewDocumentScore();
    ASSERT_EQ(WriteAutoSaveFile(*score, nullptr, 1), 1);
    const fs::path backup = score->m_backupPath;
    score->m_backupPath.clear();  // as after a crash: nobody owns it now

    AutoSaveConfig().lastAutoSavedFile = (m_folder / "songs" / "Minuet.vov").string();
    std::string proposedName, proposedFolder;
    const fs::path target = m_folder / "Recovered.vov";
    // The temporary stream closes at the end of the statement, so the old text is on disk before
    // the recovery has to replace it.
    std::ofstream(target) << "an older file";
    const std::string path = RetrieveAutoSaveFile(backup, [&](const std::string& name, const std::string& folder) {
        proposedName = name;
        proposedFolder = folder;
        return std::optional<fs::path>(target);
    });
    EXPECT_EQ(proposedName, "Minuet.vov");
    EXPECT_EQ(proposedFolder, (m_folder / "songs").string());
    EXPECT_EQ(path, target.string());
    EXPECT_FALSE(fs::exists(backup));
    std::ifstream recovered(path, std::ios::binary);
    char magic[4] = {};
    recovered.read(magic, 4);
    EXPECT_EQ(std::string(magic, 4), "VOV ");  // the older file was replaced by the score

    // Declining deletes the copy; with no remembered document the proposal is "Untitled".
    score->m_backupPath = backup;
    // The path put back above makes the write recreate the same file; clearing it again leaves the
    // file without an owner.
    ASSERT_EQ(WriteAutoSaveFile(*score, nullptr, 1), 1);
    score->m_backupPath.clear();
    AutoSaveConfig().lastAutoSavedFile.clear();
    AutoSaveConfig().dirSaveEmf = "/music";
    EXPECT_EQ(RetrieveAutoSaveFile(backup,
                                   [&](const std::string& name, const std::string& folder) {
                                       proposedName = name;
                                       proposedFolder = folder;
                                       // An empty optional is the user's refusal, which yields an
                                       // empty path and removes the copy.
                                       return std::optional<fs::path>();
                                   }),
              "");
    EXPECT_EQ(proposedName, "Untitled");
    EXPECT_EQ(proposedFolder, "/music");
    EXPECT_FALSE(fs::exists(backup));
}

}  // namespace
}  // namespace lyr
