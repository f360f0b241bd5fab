// Chord diagrams painted above a staff: the shape tests of a grid, its
// finger dots, crosses and barre as "guch" string words, the Fretboard
// Strings option, and the line list that has no room for one more line.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/score/DocumentSettings.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RunImageBuild.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/notes/FretboardDiagrams.h"
#include "recognition/notes/ShortLists.h"
#include "store/blocks/PageScale.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"
#include "tests/recognition/localizer/ZoneFixture.h"
#include "tests/recognition/support/PageSynth.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr::test {
namespace {

// Paints small chord grids into a synthetic page and checks which are accepted and what is written
// for them. The tests paint, then Publish turns the pixels into the global run images, and only
// then can a grid be read. Read hands one known box straight to ReadFretboardGrid, while RunStaff
// adds a staff and lets RecognizeFretboardDiagrams search the zone above it. Diagrams reads the
// results back from the staff's records. The last test needs no page and checks RegulariseLineList
// alone.
constexpr std::size_t kFretboardStringsByte = 48;

// A painted diagram: string x's (left column of 2-pixel strings), the nut's
// top, fret spacing and count of fret lines below the nut.
struct PaintedGrid {
    std::vector<int> strings;
    int nutTop = 180;
    int fretGap = 20;
    int frets = 4;
    // The nut is 4 rows thick and the last fret line ends here, so the defaults give 180 + 4 + 80
    // = 264, the first row below the grid.
    int Bottom() const { return nutTop + 4 + frets * fretGap; }
};

std::vector<int> EvenStrings(int left, int count, int gap) {
    std::vector<int> x;
    for (int i = 0; i < count; ++i) x.push_back(left + i * gap);
    return x;
}

// One staff (q = 20) whose rectangle lies on a staff with line 1 at page
// row 300; the diagrams above it are painted into the page.
class FretboardDiagramsTest : public ScoreFixture {
protected:
    static constexpr int kPageWidth = 1200;
    static constexpr int kPageHeight = 1000;
    static constexpr int kStaffLeft = 50;
    static constexpr int kStaffTop = 300;
    static constexpr int kSpacing = 20;

    void SetUp() override {
        ScoreFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so the failure has to be
        // asked for before going on.
        if (HasFatalFailure()) return;
        m_savedScale = EmfPageScale();
        m_savedPage = AnalysisPageHeader();
        // The option lives in global settings; it is kept so that TearDown can put it back, and
        // set to 0 below so that each test starts from the same choice.
        m_savedStrings = DocumentSettings().Byte(kFretboardStringsByte);
        EmfSetPageResolution(300);
        ASSERT_TRUE(SetTestPageFormat(data, 4 * kSpacing, kSpacing));
        AddOneStaffPart(CShortRect{kStaffLeft, 100, 2400, 450},
                        CShortRect{kStaffLeft, kStaffTop, 2400, static_cast<std::int16_t>(kStaffTop + 4 * kSpacing)});
        if (HasFatalFailure()) return;
        ASSERT_GT(SeekTo(0, 0, 0, 0, 0), 0);
        MakeTransferBuffers(m_storage, m_buffers, kPageWidth);
        m_stave = LevelStave(kStaffLeft, 1150, kStaffTop, kSpacing, 10, 3);
        // The context points at the member, so a test that assigns a new value to m_stave moves
        // the staff for the next read without touching the context.
        m_context.m_pCurrent = &m_stave;
        m_context.m_pRuns = &CurrentAnalysisPage();
        m_context.m_nHeight = 4 * kSpacing;
        DocumentSettings().SetByte(kFretboardStringsByte, 0);
    }
    void TearDown() override {
        DocumentSettings().SetByte(kFretboardStringsByte, m_savedStrings);
        EndPageUnderRecognition(m_savedScale, m_savedPage);
        ScoreFixture::TearDown();
    }

