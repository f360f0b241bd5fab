// The karaoke view: where the ball and the rows go for a window size, how
// the ball bounces per division, the colours of the syllables around the
// ball, and the view itself over a song with lyrics in a shown window
// (offscreen): the position it shows, the widths it measures, its options
// and the window sizes and measures that give no ball.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

#include <climits>
#include <fstream>

#include "midi/views/roll/KaraokeView.h"
#include "midi/views/roll/RollCommandIds.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "platform/gfx/qt/QtWidgetDC.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ViewPaint.h"
#include "tests/midi/document/GeneratedSongFixture.h"

namespace lyr::test {
namespace {

// ---- Layout ----

TEST(KaraokeLayoutTest, BallAndFirstRowFollowTheWindowHeight) {
    struct Case {
        int width;
        int height;
        bool shown;
        int bounce;
        int ballLeft;
        int firstRow;
    };
    const KaraokeMeasure fourFour{0, 384, 4, 2};
    const Case cases[] = {
        {400, 400, true, 168, 84, 216},
        {400, 500, true, 170, 84, 218},  // the bounce is capped
        {400, 66, true, 1, 84, 49},
        {400, 65, false, -32, 84, 16},   // too low for a ball
        {400, 10, false, -32, 84, 16},
        {66, 400, true, 168, 0, 216},    // the ball at the left edge
        {20, 400, true, 168, 11 - 16, 216},
    };
    for (const Case& c : cases) {
        const KaraokeBall ball = PlaceKaraokeBall(RECT{0, 0, c.width, c.height}, fourFour, 4, 0);
        EXPECT_EQ(ball.shown, c.shown) << c.width << "x" << c.height;
        EXPECT_EQ(ball.bounce, c.bounce) << c.width << "x" << c.height;
        EXPECT_EQ(ball.left, c.width / 4 - 16) << c.width << "x" << c.height;
        EXPECT_EQ(KaraokeRowTop(40, 0, ball.bounce), c.firstRow) << c.width << "x" << c.height;
        // Each further row of 40-pixel text is 45 pixels lower.
        EXPECT_EQ(KaraokeRowTop(40, 2, ball.bounce) - KaraokeRowTop(40, 1, ball.bounce), 45);
    }
}

// In 6/8 the ball touches down once a quarter, eighth or sixteenth, and is
// highest half-way between.
TEST(KaraokeLayoutTest, TheBallBouncesOncePerDivisionWhateverTheSignature) {
    const KaraokeMeasure sixEight{384, 288, 6, 3};  // eighths of 48 ticks
    const RECT client{0, 0, 400, 400};
    for (const auto& [division, period] : {std::pair{4, 96}, std::pair{8, 48}, std::pair{16, 24}}) {
        EXPECT_EQ(KaraokeBallPeriod(sixEight, division), period) << division;
        for (int beat = 0; beat < 3; ++beat) {
            const std::int32_t down = sixEight.start + beat * period;
            EXPECT_EQ(PlaceKaraokeBall(client, sixEight, division, down).top, 168) << division << " beat " << beat;
            EXPECT_LE(PlaceKaraokeBall(client, sixEight, division, down + period / 2).top, 1) << division;
        }
    }
    // Before the measure's start the phase runs backwards: the ball still
    // stays between its top and its resting place.
    const KaraokeBall before = PlaceKaraokeBall(client, sixEight, 4, 384 - 24);
    EXPECT_GE(before.top, 168);
}

// A measure without beats, or one too short for the division, has nothing
// to bounce on: no ball, and the rows keep their place.
TEST(KaraokeLayoutTest, MeasuresWithoutABeatShowNoBall) {
    const RECT client{0, 0, 400, 400};
    for (const KaraokeMeasure& measure :
         {KaraokeMeasure{0, 384, 0, 2}, KaraokeMeasure{0, 0, 4, 2}, KaraokeMeasure{0, 3, 4, 2}}) {
        const KaraokeBall ball = PlaceKaraokeBall(client, measure, 16, 100);
        EXPECT_FALSE(ball.shown) << measure.length << "/" << measure.beats;
        EXPECT_EQ(ball.bounce, 168);
        EXPECT_EQ(KaraokeBallPeriod(measure, 16), 0);
    }
}

TEST(KaraokeLayoutTest, SungSyllablesFadeTowardsTheLeft) {
    struct Case {
        int right;
        int ballLeft;
        int currentLeft;
        int level;
    };
    const Case cases[] = {
        {84, 84, 84, 238}, {42, 84, 84, 119}, {0, 84, 84, 0},
        {0, 84, 0, 238},    // the sung syllable's left edge at 0
        {0, 0, -20, 238},   // a 64 to 67 pixel window: the ball at 0
        {5, -11, -30, 238},  // narrower still
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KaraokeGreyLevel(c.right, c.ballLeft, c.currentLeft), c.level)
            << c.right << " " << c.ballLeft << " " << c.currentLeft;
    }
}

// Syllables of 10, 20, 30 and 40 pixels with the second one sung.
TEST(KaraokeLayoutTest, TheSungSyllableSlidesUnderTheBall) {
    const KaraokeLine line = {{0, 100, "a"}, {100, 200, "b"}, {200, 200, "c"}, {200, 0, "d"}};
    const std::vector<std::int32_t> widths = {10, 20, 30, 40};
    struct Case {
        std::int32_t tick;
        int cursor;
        int currentLeft;
    };
    const Case cases[] = {
        {100, 1, 100},  // at its start: at the ball
        {150, 1, 90},   // half-way: half its width left
        {250, 1, 80},   // past its end: its whole width
        {50, 1, 100},   // before its start: counted from the tick
        {200, 2, 100},  // no length: at the ball
        {200, 9, 90},   // a cursor outside the line is 0
    };
    for (const Case& c : cases) {
        const std::vector<KaraokeCell> cells = LayOutKaraokeRow(line, widths, c.cursor, c.tick, 100, 50, 90, 400);
        ASSERT_FALSE(cells.empty());
        const int current = c.cursor >= 4 ? 0 : c.cursor;
        EXPECT_EQ(cells.front().entry, &line[static_cast<std::size_t>(current)]) << c.tick;
        EXPECT_EQ(cells.front().colour, Rgb(255, 0, 0));
        EXPECT_EQ(cells.front().rect.left, c.currentLeft) << c.tick;
        EXPECT_EQ(cells.front().rect.top, 50);
        EXPECT_EQ(cells.front().rect.bottom, 90);
    }

    // From "b" at its start: "c" and "d" light grey to the right, then
    // black to the edge; "a" fading to the left, then black to 0.
    const std::vector<KaraokeCell> cells = LayOutKaraokeRow(line, widths, 1, 100, 100, 50, 90, 400);
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(cells[1].entry, &line[2]);
    EXPECT_EQ(cells[1].rect.left, 120);
    EXPECT_EQ(cells[1].colour, Rgb(238, 238, 238));
    EXPECT_EQ(cells[2].rect.left, 150);
    EXPECT_EQ(cells[3].entry, nullptr);
    EXPECT_EQ(cells[3].rect.left, 190);
    EXPECT_EQ(cells[3].rect.right, 400);
    EXPECT_EQ(cells[4].entry, &line[0]);
    EXPECT_EQ(cells[4].rect.left, 90);
    EXPECT_EQ(cells[4].rect.right, 100);
    EXPECT_EQ(cells[4].colour, Rgb(238, 238, 238));
    EXPECT_EQ(cells[5].entry, nullptr);
    EXPECT_EQ(cells[5].rect.right, 90);
    // Without widths nothing is laid out.
    EXPECT_TRUE(LayOutKaraokeRow(line, {}, 0, 0, 100, 50, 90, 400).empty());
}

// ---- The view over a song ----

class KaraokeViewTest : public GeneratedSongFixture {
protected:
    void SetUp() override {
        GeneratedSongFixture::SetUp();
        m_previousDc = SetWidgetDcFactory([](QWidget& widget, QPainter& painter, const RECT& update) {
            return std::unique_ptr<DeviceContext>(std::make_unique<QtWidgetDC>(
                &widget, painter,
                QRect(update.left, update.top, update.right - update.left, update.bottom - update.top)));
        });
        m_pKaraoke = m_pApp->AddDocTemplate(std::make_unique<CDocTemplate>(
            266, "\nKaraoke\nKaraoke", [] { return new CMidDoc; }, [] { return new TestChildFrame; },
            [] { return new CKaraokeView; }));
        m_dashes = KaraokeDashesShown();
    }
    void TearDown() override {
        SetKaraokeDashesShown(m_dashes);
        GeneratedSongFixture::TearDown();
        SetWidgetDcFactory(std::move(m_previousDc));
    }

