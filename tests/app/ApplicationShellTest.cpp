// Start-up decisions, the hand-over between two starts, choosing the
// document kind by extension and the bars' tables and glyphs.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <set>

#include "app/program/BarGlyphs.h"
#include "app/program/BarLayouts.h"
#include "app/program/HandOverMessage.h"
#include "app/program/OpenByExtension.h"
#include "app/program/SingleInstance.h"
#include "app/program/StartupSteps.h"
#include "app/MainFrame.h"
#include "tests/support/QtTestApp.h"

namespace lyr {
namespace {

TEST(StartupStepsTest, OnlySettingsOfAnotherVersionOrAskedForAreDeleted) {
    struct Case {
        unsigned version;
        bool asked;
        bool deleted;
    };
    // The comparison is for inequality, not for an older version: 92 and the newer 94 both go,
    // while 93 stays. Version 0 also stays, and a request to delete wins even over those two.
    for (const Case& c : {Case{0, false, false}, Case{93, false, false}, Case{5, false, true}, Case{92, false, true},
                          Case{94, false, true}, Case{93, true, true}, Case{0, true, true}}) {
        EXPECT_EQ(SettingsAreToBeDeleted(c.version, c.asked), c.deleted) << c.version << " " << c.asked;
    }
}

TEST(StartupStepsTest, TheStartCounterGreetsTheFirstAndEveryThousandthStart) {
    struct Case {
        std::uint16_t previous;
        std::uint16_t count;
        bool congratulate;
        bool about;
    };
    // The counter has 16 bits, so 65535 wraps to 0. Zero is a multiple of 1000 and is therefore
    // greeted like the 1000th start, while a step from 0 to 1 shows only the about box.
    for (const Case& c : {Case{0, 1, false, true}, Case{1, 2, false, false}, Case{998, 999, false, false},
                          Case{999, 1000, true, true}, Case{1999, 2000, true, true}, Case{65535, 0, true, true}}) {
        const StartCount next = NextStartCount(c.previous);
        EXPECT_EQ(next.count, c.count) << c.previous;
        EXPECT_EQ(next.congratulate, c.congratulate) << c.previous;
        EXPECT_EQ(next.showAbout, c.about) << c.previous;
    }
}

TEST(StartupStepsTest, TheMusicFontIsTheNewestVersionPresentAndVireli01WithoutAny) {
    const auto choose = [](std::set<std::string> present) {
        // The chooser learns which fonts exist only through this callback, so the test needs
        // neither installed fonts nor a Qt application.
        return ChooseMusicFontFace([&](const std::string& face) { return present.contains(face); });
    };
    EXPECT_EQ(choose({"Vireli05", "Vireli03"}).face, "Vireli05");
    EXPECT_EQ(choose({"Vireli05"}).version, 5);
    EXPECT_EQ(choose({"Vireli03", "Vireli02"}).face, "Vireli03");
    // With no font present the face is still filled in, so a caller can tell the fallback from a
    // found font only by version 0.
    const MusicFontChoice none = choose({});
    EXPECT_EQ(none.face, "Vireli01");
    EXPECT_EQ(none.version, 0);
}

TEST(HandOverMessageTest, FilesGoThroughWholeAndDamagedMessagesOpenNothing) {
    const std::vector<std::string> files = {"/home/ann/My Scores/page one.tif", "/tmp/b.vov"};
    const std::vector<std::uint8_t> message = EncodeHandOver(files);
    EXPECT_EQ(DecodeHandOver(message), files);
    // A message with no files is valid and decodes to an empty list. That is a different result
    // from the missing value which the damaged messages below must give.
    EXPECT_EQ(DecodeHandOver(EncodeHandOver({})), std::vector<std::string>{});

    struct Damage {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Damage> damaged;
    damaged.push_back({"cut short", {message.begin(), message.end() - 1}});
    auto longer = message;
    longer.push_back(0);
    damaged.push_back({"trailing byte", longer});
    auto wrongMagic = message;
    wrongMagic[0] = 'X';
    damaged.push_back({"not ours", wrongMagic});
    // Bytes 4 to 7 hold the number of paths, lowest byte first. Setting the lower two to 0xFF
    // turns 2 into 65535.
    auto tooMany = message;
    tooMany[4] = 0xFF;
    tooMany[5] = 0xFF;
    damaged.push_back({"count beyond the limit", tooMany});
    // The first path's length follows the count, at byte 8. It grows from 32 to 65535 while the
    // whole message has only 58 bytes, so a reader that believed it would run past the end.
    auto pathTooLong = message;
    pathTooLong[8] = 0xFF;
    pathTooLong[9] = 0xFF;
    damaged.push_back({"length beyond what came", pathTooLong});
    // Written out by hand to show the layout: four magic letters, a four-byte count, then a
    // four-byte length before each path's bytes. The writer cannot supply these two cases because
    // it drops such paths.
    damaged.push_back({"empty path", {'L', 'Y', 'H', 'O', 1, 0, 0, 0, 0, 0, 0, 0}});
    damaged.push_back({"NUL in a path", {'L', 'Y', 'H', 'O', 1, 0, 0, 0, 2, 0, 0, 0, 'a', 0}});
    damaged.push_back({"nothing", {}});
    for (const Damage& d : damaged) EXPECT_FALSE(DecodeHandOver(d.bytes).has_value()) << d.what;
}

TEST(HandOverMessageTest, TheWriterLeavesOutWhatTheReaderWouldRefuse) {
    const std::string tooLong(kHandOverMaxPath + 1, 'a');
    // The explicit length 3 keeps the NUL inside the string; built from the bare literal it would
    // end after the first letter. Bad paths are dropped one by one, so "/ok" still arrives.
    EXPECT_EQ(DecodeHandOver(EncodeHandOver({"", tooLong, std::string("a\0b", 3), "/ok"})), std::vector<std::string>{"/ok"});
}

TEST(SingleInstanceTest, FileArgumentsBecomeAbsoluteAndOptionsAreLeftOut) {
    // The second argument is the folder relative paths are resolved against: "../songs/b.vov" seen
    // from /home/ann/scans becomes /home/ann/songs/b.vov. The empty argument is dropped along with
    // the option.
    const auto files = FileArguments({"page one.tif", "-platform", "../songs/b.vov", "/abs/c.mid", ""}, "/home/ann/scans");
    EXPECT_EQ(files, (std::vector<std::string>{"/home/ann/scans/page one.tif", "/home/ann/songs/b.vov", "/abs/c.mid"}));
}

TEST(SingleInstanceTest, ASecondStartHandsItsFilesToTheFirstAndAThirdListenerIsRefused) {
    test::QtTestApp qt;
    // The process id keeps test runs that go on at the same time from meeting under one name.
    const QString name = QStringLiteral("lyr-test-instance-%1").arg(QCoreApplication::applicationPid());
    std::vector<std::vector<std::string>> received;
    // The callback writes into the list by reference, so the list has to be declared before the
    // listener and outlive it.
    InstanceListener first([&](const std::vector<std::string>& files) { received.push_back(files); });
    ASSERT_TRUE(first.Listen(name));
    InstanceListener another([](const std::vector<std::string>&) {});
    EXPECT_FALSE(another.Listen(name));  // the first one runs

    ASSERT_TRUE(HandToRunningInstance(name, {"/home/ann/page one.tif", "/home/ann/b.vov"}));
    ASSERT_TRUE(HandToRunningInstance(name, {}));  // only to be shown
    // Listener and sender share this thread, so the messages are collected by running the event
    // loop here. The limit of five seconds turns a lost message into a failure instead of a hang.
    QElapsedTimer clock;
    clock.start();
    while (received.size() < 2 && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], (std::vector<std::string>{"/home/ann/page one.tif", "/home/ann/b.vov"}));
    EXPECT_TRUE(received[1].empty());
    EXPECT_FALSE(HandToRunningInstance(name + QStringLiteral("-nobody"), {"/x"}, 200));
}

TEST(OpenByExtensionTest, TheExtensionChoosesTheTemplate) {
    struct Case {
        const char* path;
        std::uint32_t mask;
    };
    // Case is ignored, and only the last part of the path counts: the dot in "/s.vov/page" belongs
    // to a folder, and "/s/.vov" is a name without an extension. Whatever is neither a score nor a
    // MIDI file gets 32, the image documents.
    for (const Case& c : {Case{"/s/song.vov", 1}, Case{"/s/SONG.MID", 2}, Case{"/s/song.rmi", 2}, Case{"/s/page.tif", 32},
                          Case{"/s/score.pdf", 32}, Case{"/s/page", 32}, Case{"/s/.vov", 32}, Case{"/s.vov/page", 32},
                          Case{"song.Vov", 1}}) {
        EXPECT_EQ(TemplateMaskOfPath(c.path), c.mask) << c.path;
    }
}

TEST(BarLayoutsTest, EachModeShowsItsBars) {
    using B = MainBar;
    // Bars shown per mode: no view, score, MIDI, image, print preview.
    const std::vector<std::pair<B, std::array<bool, kModeCount>>> table = {
        {B::Navigator, {1, 1, 1, 0, 0}}, {B::Main, {1, 1, 1, 1, 0}},  {B::Score, {1, 1, 1, 0, 0}},
        {B::TextAndControllers, {0, 1, 0, 0, 0}}, {B::Image, {0, 0, 0, 1, 0}}, {B::Transport, {1, 1, 1, 0, 0}},
        {B::Midi, {0, 0, 1, 0, 0}}, {B::Status, {1, 1, 1, 1, 1}}, {B::Preview, {0, 0, 0, 0, 1}}};
    for (const auto& [bar, shown] : table) {
        for (int mode = 0; mode < kModeCount; ++mode)
            EXPECT_EQ(DefaultBarShown(bar, mode), shown[static_cast<std::size_t>(mode)]) << static_cast<int>(bar) << " " << mode;
    }
    // Mode 5 lies just past the five in the table. Even the status bar, shown in all five, must
    // answer false there.
    EXPECT_FALSE(DefaultBarShown(B::Status, 5));
}

TEST(BarLayoutsTest, PrintPreviewStaysWhenAScoreViewIsActivatedUnlessForced) {
    // Arguments are the current mode, the wanted mode and whether the change is forced. Only the
    // step from preview to score needs force; a change to the same mode is refused even with it.
    EXPECT_FALSE(ToolbarModeChanges(kModePreview, kModeScore, false));
    EXPECT_TRUE(ToolbarModeChanges(kModePreview, kModeScore, true));
    EXPECT_TRUE(ToolbarModeChanges(kModePreview, kModeImage, false));
    EXPECT_FALSE(ToolbarModeChanges(kModeImage, kModeImage, true));
    EXPECT_TRUE(ToolbarModeChanges(kModeNoView, kModeScore, false));
    EXPECT_EQ(ToolbarModeOfViewKind(1), kModeScore);
    EXPECT_EQ(ToolbarModeOfViewKind(30), kModeMidi);
    EXPECT_EQ(ToolbarModeOfViewKind(32), kModeImage);
    // A view kind without a toolbar mode gives -1, which callers must not use as a mode index.
    EXPECT_EQ(ToolbarModeOfViewKind(4), -1);
}

TEST(BarLayoutsTest, SeparatorsAtTheEndsAndInARowGo) {
    struct Case {
        const char* what;
        std::vector<BarItem> items;
        std::vector<int> deleted;
    };
    // Id 0 marks a separator; the second member marks a hidden item.
    const BarItem sep{0, false};
    const BarItem hiddenButton{7, true};
    // Expected indices run from the back, as {1, 0} shows, so items can be deleted in that order
    // without shifting those still to go. Of two separators in a row the earlier one goes. With a
    // hidden button between separators 1 and 3, the visible row still has them side by side, so 1
    // is deleted.
    const std::vector<Case> cases = {
        {"leading", {sep, {1}, {2}}, {0}},
        {"trailing", {{1}, {2}, sep}, {2}},
        {"two in a row", {{1}, sep, sep, {2}}, {1}},
        {"one between buttons stays", {{1}, sep, {2}}, {}},
        {"only separators", {sep, sep}, {1, 0}},
        {"a hidden button does not separate", {{1}, sep, hiddenButton, sep, {2}}, {1}},
        {"hidden last button", {{1}, sep, hiddenButton}, {1}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(RedundantSeparators(c.items), c.deleted) << c.what;
}

// Rows of a column that are black.
int BlackRows(const QImage& image, int x) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) rows += image.pixelColor(x, y) == Qt::black ? 1 : 0;
    return rows;
}

TEST(BarGlyphsTest, AWidthItemIsABarOfItsThicknessUpToTenPixels) {
    test::QtTestApp qt;
    const QRect item(0, 0, 80, 16);
    struct Case {
        int width;
        int thickness;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{7, 7}, Case{10, 10}, Case{15, 10}, Case{50, 10}}) {
        // The bar is centred on row 8 of the 16: thickness 7 starts at 8 - 3 = 5 and fills rows 5
        // to 11. Widths 15 and 50 are both held at 10, which fills rows 3 to 12.
        EXPECT_EQ(LineWidthBar(item, c.width), QRect(7, 8 - c.thickness / 2, 52, c.thickness)) << c.width;
        QImage image(80, 16, QImage::Format_RGB32);
        QPainter painter(&image);
        DrawLineWidthItem(painter, item, c.width, false);
        painter.end();
        // Column 20 lies inside the bar, which spans columns 7 to 58, so its black rows are the
        // drawn thickness.
        EXPECT_EQ(BlackRows(image, 20), c.thickness) << c.width;
    }
    EXPECT_TRUE(LineWidthBar(item, 0).isEmpty());
}

TEST(MainFramePlaceTest, TheFrameStartsRightOfThePaletteColumn) {
    // Only the left edge moves, by 58, and the right edge stays, so the frame gets narrower: 1222
    // of 1280. The second case shows that the 58 is added to the area's own left edge.
    EXPECT_EQ(FirstFramePlace(RECT{0, 0, 1280, 900}), (RECT{58, 0, 1280, 900}));
    EXPECT_EQ(FirstFramePlace(RECT{100, 30, 1380, 930}), (RECT{158, 30, 1380, 930}));
}

}  // namespace
}  // namespace lyr
