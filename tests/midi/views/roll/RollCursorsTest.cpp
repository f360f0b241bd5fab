// The piano roll's cursors: in zoom mode each area shows its zoom cursor;
// without shuttle a press edits as before. (A shuttle drag needs the timer
// module: tests/app/PianoRollShuttleUserTest.cpp.)

#include <gtest/gtest.h>

#include <QTest>

#include "document/palettes/PaletteManager.h"
#include "document/palettes/ToolImages.h"
#include "midi/views/roll/MidiZoomMode.h"
#include "tests/midi/views/roll/RollFixture.h"

namespace lyr::test {
namespace {

QImage CursorImage(const QCursor& cursor) { return cursor.pixmap().toImage(); }

QImage DrawnCursorImage(int id) {
    CursorChoice choice;
    choice.id = id;
    return CursorImage(ToolCursor(choice));
}

class RollCursorsTest : public RollFixture {
protected:
    void SetUp() override {
        RollFixture::SetUp();
        ASSERT_NE(OpenOnOneNote(), nullptr);
        Shown();
    }
    void TearDown() override {
        if (MidiZoomMode()) ToggleMidiZoomMode();
        RollFixture::TearDown();
    }
    QWidget* Port() const { return view->viewport(); }
};

TEST_F(RollCursorsTest, ZoomModeShowsTheZoomCursorOfTheAreaUnderTheMouse) {
    // The process keeps a cursor of its own for each: none is the arrow or another's.
    const QImage notes = DrawnCursorImage(20603);
    const QImage keyboard = DrawnCursorImage(20605);
    const QImage ruler = DrawnCursorImage(20606);
    const QImage shuttle = DrawnCursorImage(248);
    for (const QImage* image : {&notes, &keyboard, &ruler, &shuttle}) EXPECT_FALSE(image->isNull());
    EXPECT_NE(notes, keyboard);
    EXPECT_NE(notes, ruler);
    EXPECT_NE(keyboard, ruler);
    EXPECT_NE(shuttle, notes);

    ToggleMidiZoomMode();
    const int notesY = RowMiddleY(60);
    const struct {
        const char* name;
        QPoint at;
        const QImage* shown;
    } cases[] = {
        {"notes", {view->KeybWidth + 40, notesY}, &notes},
        {"keyboard column", {view->KeybWidth / 2, notesY}, &keyboard},
        {"ruler", {view->KeybWidth + 40, view->AxesWidth / 2}, &ruler},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseMove(Port(), c.at);
        const QCursor cursor = Port()->cursor();
        EXPECT_EQ(CursorImage(cursor), *c.shown);
    }
}

// Without shuttle a press in the notes area starts a rubber band as before.
TEST_F(RollCursorsTest, WithoutShuttleAPressIsAnEditingPress) {
    const std::int32_t before = doc->CurTime();
    QTest::mousePress(Port(), Qt::LeftButton, {}, QPoint(X(384), RowMiddleY(62)));
    EXPECT_TRUE(view->Band().Active());
    EXPECT_EQ(doc->CurTime(), before);
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, QPoint(X(384), RowMiddleY(62)));
}

}  // namespace
}  // namespace lyr::test
