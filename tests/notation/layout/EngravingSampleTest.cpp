// A two-staff system engraved through the staff-row renderer into an
// offscreen image with the build's music font: clefs, keys, chords with
// accidentals, dots, ledger lines and a rest, a tuplet, repeat and ending
// barlines, a text and a lyric. Ink is probed at heads and barlines; the
// image is kept in the build tree (docs/engraving-sample.png is a copy).

#include <gtest/gtest.h>

#include <QImage>

#include "model/elements/RecordAccess.h"
#include "notation/layout/ChordLayout.h"
#include "notation/layout/NotationDrawOptions.h"
#include "notation/layout/NotePlacement.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/StaffRowRenderer.h"
#include "notation/layout/SymbolMetrics.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "tests/notation/support/TextEditFixture.h"
#include "tests/support/TestPaths.h"

namespace lyr::test {
namespace {

bool InkIn(const QImage& image, int left, int top, int right, int bottom) {
    for (int y = std::max(top, 0); y <= std::min(bottom, image.height() - 1); ++y) {
        for (int x = std::max(left, 0); x <= std::min(right, image.width() - 1); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
        }
    }
    return false;
}

// The share of inked pixels in a rectangle.
double InkShare(const QImage& image, const RECT& r) {
    int inked = 0, all = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x, ++all) inked += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    }
    return all > 0 ? static_cast<double>(inked) / all : 0.0;
}

class EngravingSampleTest : public TextEditFixture {
protected:
    int Note(int left, int step, int duration, int accidental = 0, int dots = 0) {
        const int chord = PutChord(left, left + 12);
        Set(StemOf(chord), rec::stem::kDuration, duration);
        Set(StemOf(chord), rec::stem::kDots, dots);
        Set(StemOf(chord), rec::stem::kStemBits, (1 << 4) | (step >= 132 ? rec::stem::kStemDown : rec::stem::kStemUp) | 0x01);
        Set(NoteOf(chord), rec::note::kStep, step);
        Set(NoteOf(chord), rec::note::kAccidental, accidental);
        EXPECT_EQ(LayoutChord(score.get(), chord, 1, 0, 0), chord);
        return chord;
    }
    void Staff(int staff) {
        ASSERT_TRUE(On(0, 0, staff));
        PutClef(10, staff == 0 ? rec::clef::kTreble : rec::clef::kBass);
        const int key = PutKey(60, 16, 2, 30);
        Record(key)[20] = 16;
        Record(key)[21] = 2;
        Record(key)[22] = static_cast<std::uint8_t>(staff == 0 ? 1 : 2);
        Note(130, 124, 4, rec::note::kSharp);
        Note(200, 133, 3, 0, 1);
        Note(280, 140, 5, 0x20);
        const int tuplet = Put(kTypeTupl, 330, 470);
        SetRecordBoxValues(Record(tuplet), 330, -36, 470, -16);
        Set(tuplet, rec::tupl::kTupletNumber, 3);
        Set(tuplet, rec::tupl::kNormalNumber, 2);
        Note(350, 130, 5);
        Note(400, 131, 5);
        Note(450, 132, 5);
        const int rest = PutChord(520, 540, 0);
        Set(StemOf(rest), rec::stem::kDuration, 4);
        SetRecordBoxValues(Record(StemOf(rest)), 520, 8, 534, 32);
        const int repeat = PutBarline(600, 134);
        Set(repeat, rec::barl::kEndings, 1);
        Set(repeat, rec::barl::kEndingCount, 2);
        const int whole = Note(660, 128, 2);
        PutBarline(760, 129);
        if (staff == 0) PutText(100, 300, "Allegro");
        if (staff == 1) {
            CVrteElement sung(score.get(), 0, whole);
            sung.SetLyric(Run(0x0D, "la").c_str());
            sung.SetLyricStyle(1);
        }
    }

    CStaffGeometry Geometry(int staff) {
        On(0, 0, staff);
        CStaffGeometry g;
        EXPECT_EQ(g.Init(score.get(), 0, nullptr), 1);
        return g;
    }
};

TEST_F(EngravingSampleTest, ATwoStaffSystem) {
    Build({2});
    MakeEditedScore(2);
    Staff(0);
    Staff(1);

    QImage image(900, 420, QImage::Format_RGB32);
    image.fill(Qt::white);
    QtImageDC dc(&image);
    dc.SetViewportOrg(-20, -40);
    NotationDrawOptions options;
    options.measureNumberMode = 2;
    options.tupletStyle = 2;
    for (int staff = 0; staff < 2; ++staff) {
        const CStaffGeometry g = Geometry(staff);
        for (int line = 0; line < 5; ++line) g.FillRect(&dc, RECT{0, line * g.m_nZoomSpacing, 820, line * g.m_nZoomSpacing + 1}, 0);
        ASSERT_EQ(DrawStaffRow(score.get(), 0, &dc, g, options), 1);
    }

    // Device positions: page minus the viewport's offset.
    for (int staff = 0; staff < 2; ++staff) {
        const CStaffGeometry g = Geometry(staff);
        const int top = g.m_nZoomTop - 40, left = g.m_nZoomLeft - 20, s = g.m_nZoomSpacing;
        SCOPED_TRACE(testing::Message() << "staff " << staff);
        // The head of step 133 (a space below the top line... its middle).
        EXPECT_TRUE(InkIn(image, left + 196, top + (136 - 133) * s / 2 - 2, left + 216, top + (136 - 133) * s / 2 + 2));
        // The ledger head at step 124, below the staff.
        EXPECT_TRUE(InkIn(image, left + 125, top + 6 * s - 2, left + 145, top + 6 * s + 2));
        // The barlines cross the space between the second and third lines.
        EXPECT_TRUE(InkIn(image, left + 600, top + s + s / 2, left + 603, top + s + s / 2));
        EXPECT_TRUE(InkIn(image, left + 760, top + s + s / 2, left + 762, top + s + s / 2));
        // Nothing between the last barline and the staff's drawn end but lines.
        EXPECT_FALSE(InkIn(image, left + 780, top + s / 2 - 2, left + 815, top + s / 2 + 2));
    }
    ASSERT_TRUE(image.save(QString::fromStdString(BuildPath("tests/notation/layout/engraving-sample.png").string())));
}

