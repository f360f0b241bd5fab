// Recognised rests written into a staff of the store: the rest chord and its
// class, the box in staff coordinates, the line snap of whole and half rests,
// the dots beside a rest, the fermata a mark test reports and a refused put.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/score/DocumentSettings.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/analysis/RunImageBuild.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/ResultLists.h"
#include "recognition/notes/StemStore.h"
#include "store/blocks/PageScale.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/Rect16.h"
#include "store/records/StaffStream.h"
#include "tests/recognition/localizer/ZoneFixture.h"
#include "tests/recognition/support/PageSynth.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr::test {
namespace {

// One staff 80 high (q = 20) whose rectangle lies on the painted staff's
// lines (page rows 300 … 380), so staff y = page y - 300 unless the painted
// lines are moved.
class RestWriteTest : public ScoreFixture {
protected:
    static constexpr int kPageWidth = 1200;
    static constexpr int kPageHeight = 1000;
    static constexpr int kStaffLeft = 50;
    static constexpr int kStaffTop = 300;
    static constexpr int kSpacing = 20;

    void SetUp() override {
        ScoreFixture::SetUp();
        if (HasFatalFailure()) return;
        m_savedScale = EmfPageScale();
        m_savedPage = AnalysisPageHeader();
        EmfSetPageResolution(300);
        ASSERT_TRUE(SetTestPageFormat(data, 4 * kSpacing, kSpacing));
        AddOneStaffPart(CShortRect{kStaffLeft, 250, 2400, 450},
                        CShortRect{kStaffLeft, kStaffTop, 2400, static_cast<std::int16_t>(kStaffTop + 4 * kSpacing)});
        if (HasFatalFailure()) return;
        ASSERT_GT(SeekTo(0, 0, 0), 0);
        MakeTransferBuffers(m_storage, m_buffers, kPageWidth);
    }
    void TearDown() override {
        EndPageUnderRecognition(m_savedScale, m_savedPage);
        ScoreFixture::TearDown();
    }

    // Paints the staff (its lines `shift` rows below the staff rectangle),
    // makes the page the page under recognition and gives stave 0 its
    // parameters.
    void Ready(int shift = 0) {
        const int top = kStaffTop + shift;
        m_page.Staff({kStaffLeft, 1150, top, kSpacing, 2, 0});
        m_header = m_page.Header();
        ASSERT_EQ(RebuildRunImages(m_header, m_page.Bits(), CurrentAnalysisPage()), 1);
        AnalysisPageHeader() = m_header;
        m_stave.m_nLeftX = kStaffLeft;
        m_stave.m_nRightX = 1150;
        m_stave.m_nSpacing = kSpacing;
        m_stave.m_nPlainColumnBlack = 10;
        m_stave.m_nSamples = 3;
        for (int i = 0; i < 3; ++i) {
            m_stave.m_aSamples[i].m_nX = kStaffLeft + 550 * i;
            for (int line = 0; line < 5; ++line) m_stave.m_aSamples[i].m_aY[line] = top + kSpacing * line;
        }
        TheLocalizer().SetStaveParams(0, m_stave, m_header, 23, 25);
        TheLocalizer().GetStaffStems(0).Params().SetTransferBuffers(&m_buffers, &CurrentAnalysisPage());
    }

    // The records of the staff of the given type, by offset.
    std::vector<int> OffsetsOf(int type) {
        std::vector<int> offsets;
        SeekTo(0, 0, 0, 0, 0);
        const std::uint8_t* stream = EmfStaffRecords(data, 0);
        for (const std::uint8_t* r = EmfFirstRecord(data, 0); r; r = EmfNextRecord(data, 0))
            if (EmfRecordType(r) == type) offsets.push_back(static_cast<int>(r - stream));
        return offsets;
    }
    std::span<std::uint8_t> Record(int offset) {
        std::uint8_t* at = EmfStaffRecords(data, 0) + offset;
        return {at, at[4]};
    }
    int Field(int offset, RecordField field) { return GetField(Record(offset), field); }
    CShortRect Box(int offset) { return ReadRect16(Record(offset), rec::hdr::kBoxOffset); }
    static CShortRect Rect(int left, int top, int right, int bottom) {
        CShortRect r{};
        r.Set(left, top, right, bottom);
        return r;
    }

