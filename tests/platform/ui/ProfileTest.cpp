/*
 * Checks the settings store: values kept by section and key, their fallback to defaults, the
 * deletion of whole sections, and the window placements and recent files stored in it. The fixture
 * points XDG_CONFIG_HOME at a temporary folder before it sets the profile root, so a test neither
 * reads nor changes the user's own settings. Written values can be read back at once, but they
 * reach the INI file only with FlushProfile.
 */
#include "platform/ui/Profile.h"
#include "platform/ui/RecentFileList.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace lyr {
namespace {

// Each test writes into its own configuration folder.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
        // qgetenv gives a null array for an unset variable and an empty one for a variable set to
        // nothing. Keeping the two apart lets TearDown either unset it or put the old value back.
        m_hadPrevious = !previous.isNull();
        m_previous = previous;
        qputenv("XDG_CONFIG_HOME", m_folder.path().toLocal8Bit());
        SetProfileRoot("Corvant", "Lyrandelle");
    }
    void TearDown() override {
        if (m_hadPrevious) {
            qputenv("XDG_CONFIG_HOME", m_previous);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
    }

    QTemporaryDir m_folder;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

TEST_F(ProfileTest, SpecsGiveSectionKeyAndDefault) {
    const ProfileSpec version = ProfileSpec::Parse("Settings\nINIVersion\n93");
    EXPECT_EQ(version.section, "Settings");
    EXPECT_EQ(version.key, "INIVersion");
    EXPECT_EQ(version.defaultText, "93");
    EXPECT_EQ(version.DefaultInt(), 93);
    struct Case {
        const char* text;
        int expected;
    };
    // The number is read from the front: leading spaces are skipped and reading stops at the first
    // character that does not fit, so "  7 pages" gives 7. Text without a number gives 0, and
    // 99999999999 is capped at 2147483647, the largest 32-bit int.
    const Case defaults[] = {{"", 0}, {"-12", -12}, {"  7 pages", 7}, {"x", 0}, {"99999999999", 2147483647}};
    for (const Case& c : defaults) {
        EXPECT_EQ((ProfileSpec{"S", "K", c.text}.DefaultInt()), c.expected) << c.text;
    }
    // A spec may end early; the missing third field becomes an empty default.
    const ProfileSpec shortSpec = ProfileSpec::Parse("Only\nKey");
    EXPECT_EQ(shortSpec.key, "Key");
    EXPECT_EQ(shortSpec.defaultText, "");
}

TEST_F(ProfileTest, ValuesRoundTripInTheIniFileInPlainGroups) {
    EXPECT_EQ(GetProfileInt(ProfileSpec::Parse("Settings\nINIVersion\n0")), 0);
    EXPECT_EQ(GetProfileString("Directories", "DirSaveEMF", "/home"), "/home");
    EXPECT_FALSE(GetProfileBinary("Blocks", "VOVView").has_value());

    ASSERT_TRUE(WriteProfileInt(ProfileSpec::Parse("Settings\nINIVersion\n0"), 93));
    // The comma is deliberate: an unquoted one separates list items in Qt's INI format, so the
    // path has to come back in one piece.
    ASSERT_TRUE(WriteProfileString("Directories", "DirSaveEMF", "/scores, mine"));
    // A zero byte and 0x0A, a newline, are included because they would cut or split a value
    // written as plain text.
    const std::vector<std::uint8_t> block{0, 1, 0xFF, 0x40, 0x0A};
    ASSERT_TRUE(WriteProfileBinary("Blocks", "VOVView", block));
    ASSERT_TRUE(WriteProfileInt("ControlBars\\ToolBarVOV", "Visible", -3));

    EXPECT_EQ(GetProfileInt("Settings", "INIVersion", 0), 93);
    EXPECT_EQ(GetProfileString("Directories", "DirSaveEMF"), "/scores, mine");
    EXPECT_EQ(GetProfileBinary("Blocks", "VOVView"), block);
    // Written with a backslash and read with a slash: both part the levels of a section name. In
    // the file only the first level becomes the group, and the rest goes into the key.
    EXPECT_EQ(GetProfileInt("ControlBars/ToolBarVOV", "Visible", 0), -3);

    // The file sits in the configuration folder and is named after the
    // program; its groups are the sections. Nothing is written before the flush.
    const QString path = m_folder.filePath("Corvant/Lyrandelle.ini");
    EXPECT_EQ(ProfileFilePath(), path.toStdString());
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(FlushProfile());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[Settings]\nINIVersion=93")) << text.constData();
    EXPECT_TRUE(text.contains("[Blocks]\nVOVView=@ByteArray(")) << text.constData();
    EXPECT_TRUE(text.contains("[ControlBars]\nToolBarVOV\\Visible=-3")) << text.constData();
    EXPECT_FALSE(text.contains("Software")) << text.constData();
}

TEST_F(ProfileTest, AValueOfAnotherKindGivesTheDefault) {
    WriteProfileBinary("S", "Binary", std::vector<std::uint8_t>{1, 2});
    WriteProfileString("S", "Word", "seven");
    EXPECT_EQ(GetProfileInt("S", "Binary", 4), 4);
    EXPECT_EQ(GetProfileString("S", "Binary", "d"), "d");
    // "seven" does not turn into 0 here, as an unreadable default text does in DefaultInt; the
    // caller's default wins.
    EXPECT_EQ(GetProfileInt("S", "Word", 5), 5);
    EXPECT_FALSE(GetProfileBinary("S", "Word").has_value());
}

TEST_F(ProfileTest, ADeletedTreeFallsBackToTheDefaults) {
    WriteProfileInt("ControlBars\\ToolBarVOV", "Bars", 4);
    WriteProfileInt("ControlBars\\ToolBarMIDI", "Bars", 5);
    WriteProfileInt("Settings", "Starts", 12);
    ASSERT_TRUE(DeleteProfileTree("ControlBars"));
    // -1 was never stored, so getting it back proves the value is gone. Deleting a section takes
    // the sections below it along.
    EXPECT_EQ(GetProfileInt("ControlBars\\ToolBarVOV", "Bars", -1), -1);
    EXPECT_EQ(GetProfileInt("ControlBars\\ToolBarMIDI", "Bars", -1), -1);
    EXPECT_EQ(GetProfileInt("Settings", "Starts", 0), 12);

    // The whole application key.
    ASSERT_TRUE(DeleteProfileTree(""));
    EXPECT_EQ(GetProfileInt(ProfileSpec::Parse("Settings\nStarts\n1")), 1);
}

TEST_F(ProfileTest, WindowPlacementRoundTripsAndMalformedValuesAreRefused) {
    WindowPlacement placement;
    placement.rcNormal = RECT{58, 0, 958, 700};
    placement.showCmd = WindowPlacement::Maximized;
    ASSERT_TRUE(WriteWindowPlacement("Settings", "WindowRect", placement));
    const std::optional<WindowPlacement> back = GetWindowPlacement("Settings", "WindowRect");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->rcNormal, placement.rcNormal);
    EXPECT_EQ(back->showCmd, WindowPlacement::Maximized);

    // A placement is stored as four edges and a show command. Refused here are an empty text, too
    // few numbers, a width of 0, the unknown command 9, letters, and edges whose width, 2147483647
    // + 2147483648 = 4294967295, does not fit an int.
    for (const char* bad : {"", "1 2 3", "0 0 0 100 0", "0 0 100 100 9", "a b c d e", "-2147483648 0 2147483647 10 0"}) {
        WriteProfileString("Settings", "WindowRect", bad);
        EXPECT_FALSE(GetWindowPlacement("Settings", "WindowRect").has_value()) << bad;
    }
}