    void Paint(const PaintedGrid& g) {
        // Right edges are exclusive and a string is 2 pixels wide, so the nut and fret lines end
        // flush with the last string.
        const int right = g.strings.back() + 2;
        m_page.FillRect(g.strings.front(), g.nutTop, right, g.nutTop + 4);  // the nut
        for (int k = 1; k <= g.frets; ++k) {
            // Each fret line fills the last two rows of its gap: with the defaults the first
            // covers rows 202 and 203, the fourth 262 and 263, ending at Bottom().
            const int y = g.nutTop + 4 + k * g.fretGap - 2;
            m_page.FillRect(g.strings.front(), y, right, y + 2);
        }
        for (int x : g.strings) m_page.FillRect(x, g.nutTop, x + 2, g.Bottom());
    }
    // A cross above the nut over the string at x: two 2-pixel diagonals,
    // 12 rows high, ending 4 rows above the nut.
    void Cross(int x, int nutTop) {
        // With the nut at 180 the strokes fill rows 164 to 175. They run in opposite directions
        // and cross in the two middle rows, over the string's own columns.
        for (int k = 0; k < 12; ++k) {
            const int y = nutTop - 16 + k;
            m_page.FillRect(x - 5 + k, y, x - 3 + k, y + 1);
            m_page.FillRect(x + 6 - k, y, x + 8 - k, y + 1);
        }
    }
    // An open-string circle above the nut.
    void Circle(int x, int nutTop) {
        for (int y = nutTop - 16; y < nutTop - 4; ++y)
            for (int cx = x - 6; cx <= x + 7; ++cx) {
                // Distances are doubled so that the centre can lie between the string's two
                // columns. The limits 8 and 12 therefore paint a ring from 4 to 6 pixels in
                // radius, hollow inside.
                const int dx = 2 * cx - (2 * x + 1), dy = 2 * y - (2 * nutTop - 20) - 1;
                const int r2 = dx * dx + dy * dy;
                if (r2 >= 8 * 8 && r2 <= 12 * 12) m_page.Set(cx, y);
            }
    }
    // A dot on the string at x in fret space k (1 the space below the nut).
    void FingerDot(const PaintedGrid& g, int x, int k) {
        // Centres the dot between two fret lines: for k = 3 and the defaults the row is 180 + 4 +
        // 40 + 10 - 1 = 233, midway between the lines ending at 224 and starting at 242.
        m_page.Dot(x + 1, g.nutTop + 4 + (k - 1) * g.fretGap + g.fretGap / 2 - 1, 12);
    }
    // A barre arc above the nut from the middle of string `from` to that of `to`.
    void Barre(const PaintedGrid& g, int from, int to) {
        const int left = g.strings[static_cast<std::size_t>(from)], right = g.strings[static_cast<std::size_t>(to)] + 2;
        const int y = g.nutTop - 20;
        // A 2-row bar with a 6-row hook down at each end. With the nut at 180 it covers rows 160
        // to 167, so 12 empty rows remain above the nut.
        m_page.FillRect(left, y, right, y + 2);
        m_page.FillRect(left, y + 2, left + 2, y + 8);
        m_page.FillRect(right - 2, y + 2, right, y + 8);
    }
    void Publish() {
        // Call this after the last stroke is painted: reading works on the run images, which don't
        // follow later changes to m_page.
        const PageHeader header = m_page.Header();
        ASSERT_EQ(RebuildRunImages(header, m_page.Bits(), CurrentAnalysisPage()), 1);
        AnalysisPageHeader() = header;
    }

    // Reads the grid painted as `g` directly.
    int Read(const PaintedGrid& g, CShortRect& box) {
        // The box starts as exactly the painted grid, without marks above the nut. It is passed by
        // reference and the reader may enlarge it, so callers can check it afterwards. A result of
        // 0 means rejected.
        box.Set(g.strings.front(), g.nutTop, g.strings.back() + 2, g.Bottom());
        FretboardWork work = FretboardWorkFrom(m_buffers, m_context);
        return ReadFretboardGrid(data, 0, box, kSpacing, work);
    }

    // The "guch" records of the staff: their string words.
    std::vector<std::vector<int>> Diagrams() {
        std::vector<std::vector<int>> out;
        // Goes back to the start of the staff first, so the walk sees every record wherever
        // earlier reading or writing left off.
        SeekTo(0, 0, 0, 0, 0);
        for (const std::uint8_t* r = EmfFirstRecord(data, 0); r; r = EmfNextRecord(data, 0)) {
            if (EmfRecordType(r) != kTypeGuch) continue;
            // The fifth byte gives the record's length, which bounds the field reads below.
            const std::span<const std::uint8_t> bytes(r, r[4]);
            std::vector<int> words;
            // The string count sits above the low four bits of the size field, so 0x60 would give
            // 6 words to read.
            const int strings = GetField(bytes, rec::guch::kDiagramSize) >> 4;
            for (int i = 0; i < strings; ++i) words.push_back(GetField(bytes, GuchStringWord(i)));
            out.push_back(words);
        }
        return out;
    }

    void RunStaff() {
        // The staff is drawn after the test's grids and before Publish, so both end up in the same
        // run images.
        m_page.Staff({kStaffLeft, 1150, kStaffTop, kSpacing, 2, 0});
        Publish();
        m_zones = {};
        // The search zone spans the staff's width from the page top down to row 290, 10 rows short
        // of the top line, which keeps the staff lines out of it.
        m_zones.m_above.Set(kStaffLeft, 0, 1150, kStaffTop - 10);
        RecognizeFretboardDiagrams(TheLocalizer(), data, 0, m_context, m_buffers, m_zones);
    }

