// Icons drawn by code: each size and mode is drawn once and kept (every
// window asks for the program's icon, a bar's button for its picture at
// every repaint), and drawn anew once the palette the pictures sit on changes.

#include "app/program/PaintedIcon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>

#include "tests/support/QtTestApp.h"

namespace lyr {
namespace {

TEST(PaintedIconTest, EachSizeAndModeIsDrawnOnceUntilThePaletteChanges) {
    test::QtTestApp qt;
    int drawings = 0;
    const QIcon icon = RenderedIcon([&drawings](const QSize& size) {
        ++drawings;
        QImage image(size, QImage::Format_ARGB32);
        image.fill(QApplication::palette().color(QPalette::Button));
        return image;
    });
    const QPalette before = QApplication::palette();
    const QColor face = before.color(QPalette::Button);
    EXPECT_EQ(icon.pixmap(16).toImage().pixelColor(8, 8), face);
    icon.pixmap(16);
    icon.pixmap(16, QIcon::Active);
    const QIcon copy = icon;  // the windows' copies share the drawings
    copy.pixmap(16);
    EXPECT_EQ(drawings, 1);
    EXPECT_EQ(icon.pixmap(QSize(16, 16), 2.0).size(), QSize(32, 32));
    EXPECT_EQ(icon.pixmap(24).size(), QSize(24, 24));
    EXPECT_NE(icon.pixmap(16, QIcon::Disabled).toImage(), icon.pixmap(16).toImage());
    EXPECT_EQ(drawings, 4);

    QPalette red = before;
    red.setColor(QPalette::Button, Qt::red);
    QApplication::setPalette(red);
    EXPECT_EQ(icon.pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(drawings, 5);
    QApplication::setPalette(before);
    EXPECT_EQ(icon.pixmap(16).toImage().pixelColor(8, 8), face);
}

}  // namespace
}  // namespace lyr