    // A song of `records` (and a note in each of the first `bars` bars) in
    // a karaoke window whose client area is `width` by `height`.
    CKaraokeView* OpenKaraoke(std::vector<TimedRecord> records, int bars = 2, int width = 400, int height = 400) {
        for (int bar = 0; bar < bars; ++bar) {
            for (const TimedRecord& record : Quarter(384 * bar)) records.push_back(record);
        }
        const Bytes smf = Join({Header(1, 2, 96), ConductorTrack(), TrackOf(Sorted(records))});
        std::ofstream out(PathOf("karaoke.mid"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(smf.data()), static_cast<std::streamsize>(smf.size()));
        out.close();
        doc = dynamic_cast<CMidDoc*>(m_pKaraoke->OpenDocumentFile(PathOf("karaoke.mid")));
        if (!doc) return nullptr;
        doc->BuildKaraokeLines();
        karaoke = dynamic_cast<CKaraokeView*>(doc->GetViews().front());
        if (!karaoke) return nullptr;
        Resize(width, height);
        return karaoke;
    }
    void Resize(int width, int height) {
        QWidget* frame = karaoke->GetParentFrame()->GetWidget();
        frame->resize(frame->width() - karaoke->viewport()->width() + width,
                      frame->height() - karaoke->viewport()->height() + height);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    QImage Shown() const {
        karaoke->viewport()->repaint();
        return karaoke->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Whether a row of the image holds a pixel of the colour between x0 and x1.
    static bool HasColour(const QImage& image, int y0, int y1, int x0, int x1, QRgb colour) {
        for (int y = std::max(y0, 0); y < std::min(y1, image.height()); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, image.width()); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
        return false;
    }
    bool Enabled(UINT command, int* check = nullptr) const {
        CCmdUI ui(command);
        ui.DoUpdate(karaoke, true);
        if (check) *check = ui.Check() ? *ui.Check() : (ui.Radio() ? (*ui.Radio() ? 1 : 0) : -1);
        return ui.Enabled().value_or(false);
    }

    CDocTemplate* m_pKaraoke = nullptr;
    CMidDoc* doc = nullptr;
    CKaraokeView* karaoke = nullptr;
    WidgetDcFactory m_previousDc;
    bool m_dashes = false;
};

// The largest tick shows tick 0 with every line back at its first syllable.
TEST_F(KaraokeViewTest, TheLargestTickShowsTheStartAgain) {
    ASSERT_NE(OpenKaraoke({Lyric(0, "one"), Lyric(96, "two"), Lyric(192, "three")}), nullptr);
    for (std::int32_t tick : {100, 200, 300}) karaoke->SetPlayPosition(tick);
    EXPECT_GT(doc->m_KaraokeCursor.at(0), 0);
    karaoke->SetPlayPosition(INT_MAX);
    EXPECT_EQ(karaoke->CurrentTick(), 0);
    EXPECT_EQ(doc->m_KaraokeCursor.at(0), 0);
}

// The play position reaches the view through the document's hint; a
// lyric rebuild only has the widths measured again.
TEST_F(KaraokeViewTest, PositionHintsMoveItAndARebuildMeasuresAgain) {
    ASSERT_NE(OpenKaraoke({Lyric(0, "one"), Lyric(96, "two")}), nullptr);
    Shown();
    EXPECT_TRUE(karaoke->WidthsValid());
    doc->PositionHint(150);
    EXPECT_EQ(karaoke->CurrentTick(), 150);
    EXPECT_EQ(doc->m_KaraokeCursor.at(0), 1);
    doc->BuildKaraokeLines();
    EXPECT_FALSE(karaoke->WidthsValid());
    EXPECT_EQ(karaoke->CurrentTick(), 150);
}

// Each syllable is as wide as its characters; an empty one (a bar without
// lyrics) five "m"s.
TEST_F(KaraokeViewTest, SyllableWidthsComeFromTheLyricFont) {
    ASSERT_NE(OpenKaraoke({Lyric(0, "a"), Lyric(768, "b")}, 3), nullptr);
    QImage image(10, 10, QImage::Format_RGB32);
    QtImageDC dc(&image);
    FontDesc previous;
    dc.SelectFont(karaoke->LyricFont(), &previous);
    karaoke->ComputeSyllableWidths(dc);
    const auto width = [&dc](std::string_view text) {
        SIZE size{};
        dc.GetTextExtent(text, &size);
        return size.cx;
    };
    ASSERT_EQ(karaoke->SyllableWidths().size(), 1u);
    const KaraokeLine& line = doc->m_KaraokeLines[0];
    const std::vector<std::int32_t>& widths = karaoke->SyllableWidths()[0];
    ASSERT_EQ(widths.size(), line.size());
    ASSERT_EQ(line[1].text, "");
    EXPECT_EQ(widths[1], 5 * width("m"));
    EXPECT_GT(widths[1], 0);
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i].text.empty()) continue;
        std::int32_t sum = 0;
        for (char ch : line[i].text) sum += width(std::string_view(&ch, 1));
        EXPECT_EQ(widths[i], sum) << line[i].text;
    }
}

// At a syllable's start it is red at the ball, in the first row.
TEST_F(KaraokeViewTest, TheSungSyllableIsRedAtTheBall) {
    ASSERT_NE(OpenKaraoke({Lyric(0, "la"), Lyric(192, "WOW"), Lyric(384, "end")}), nullptr);
    karaoke->SetPlayPosition(192);
    karaoke->SetPlayPosition(192);
    const QImage image = Shown();
    const KaraokeBall ball = karaoke->Ball();
    ASSERT_TRUE(ball.shown);
    const int row = KaraokeRowTop(40, 0, ball.bounce);
    EXPECT_TRUE(HasColour(image, row, row + 40, ball.left, ball.left + 60, qRgb(255, 0, 0)));
    EXPECT_FALSE(HasColour(image, row, row + 40, 0, ball.left - 2, qRgb(255, 0, 0)));
    // The ball's column holds the ball, the rest of the top is black.
    EXPECT_FALSE(HasColour(image, ball.top, ball.top + 32, ball.left, ball.left + 32, qRgb(255, 0, 0)));
    EXPECT_NE(image.pixel(ball.left + 16, ball.top + 16) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.pixel(ball.left + 80, 5) & 0xFFFFFF, 0u);
}

// Windows of 64 to 67 pixels put the ball at the left edge; a window too low
// shows no ball and its first row at 16; a measure without beats no ball:
// none of them faults, and the rows are drawn.
TEST_F(KaraokeViewTest, NarrowLowWindowsAndBeatlessMeasuresDrawTheRows) {
    ASSERT_NE(OpenKaraoke({Lyric(0, "la"), Lyric(96, "li"), Lyric(192, "lo")}), nullptr);
    for (int width : {64, 65, 66, 67}) {
        Resize(width, 300);
        for (std::int32_t tick : {0, 100, 200}) karaoke->SetPlayPosition(tick);
        EXPECT_EQ(karaoke->Ball().left, 0) << width;
        Shown();
    }
    Resize(400, 60);
    const KaraokeBall low = karaoke->Ball();
    EXPECT_FALSE(low.shown);
    EXPECT_EQ(KaraokeRowTop(karaoke->TextHeight(), 0, low.bounce), 16);
    karaoke->SetPlayPosition(96);
    EXPECT_TRUE(HasColour(Shown(), 16, 56, 0, 400, qRgb(255, 0, 0)));

    Resize(400, 400);
    for (int i = 0; i < doc->m_MeasureTable.GetCount(); ++i) doc->m_MeasureTable.MeasureAt(i)->m_byBeats = 0;
    karaoke->SetPlayPosition(96);
    EXPECT_FALSE(karaoke->Ball().shown);
    EXPECT_TRUE(HasColour(Shown(), 216, 256, 0, 400, qRgb(255, 0, 0)));
}

TEST_F(KaraokeViewTest, TextSizeAndBallFrequencyAreRadioOptions) {
    ASSERT_NE(OpenKaraoke({Lyric(0, "la")}), nullptr);
    Shown();
    const int heights[] = {60, 50, 40, 30, 20};
    std::int32_t wider = INT_MAX;
    for (UINT id = kKaraokeLargestCommand; id <= kKaraokeSmallestCommand; ++id) {
        karaoke->OnCmdMsg(id, CmdCode::Command, nullptr);
        EXPECT_EQ(karaoke->TextHeight(), heights[id - kKaraokeLargestCommand]);
        // Drawn at once in the new size: the syllables measured again.
        ASSERT_TRUE(karaoke->WidthsValid());
        const std::int32_t width = karaoke->SyllableWidths().at(0).at(0);
        EXPECT_LT(width, wider) << heights[id - kKaraokeLargestCommand];
        wider = width;
        int check = -1;
        EXPECT_TRUE(Enabled(id, &check));
        EXPECT_EQ(check, 1);
        EXPECT_TRUE(Enabled(id == kKaraokeLargestCommand ? id + 1 : id - 1, &check));
        EXPECT_EQ(check, 0);
    }
    const int divisions[] = {4, 8, 16};
    for (UINT id = kKaraokeQuarterCommand; id <= kKaraokeSixteenthCommand; ++id) {
        karaoke->OnCmdMsg(id, CmdCode::Command, nullptr);
        EXPECT_EQ(karaoke->BallDivision(), divisions[id - kKaraokeQuarterCommand]);
    }
}

// Show dashes and underlines is one switch for every document: turned off,
// the "_" syllables and the added hyphens go at once.
TEST_F(KaraokeViewTest, DashesAndUnderlinesGoWhenSwitchedOff) {
    SetKaraokeDashesShown(true);
    ASSERT_NE(OpenKaraoke({Lyric(0, "lo"), Lyric(96, "_"), Lyric(192, "la ")}), nullptr);
    const auto texts = [this] {
        std::string all;
        for (const KaraokeEntry& entry : doc->m_KaraokeLines.at(0)) all += "[" + entry.text + "]";
        return all;
    };
    EXPECT_EQ(texts(), "[lo-][_][la ][     ][     ]");
    int check = -1;
    EXPECT_TRUE(Enabled(kKaraokeDashesCommand, &check));
    EXPECT_EQ(check, 1);
    karaoke->OnCmdMsg(kKaraokeDashesCommand, CmdCode::Command, nullptr);
    EXPECT_FALSE(KaraokeDashesShown());
    EXPECT_EQ(texts(), "[lo][la ][     ][     ]");
    EXPECT_TRUE(Enabled(kKaraokeDashesCommand, &check));
    EXPECT_EQ(check, 0);
    // A document opened later starts without them.
    CMidDoc* first = doc;
    ASSERT_NE(OpenKaraoke({Lyric(0, "x")}), nullptr);
    EXPECT_NE(doc, first);
    EXPECT_FALSE(doc->m_bKaraokeDashes);
}

// The piano roll's editing commands are not the karaoke view's: they reach
// the document (which does not serve them), so nothing is deleted.
TEST_F(KaraokeViewTest, ThePianoRollsEditingCommandsAreNotServed) {
    ASSERT_NE(OpenKaraoke({Lyric(0, "la")}), nullptr);
    const int tracks = doc->m_Song.CountTracks();
    EXPECT_FALSE(karaoke->OnCmdMsg(kDeleteTrackCommand, CmdCode::Command, nullptr));
    EXPECT_FALSE(karaoke->OnCmdMsg(kZoomModeCommand, CmdCode::Command, nullptr));
    EXPECT_EQ(doc->m_Song.CountTracks(), tracks);
    EXPECT_TRUE(karaoke->OnCmdMsg(kPlayCommand, CmdCode::QueryHandler, nullptr));
}

}  // namespace
}  // namespace lyr::test