    PageSynth m_page{kPageWidth, kPageHeight};
    PageHeader m_header{};
    PageStaveEntry m_stave;
    std::array<std::vector<std::uint16_t>, 10> m_storage;
    TransferBuffers m_buffers{};

private:
    PageScale m_savedScale;
    PageHeader m_savedPage{};
};

// A rest list whose mark test reports what the test asks for.
class MarkedRestList : public CRestList {
public:
    MarkedRestList() : CRestList(TheLocalizer()) {}
    int marks = 0;
    CShortRect markBox{};

protected:
    int TestMarksAboveBelow(const CShortRect&, int, int, int, int, CStaveParams&, CShortRect& mark) override {
        mark = markBox;
        return marks;
    }
};

TEST_F(RestWriteTest, ARestChordTakesItsClassAndItsBoxInStaffCoordinates) {
    struct Case {
        const char* what;
        int restClass;
        RECT page;
        int shift;           // painted lines below the staff rectangle
        CShortRect written;  // stem and chord box
    };
    const std::vector<Case> cases = {
        {"quarter rest", 4, {400, 322, 412, 358}, 0, Rect(350, 22, 362, 58)},
        // o = (300 + 380 - 310 - 390 + 1) / 2 = -9: page y - 300 - 9.
        {"eighth rest, lines 10 rows lower", 5, {400, 332, 412, 352}, 10, Rect(350, 23, 362, 43)},
        // Hanging 3 below line 2 (q 20): up 3 and 20 wider on both sides.
        {"whole rest", 2, {500, 323, 530, 333}, 0, Rect(430, 20, 500, 30)},
        // Standing 2 above line 4: down 2 and wider.
        {"half rest", 3, {500, 348, 530, 358}, 0, Rect(430, 50, 500, 60)},
        // 2q below the bottom line: it stays.
        {"whole rest far below", 2, {500, 420, 530, 430}, 0, Rect(450, 120, 480, 130)},
    };
    // Each case writes right of the one before, so its chord is the last.
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.what);
        const int dx = 100 * static_cast<int>(k);
        ResetLocalizer();
        Ready(c.shift);
        CRestList list{TheLocalizer()};
        list.AddRest(0, RECT{c.page.left + dx, c.page.top, c.page.right + dx, c.page.bottom}, c.restClass);
        EXPECT_EQ(list.WriteAll(data, 0), 1);
        const std::vector<int> chords = OffsetsOf(kTypeVrte), stems = OffsetsOf(kTypeStem);
        ASSERT_EQ(chords.size(), k + 1);
        ASSERT_EQ(stems.size(), k + 1);
        EXPECT_TRUE(OffsetsOf(kTypeNote).empty());
        CShortRect written = c.written;
        written.Offset(dx, 0);
        EXPECT_EQ(Field(stems.back(), rec::stem::kDuration), c.restClass);
        EXPECT_EQ(Field(stems.back(), rec::stem::kDots), 0);
        EXPECT_EQ(Field(stems.back(), rec::stem::kFermataBow), 0);  // no mark test yet: no fermata
        EXPECT_EQ(Box(stems.back()), written);
        EXPECT_EQ(Box(chords.back()), written);
    }
}

TEST_F(RestWriteTest, DotsRightOfTheRestAreCountedUpToThree) {
    // Dots of diameter 8 in the space below line 3, 10 pixels apart.
    struct Case {
        int painted, counted;
    };
    const std::vector<Case> cases = {{0, 0}, {2, 2}, {4, 3}};
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.painted);
        const int x = 300 + 200 * static_cast<int>(k);  // the rest's left edge
        for (int d = 0; d < c.painted; ++d) m_page.Dot(x + 24 + 14 * d, 350, 8);
        ResetLocalizer();
        Ready();
        CRestList list{TheLocalizer()};
        list.AddRest(0, RECT{x, 330, x + 11, 370}, 4);
        list.WriteAll(data, 0);
        const std::vector<int> chords = OffsetsOf(kTypeVrte), stems = OffsetsOf(kTypeStem);
        ASSERT_EQ(stems.size(), k + 1);
        EXPECT_EQ(Field(stems.back(), rec::stem::kDots), c.counted);
        // The stem keeps the rest's box; the chord reaches over the dots counted.
        EXPECT_EQ(Box(stems.back()), Rect(x - kStaffLeft, 30, x + 11 - kStaffLeft, 70));
        const CShortRect chord = Box(chords.back());
        if (c.counted == 0) {
            EXPECT_EQ(chord, Box(stems.back()));
        } else {
            const int lastDot = x + 24 + 14 * (c.counted - 1) - kStaffLeft;
            EXPECT_GE(chord.right, lastDot + 2);
            EXPECT_LE(chord.right, lastDot + 5);
            EXPECT_EQ(chord.left, x - kStaffLeft);
        }
    }
}