TEST_F(ProfileTest, TheRecentFileListKeepsTheFourLastFilesMostRecentFirst) {
    EXPECT_TRUE(RecentFileList().empty());
    for (const char* file : {"/a/1.tif", "/a/2.tif", "/b/3.tif", "/a/4.tif", "/c/5.tif"}) AddToRecentFileList(file);
    // Five files went in and four are kept, so the oldest, /a/1.tif, has dropped out.
    EXPECT_EQ(RecentFileList(), (std::vector<std::string>{"/c/5.tif", "/a/4.tif", "/b/3.tif", "/a/2.tif"}));
    AddToRecentFileList("/b/3.tif");  // moves up, nothing drops out
    EXPECT_EQ(RecentFileList(), (std::vector<std::string>{"/b/3.tif", "/c/5.tif", "/a/4.tif", "/a/2.tif"}));
    EXPECT_EQ(GetProfileString("Recent File List", "File1"), "/b/3.tif");
    // Folders come in the order of their most recent file and once each: /a holds two of the four
    // files but is listed once.
    EXPECT_EQ(RecentFolders(), (std::vector<std::string>{"/b", "/c", "/a"}));
    // An empty path is ignored and pushes no file out.
    AddToRecentFileList({});
    EXPECT_EQ(RecentFileList().size(), 4u);
}

}  // namespace
}  // namespace lyr