// Every head is drawn where its chord's layout put it, the box that clicks
// hit: on the stem's left for up stems and its right for down stems, the
// second of an interval of a second on the other side; a head whose side
// was never laid out (as recognition writes it) stands at the stem's head x.
// The stem stands between the two sides.
TEST_F(EngravingSampleTest, HeadsAreDrawnInTheirLaidOutBoxesAndStemsBetweenTheSides) {
    struct Head {
        int step;
        int side;  // byte 10's side bits
    };
    struct Case {
        const char* name;
        int stemBits;
        std::vector<Head> heads;
    };
    const int up = rec::stem::kStemUp, down = rec::stem::kStemDown;
    const int left = rec::note::kHeadLeft, right = rec::note::kHeadRight;
    const std::vector<Case> cases = {
        {"up stem", up, {{128, left}}},
        {"down stem", down, {{134, right}}},
        {"up stem, a second", up, {{128, left}, {129, right}}},
        {"down stem, a second", down, {{134, right}, {133, left}}},
        {"up stem, side not laid out", up, {{130, 0}}},
    };
    Build({1});
    MakeEditedScore(1);
    ASSERT_TRUE(On(0, 0, 0));
    std::vector<int> chords;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const int x = 100 + 150 * static_cast<int>(i);
        const int chord = PutChord(x, x + 12, static_cast<int>(c.heads.size()));
        Set(StemOf(chord), rec::stem::kStemBits, (static_cast<int>(c.heads.size()) << 4) | c.stemBits);
        for (std::size_t n = 0; n < c.heads.size(); ++n) {
            Set(NoteOf(chord, static_cast<int>(n)), rec::note::kStep, c.heads[n].step);
            Set(NoteOf(chord, static_cast<int>(n)), rec::note::kHead, c.heads[n].side);
        }
        ASSERT_EQ(LayoutChord(score.get(), chord, 1, 0, 0), chord) << c.name;
        chords.push_back(chord);
    }
    const CStaffGeometry g = Geometry(0);
    ASSERT_EQ(g.m_nZoomSpacing, g.m_nSpacing) << "page units are pixels here";
    QImage image(1000, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QtImageDC dc(&image);
    NotationDrawOptions options;
    ASSERT_EQ(DrawStaffRow(score.get(), 0, &dc, g, options), 1);

    const SIZE head = SymbolMetrics(&g).GlyphSize(13);
    const int lines = std::max(g.m_nLines - 1, 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const RecordBytes stem(Record(StemOf(chords[i])).data(), 36);
        const int stemX = StemAnchorX(stem, head.cx, nullptr);
        int highest = INT_MAX;
        for (std::size_t n = 0; n < c.heads.size(); ++n) {
            const RecordBytes note(Record(NoteOf(chords[i], static_cast<int>(n))).data(), 18);
            RECT rect{stemX, 0, 0, 0};
            NoteheadRect(note, 13, &rect, SymbolMetrics(&g));
            const int middle = g.m_nZoomTop + ((136 - c.heads[n].step) * g.m_nHeight + lines) / (2 * lines);
            highest = std::min(highest, middle);
            // The middle half of the head's box, clear of the stem's column.
            const int quarter = head.cx / 4;
            const RECT inner{g.m_nZoomLeft + rect.left + quarter, middle - 2, g.m_nZoomLeft + rect.right - quarter,
                             middle + 2};
            EXPECT_GT(InkShare(image, inner), 0.6) << "head " << n;
        }
        // The stem's column above (up) or below (down) the heads carries ink.
        const int x = g.m_nZoomLeft + (c.heads[0].side == 0 ? stemX + head.cx - g.m_nUnit : stemX);
        const int y = (c.stemBits & up) ? highest - 2 * g.m_nSpacing : highest + 3 * g.m_nSpacing;
        // (The drawn glyph's black box and its page-unit width differ by a pixel or two.)
        EXPECT_TRUE(InkIn(image, x - head.cx / 3, y, x + head.cx / 3, y)) << "stem near " << x;
    }
}

}  // namespace
}  // namespace lyr::test