    PageSynth m_page{kPageWidth, kPageHeight};
    std::array<std::vector<std::uint16_t>, 10> m_storage;
    TransferBuffers m_buffers{};
    PageStaveEntry m_stave;
    StaveContext m_context;
    MeasureZoneSet m_zones;

private:
    PageScale m_savedScale;
    PageHeader m_savedPage{};
    std::uint8_t m_savedStrings = 0;
};

struct FretShapeCase {
    const char* name;
    std::vector<int> strings;
    bool accepted;
};

TEST_F(FretboardDiagramsTest, GridShapesAcceptedOrRejected) {
    // Staff height is 80, so the width limit is 160: seven strings 20 apart are 122 wide and pass,
    // while 28 apart they are 170 wide and fail. The uneven case has gaps of 20, 32 and 20.
    const std::vector<FretShapeCase> cases = {
        {"six even strings", EvenStrings(200, 6, 20), true},
        {"four even strings", EvenStrings(200, 4, 20), true},
        {"four strings, second gap 12 wider", {200, 220, 252, 272}, false},
        {"seven strings within two staff heights", EvenStrings(200, 7, 20), true},
        {"seven strings wider than two staff heights", EvenStrings(200, 7, 28), false},
        {"three strings", EvenStrings(200, 3, 20), false},
    };
    for (const FretShapeCase& c : cases) {
        // Clears the previous case's strokes, since all cases share one page.
        m_page.FillRect(0, 0, kPageWidth, kPageHeight, false);
        PaintedGrid g{c.strings};
        Paint(g);
        Publish();
        CShortRect box{};
        // Diagrams accepted in earlier cases stay in the staff, so only the increase is compared.
        const int before = static_cast<int>(Diagrams().size());
        EXPECT_EQ(Read(g, box) > 0, c.accepted) << c.name;
        EXPECT_EQ(static_cast<int>(Diagrams().size()) - before, c.accepted ? 1 : 0) << c.name;
    }
}

TEST_F(FretboardDiagramsTest, LowestFretLineReachingLineTwoOfTheStaffBelowIsRejected) {
    PaintedGrid g{EvenStrings(200, 6, 20)};
    g.nutTop = 240;  // fret lines at 262 … 324; the staff's line 2 at 320
    Paint(g);
    Publish();
    CShortRect box{};
    EXPECT_EQ(Read(g, box), 0);
    EXPECT_TRUE(Diagrams().empty());
    // The same grid over a staff lower down is read.
    m_stave = LevelStave(kStaffLeft, 1150, 330, kSpacing, 10, 3);
    EXPECT_GT(Read(g, box), 0);
}

TEST_F(FretboardDiagramsTest, DotsCrossesAndOpenStringsBecomeStringWords) {
    PaintedGrid g{EvenStrings(200, 6, 20)};
    Paint(g);
    Cross(g.strings[0], g.nutTop);   // a crossed outer string
    Cross(g.strings[3], g.nutTop);   // a crossed inner string
    Circle(g.strings[4], g.nutTop);  // an open string: no cross
    FingerDot(g, g.strings[1], 3);
    FingerDot(g, g.strings[2], 1);
    FingerDot(g, g.strings[5], 2);
    Publish();
    CShortRect box{};
    ASSERT_EQ(Read(g, box), 1);
    const auto diagrams = Diagrams();
    ASSERT_EQ(diagrams.size(), 1U);
    // A dot gives 0x10 plus its fret space, so space 3 is 0x13. A cross gives 0x10 with fret 0,
    // and the open string stays 0 like a string with no mark.
    EXPECT_EQ(diagrams[0], (std::vector<int>{0x10, 0x13, 0x11, 0x10, 0, 0x12}));
    // The box rises to the crosses' top.
    EXPECT_EQ(box.top, g.nutTop - 16);
    // The sides stay at the outer strings, although the cross over the first string reaches 5
    // pixels further left.
    EXPECT_EQ(box.left, g.strings.front());
    EXPECT_EQ(box.right, g.strings.back() + 2);
}

TEST_F(FretboardDiagramsTest, BarreOverStringsOneToFiveMarksStringOne) {
    PaintedGrid g{EvenStrings(200, 6, 20)};
    Paint(g);
    Barre(g, 0, 4);
    FingerDot(g, g.strings[2], 2);
    Publish();
    CShortRect box{};
    // With the barre the reader returns 2, where a grid without one gave 1.
    ASSERT_EQ(Read(g, box), 2);
    const auto diagrams = Diagrams();
    ASSERT_EQ(diagrams.size(), 1U);
    // Strings are counted from 0 here: the barre's first string carries 0x80 and, from bit 12 up,
    // the 4 for the string it reaches, together 0x4080.
    EXPECT_EQ(diagrams[0][0], 0x80 | (4 << 12));
    EXPECT_EQ(diagrams[0][2], 0x12);
    // The other strings under the barre, and the one beyond it, get no mark of their own; only the
    // dotted string 2 has a word besides the first.
    for (int s : {1, 3, 4, 5}) EXPECT_EQ(diagrams[0][static_cast<std::size_t>(s)], 0) << s;
}

struct FretOptionCase {
    int option;  // the Fretboard Strings byte
    int strings; // strokes painted
    std::size_t diagrams;
};

TEST_F(FretboardDiagramsTest, FretboardStringsOptionChoosesTheStringCount) {
    // Option 0 takes the five strings as painted, whereas 5 or 6 accepts only a grid with that
    // many.
    const std::vector<FretOptionCase> cases = {{0, 5, 1}, {6, 5, 0}, {5, 5, 1}, {6, 6, 1}};
    for (const FretOptionCase& c : cases) {
        // Gives each case a fresh score, but m_page keeps its pixels. That works because every
        // grid starts at 300 with the same spacing and the six-string one comes last, covering the
        // others; a narrower grid after it would still show the sixth string.
        TearDown();
        SetUp();
        // Has to follow SetUp, which sets the option to 0.
        DocumentSettings().SetByte(kFretboardStringsByte, static_cast<std::uint8_t>(c.option));
        PaintedGrid g{EvenStrings(300, c.strings, 20)};
        Paint(g);
        RunStaff();
        const auto diagrams = Diagrams();
        EXPECT_EQ(diagrams.size(), c.diagrams) << "option " << c.option << ", " << c.strings << " strings";
        if (!diagrams.empty()) {
            EXPECT_EQ(diagrams[0].size(), static_cast<std::size_t>(c.strings));
        }
        // An accepted diagram is a symbol zone.
        EXPECT_EQ(static_cast<std::size_t>(TheLocalizer().SymbolZones().GetCount()), c.diagrams);
    }
}

TEST_F(FretboardDiagramsTest, TwoDiagramsOnOneStaffAreWrittenInOrder) {
    PaintedGrid a{EvenStrings(300, 6, 20)};
    PaintedGrid b{EvenStrings(700, 6, 20)};
    Paint(a);
    Paint(b);
    // Only the right-hand grid gets a dot, so the first words 0 and 0x13 tell the two records
    // apart and show that they are written left to right.
    FingerDot(b, b.strings[0], 3);
    RunStaff();
    const auto diagrams = Diagrams();
    ASSERT_EQ(diagrams.size(), 2U);
    EXPECT_EQ(diagrams[0][0], 0);
    EXPECT_EQ(diagrams[1][0], 0x13);
}

struct RegulariseCase {
    const char* name;
    int lines;        // lines 20 apart, line `gapAt` left out
    int gapAt;
    int expectCount;
};

TEST(RegulariseLineListTest, InsertsAMissingLineOnlyWhereThereIsRoom) {
    const PageScale saved = EmfPageScale();
    EmfSetPageResolution(300);
    const std::vector<RegulariseCase> cases = {
        {"room for the missing line", 18, 5, 19},
        {"full list", 19, 5, 19},
        {"nothing missing", 18, -1, 18},
    };
    for (const RegulariseCase& c : cases) {
        GridLineList list;
        for (int i = 0, y = 0; list.count < c.lines; ++i, y += 20) {
            if (i == c.gapAt) continue;
            list.lines[static_cast<std::size_t>(list.count++)] = {y, y + 2};
        }
        const GridLineList before = list;
        RegulariseLineList(list, 20);
        EXPECT_EQ(list.count, c.expectCount) << c.name;
        // A full list must keep every start as it was, gap included, because an inserted line
        // would need a place past the end of the array.
        if (c.lines == kGridLineRoom) {
            for (int i = 0; i < kGridLineRoom; ++i)
                EXPECT_EQ(list.lines[static_cast<std::size_t>(i)].start, before.lines[static_cast<std::size_t>(i)].start)
                    << c.name;
        } else if (c.gapAt >= 0) {
            // The new line has to land in its sorted place: index 5 with start 100. The case with
            // nothing missing is checked by its count alone.
            EXPECT_EQ(list.lines[static_cast<std::size_t>(c.gapAt)].start, c.gapAt * 20) << c.name;
        }
    }
    // This test has no fixture, so it puts the global scale back itself.
    EmfPageScale() = saved;
}

}  // namespace
}  // namespace lyr::test
