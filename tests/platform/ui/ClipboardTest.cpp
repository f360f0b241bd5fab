/*
 * Checks that several clipboard formats written in one go can be read back, both by our own
 * functions and through Qt's clipboard. A ClipboardWriter gathers the data and puts it on the
 * clipboard at Commit.
 */
#include "platform/ui/Clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "tests/support/QtTestApp.h"

namespace lyr {
namespace {

TEST(ClipboardTest, FormatsAreRegisteredByName) {
    const UINT emfd = RegisterClipboardFormat("EMFD");
    const UINT midi = RegisterClipboardFormat("MIDI_EDIT");
    // Windows gives registered formats ids from 0xC000 up, which is why 0x1234 is refused in the
    // next test.
    EXPECT_GE(emfd, 0xC000u);
    EXPECT_NE(emfd, midi);
    EXPECT_EQ(RegisterClipboardFormat("EMFD"), emfd);
    EXPECT_EQ(GetClipboardFormatName(midi), "MIDI_EDIT");
    // An empty name gets 0 instead of an id.
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
}

TEST(ClipboardTest, SeveralFormatsGoOnTogetherAndComeBack) {
    test::QtTestApp app;
    const UINT emfd = RegisterClipboardFormat("EMFD");
    const UINT midi = RegisterClipboardFormat("MIDI_EDIT");
    const std::vector<std::uint8_t> bytes{0x76, 0x72, 0x74, 0x65, 0x00, 0xFF};
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    {
        // The writer's block ends before anything is read, so the content has to outlive the
        // writer.
        ClipboardWriter writer;
        ASSERT_TRUE(writer.SetData(emfd, bytes));
        EXPECT_FALSE(writer.SetData(0x1234, bytes));  // not a registered format
        writer.SetText("caf\xE9 \x80 10");           // Windows-1252: e acute and the euro sign
        writer.SetImage(image);
        ASSERT_TRUE(writer.Commit());
    }
    EXPECT_TRUE(IsClipboardFormatAvailable(emfd));
    EXPECT_FALSE(IsClipboardFormatAvailable(midi));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_EQ(GetClipboardData(emfd), bytes);
    EXPECT_FALSE(GetClipboardData(midi).has_value());
    // Byte E9 becomes U+00E9 and byte 80 becomes U+20AC for Qt; reading turns them back into the
    // same bytes.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("caf\u00E9 \u20AC 10"));
    EXPECT_EQ(GetClipboardText(), "caf\xE9 \x80 10");
    const QImage back = GetClipboardImage();
    EXPECT_EQ(back.size(), image.size());
    EXPECT_EQ(back.pixelColor(1, 1), QColor(Qt::red));

    // Text from elsewhere, with a character the code page lacks.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("a\u4E2Db"));
    // U+4E2D has no Windows-1252 byte and becomes a question mark.
    EXPECT_EQ(GetClipboardText(), "a?b");
    EXPECT_FALSE(IsClipboardFormatAvailable(emfd));  // the new content replaced ours
    EXPECT_TRUE(GetClipboardImage().isNull());

    // With nothing set there is nothing to put on, so Commit fails.
    ClipboardWriter empty;
    EXPECT_FALSE(empty.Commit());
}

}  // namespace
}  // namespace lyr