TEST_F(RestWriteTest, TheRoundEndOfTheNextRestsFlagIsNoDot) {
    // A sixteenth rest 20 pixels right of another: its flag's round end lies
    // where a dot of the first would be.
    m_page.Dot(424, 350, 8);
    Ready();
    CRestList list{TheLocalizer()};
    list.AddRest(0, RECT{400, 330, 411, 370}, 6);
    list.AddRest(0, RECT{420, 344, 440, 390}, 6);
    list.WriteAll(data, 0);
    const std::vector<int> stems = OffsetsOf(kTypeStem);
    ASSERT_EQ(stems.size(), 2u);
    for (int at : stems) EXPECT_EQ(Field(at, rec::stem::kDots), 0);
}

TEST_F(RestWriteTest, AMarkAboveOrBelowBecomesAFermata) {
    struct Case {
        int marks, fermata;
    };
    const std::vector<Case> cases = {
        {kRestMarkAbove, 2}, {kRestMarkBelow, 3}, {kRestMarkAbove | kRestMarkBelow, 3}, {0x1, 0}};
    Ready();
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.marks);
        const int x = 300 + 100 * static_cast<int>(k);
        MarkedRestList list;
        list.marks = c.marks;
        list.markBox = Rect(x + 2, 250, x + 20, 262);  // page pixels, above the staff
        list.AddRest(0, RECT{x, 322, x + 12, 358}, 4);
        list.WriteAll(data, 0);
        const std::vector<int> chords = OffsetsOf(kTypeVrte), stems = OffsetsOf(kTypeStem);
        ASSERT_EQ(stems.size(), k + 1);
        EXPECT_EQ(Field(stems.back(), rec::stem::kFermataBow), c.fermata);
        if (c.fermata) {
            EXPECT_EQ(Field(stems.back(), rec::stem::kFermataPlayback), DocumentSettings().GetDefaultFermataValue());
        }
        const int left = x - kStaffLeft;
        EXPECT_EQ(Box(stems.back()), Rect(left, 22, left + 12, 58));
        EXPECT_EQ(Box(chords.back()), c.fermata ? Rect(left, -50, left + 20, 58) : Rect(left, 22, left + 12, 58));
    }
}

TEST_F(RestWriteTest, ARefusedPutEndsOnlyItsOwnEntry) {
    // Four rests fill the chord at x 706; the fifth is refused there (a full
    // chord) although a dot lies beside it, and the rest further left is
    // written after it.
    m_page.Dot(725, 360, 8);
    Ready();
    CRestList list{TheLocalizer()};
    for (int k = 0; k < 4; ++k) list.AddRest(0, RECT{700, 322, 712, 330}, 5);
    list.AddRest(0, RECT{700, 350, 712, 370}, 4);
    list.AddRest(0, RECT{300, 322, 312, 358}, 4);
    EXPECT_EQ(list.WriteAll(data, 0), 6);
    const std::vector<int> chords = OffsetsOf(kTypeVrte), stems = OffsetsOf(kTypeStem);
    ASSERT_EQ(chords.size(), 2u);
    ASSERT_EQ(stems.size(), 5u);
    for (int at : stems) EXPECT_EQ(Field(at, rec::stem::kDots), 0);
    int eighths = 0;
    for (int at : stems) eighths += Field(at, rec::stem::kDuration) == 5;
    EXPECT_EQ(eighths, 4);
    // The full chord's box is the union of its four rests.
    EXPECT_EQ(Box(chords[1]), Rect(650, 22, 662, 30));
    EXPECT_EQ(Box(chords[0]), Rect(250, 22, 262, 58));
}

}  // namespace
}  // namespace lyr::test
