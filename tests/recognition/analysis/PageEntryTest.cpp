// The page entry on painted pages: two systems of two staves with single,
// double, final and repeat barlines, through the staff pass, the barline
// finder, the store passes and a recording localizer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "platform/core/Progress.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/BarlineTables.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RlePageImage.h"
#include "tests/recognition/analysis/PageEntryFixture.h"

namespace lyr::test {
namespace {

constexpr int kLeft = 200;
constexpr int kRight = 1800;
constexpr int kSpacing = 20;
constexpr int kThickness = 2;
constexpr int kThin = 3;
constexpr int kThick = 10;

// A bar through all the staves of a system (top of the first to the bottom
// of the last).
struct SystemBars {
    PageSynth& page;
    int top;     // line 1 of the upper stave
    int bottom;  // one past line 5 of the lower stave
    int lowerTop;

    void Bar(int x, int width) const { page.Barline(x, top, bottom, width); }
    // Repeat dots in the middle spaces of both staves, centred at x.
    void Dots(int x) const {
        for (const int t : {top, lowerTop}) {
            page.Dot(x, t + 31, 9);
            page.Dot(x, t + 51, 9);
        }
    }
};

// The painted page: systems at rows 200 and 800, staves 200 rows apart.
void PaintTwoSystems(PageSynth& page) {
    for (const int top : {200, 400, 800, 1000}) page.Staff(StaffLayout{kLeft, kRight, top, kSpacing, kThickness});
    const SystemBars first{page, 200, 400 + 4 * kSpacing + kThickness, 400};
    const SystemBars second{page, 800, 1000 + 4 * kSpacing + kThickness, 1000};
    for (const SystemBars* s : {&first, &second}) s->Bar(kLeft, kThin);  // the opening lines

    first.Bar(600, kThin);                                   // single
    first.Bar(1000, kThick), first.Bar(1014, kThin);         // start repeat
    first.Dots(1026);
    first.Bar(1400, kThin), first.Bar(1408, kThick);         // end repeat
    first.Dots(1390);
    first.Bar(kRight - 18, kThin), first.Bar(kRight - kThick, kThick);  // final

    second.Bar(600, kThin), second.Bar(608, kThick), second.Bar(622, kThin);  // thin, thick, thin
    second.Dots(590);
    second.Dots(634);
    second.Bar(1000, kThin), second.Bar(1010, kThin);  // double
    second.Bar(1400, kThin);
    second.Bar(kRight - kThin, kThin);  // the end of the system
}

TEST_F(PageEntryTest, PaintedSystemsBecomeSystemsStavesBarlinesAndMeasures) {
    PageSynth page(2000, 1400);
    PaintTwoSystems(page);
    const auto dib = Dib(page);
    ASSERT_EQ(Recognize(dib), 1);
    EXPECT_TRUE(m_messages.Messages().empty());
    EXPECT_EQ(m_localizer.pages, 1);
    EXPECT_EQ(m_job.localizerOut, 7);

    // The page: its frame in pixels at the page's resolution, its image path
    // and page number, its margins from the staves.
    SeekTo(1, 0, 0);
    auto frameRecord = EmfLevelFrameInfo(data, 1);
    EXPECT_EQ(fld::I16(frameRecord, layout::frame::kSet), 1);
    EXPECT_EQ(fld::I16(frameRecord, layout::frame::kResolution), 300);
    EXPECT_EQ(fld::I16(frameRecord, layout::frame::kWidth), 2000);
    EXPECT_EQ(fld::I16(frameRecord, layout::frame::kHeight), 1400);
    EXPECT_EQ(fld::I16(frameRecord, layout::frame::kMarginTop), 200);
    EXPECT_EQ(fld::I16(frameRecord, layout::frame::kMarginBottom), 0);
    EXPECT_EQ(EmfGetPageFlags(data, 1), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(EmfPageImagePath(data, 1).data())), "page.tif");

    const auto systems = Stored();
    ASSERT_EQ(systems.size(), 2u);
    for (const auto& staffs : systems) {
        ASSERT_EQ(staffs.size(), 2u);
        for (const StoredStaff& st : staffs) {
            SCOPED_TRACE(::testing::PrintToString(st.barlineKinds));
            EXPECT_EQ(st.rect.bottom - st.rect.top, 80) << "the staff type's size";
        }
    }
    const std::vector<int> firstKinds = {129, 129, 136, 137, 132};
    const std::vector<int> secondKinds = {129, 140, 131, 129, 129};
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(systems[0][static_cast<std::size_t>(k)].barlineKinds, firstKinds) << "staff " << k;
        EXPECT_EQ(systems[1][static_cast<std::size_t>(k)].barlineKinds, secondKinds) << "staff " << k;
    }
    const std::vector<int> firstMeasures = {1, 2, 3, 4, -5};
    const std::vector<int> secondMeasures = {5, 6, 7, 8, -9};
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(systems[0][static_cast<std::size_t>(k)].measures, firstMeasures);
        EXPECT_EQ(systems[1][static_cast<std::size_t>(k)].measures, secondMeasures);
    }

    // One anchor per barline and staff.
    std::vector<int> ids;
    for (const auto& staffs : systems) {
        for (const StoredStaff& st : staffs) ids.insert(ids.end(), st.anchorIds.begin(), st.anchorIds.end());
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(ids.size(), 2 * (firstKinds.size() + secondKinds.size()));
    EXPECT_GT(ids.front(), 0);

    // Every stave hands its barlines, each followed by the gap segments that
    // start within 2u of it.
    std::map<int, int> barlines;
    const LocatedBox* bar = nullptr;
    for (const LocatedBox& b : m_localizer.located) {
        if (b.kind == kLocatedBarline) {
            ++barlines[b.stave];
            bar = &b;
            continue;
        }
        ASSERT_EQ(b.kind, kLocatedGapSegment);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(b.stave, bar->stave);
        EXPECT_LE(std::abs(b.box.left - bar->box.left), 8);
    }
    EXPECT_EQ(barlines.size(), 4u);
}

// Staff types, distances and group flags: the upper staves of both systems
// are joined to the lower by a bracket; the page's last distance is the
// largest of the page.
TEST_F(PageEntryTest, StaffTableOfThePaintedPage) {
    PageSynth page(2000, 1400);
    PaintTwoSystems(page);
    for (const int top : {200, 800}) page.Bracket(kLeft - 14, top - 10, top + 292, 8);
    const auto dib = Dib(page);
    ASSERT_EQ(Recognize(dib), 1);
    const auto systems = Stored();
    ASSERT_EQ(systems.size(), 2u);
    auto types = EmfStaffTypeTable(data);
    const int added = fld::I16(types, layout::stafftypes::kCount);
    ASSERT_GE(added, 1);
    // Heights of 80 rows: one type of that size.
    int type80 = -1;
    for (int t = 0; t < added; ++t) {
        if (fld::I16(types, layout::stafftypes::Entry(t) + layout::stafftypes::kTypeSize) == 80) type80 = t;
    }
    ASSERT_GE(type80, 0);
    for (const auto& staffs : systems) {
        for (const StoredStaff& st : staffs) EXPECT_EQ(st.type, type80);
        // Bottom of the upper staff to the top of the lower one.
        EXPECT_EQ(staffs[0].distance, 400 - (200 + 80));
        // The bracket: first member 0x10 | 0x20, later member 0x10 | 0x40.
        EXPECT_EQ(staffs[0].flags & 0x70, 0x30);
        EXPECT_EQ(staffs[1].flags & 0x70, 0x50);
    }
    // The upper system's last staff reaches the next system; the page's last
    // staff takes the largest distance of the page.
    EXPECT_EQ(systems[0][1].distance, 800 - (400 + 80));
    EXPECT_EQ(systems[1][1].distance, 800 - (400 + 80));
}

// One stave with an opening line, one barline and its end: three records,
// handed to the localizer as three boxes of kind 0 and no gap boxes.
TEST_F(PageEntryTest, AStaveOfThreeBarlinesHandsThreeBoxes) {
    PageSynth page(2000, 600);
    const StaffLayout stave{kLeft, kRight, 200, kSpacing, kThickness};
    page.Staff(stave);
    page.Barline(kLeft, 200, 282, kThin);
    page.Barline(1000, 200, 282, kThin);
    page.Barline(kRight - kThin, 200, 282, kThin);
    const auto dib = Dib(page);
    ASSERT_EQ(Recognize(dib), 1);
    ASSERT_EQ(m_localizer.located.size(), 3u);
    for (const LocatedBox& b : m_localizer.located) EXPECT_EQ(b.kind, kLocatedBarline);
    const auto systems = Stored();
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(systems[0][0].barlineKinds, (std::vector<int>{129, 129, 129}));
    // A single staff's distance is twice its type's size.
    EXPECT_EQ(systems[0][0].distance, 160);
}

// The resolution of the page from its bitmap.
TEST_F(PageEntryTest, ResolutionFromThePixelsPerMetre) {
    PageSynth page(2000, 600);
    page.Staff(StaffLayout{kLeft, kRight, 200, kSpacing, kThickness});
    for (const std::int32_t ppm : {0, 11811}) {
        const auto dib = Dib(page, ppm);
        Recognize(dib);
        EXPECT_EQ(EmfPageScale().resolution, 300) << ppm;
        EXPECT_EQ(EmfPageScale().snapDistance, 4);
        EXPECT_EQ(EmfPageScale().largeUnit, 50);
    }
    const auto dib = Dib(page, 7874);  // 200 dpi
    Recognize(dib);
    EXPECT_EQ(EmfPageScale().resolution, 200);
    EXPECT_EQ(EmfPageScale().snapDistance, 3);
}

TEST_F(PageEntryTest, APageWithoutStavesFailsWithoutAMessage) {
    PageSynth page(1000, 800);
    page.FillRect(100, 100, 140, 140);
    const auto dib = Dib(page);
    EXPECT_EQ(Recognize(dib), 0);
    EXPECT_TRUE(m_messages.Messages().empty());
    EXPECT_EQ(m_localizer.pages, 0);
}

// A page whose staves fall over the page is handed back with its skew while
// a retry is allowed; the second attempt ignores the skew.
TEST_F(PageEntryTest, SkewIsHandedBackOnlyWhenARetryIsAllowed) {
    PageSynth page(2000, 1000);
    for (const int top : {200, 600}) page.Staff(StaffLayout{kLeft, kRight, top, kSpacing, kThickness, 90});
    const auto dib = Dib(page);
    m_job.retryAllowed = 1;
    EXPECT_EQ(Recognize(dib), 0);
    EXPECT_NE(m_job.skewOut, 0);
    EXPECT_EQ(m_localizer.pages, 0);

    m_job.retryAllowed = 0;
    m_job.skewOut = 0;
    EXPECT_EQ(Recognize(dib), 1);
    EXPECT_EQ(m_job.skewOut, 0);
    EXPECT_EQ(m_localizer.pages, 1);
}

class CancellingProgress : public ProgressSink {
public:
    void Begin(std::string_view) override {}
    void SetRange(int, int) override {}
    void SetStep(int) override {}
    bool StepIt() override { return true; }
    bool SetPos(int) override { return true; }
    bool DeltaPos(int delta) override {
        deltas.push_back(delta);
        return delta != 80;
    }
    void End() override {}
    std::vector<int> deltas;
};

TEST_F(PageEntryTest, CancelAfterTheAnalysisFailsThePage) {
    CancellingProgress progress;
    ScopedHook<ProgressSink> install(ProgressSinkSlot(), &progress);
    PageSynth page(2000, 600);
    page.Staff(StaffLayout{kLeft, kRight, 200, kSpacing, kThickness});
    const auto dib = Dib(page);
    EXPECT_EQ(Recognize(dib), 0);
    EXPECT_EQ(progress.deltas, (std::vector<int>{10, 80}));
    EXPECT_EQ(m_localizer.pages, 0);
}

// Text recognition is ended on every path, also when the page fails before
// its analysis; a job without text does not prepare it.
TEST_F(PageEntryTest, TextRecognitionIsEndedOnEveryPath) {
    RecordingText text;
    ScopedHook<TextRecognitionHooks> install(TextRecognitionSlot(), &text);
    PageSynth page(2000, 600);
    page.Staff(StaffLayout{kLeft, kRight, 200, kSpacing, kThickness});
    const auto dib = Dib(page);
    m_job.textOn = 1;
    m_job.language = 2;
    EXPECT_EQ(Recognize(dib), 1);
    EXPECT_EQ(text.prepared, (std::vector<int>{2}));
    EXPECT_EQ(text.zones, 1);
    EXPECT_EQ(text.ends, 1);

    // No room for another page in the part: the page fails before its analysis.
    while (EmfPageCount(data, 0) < layout::kMaxPages) {
        SeekTo(0, 0, EmfPageCount(data, 0) - 1);
        ASSERT_EQ(EmfInsertPage(header, data, kSeekNext), 1);
    }
    EXPECT_EQ(Recognize(dib), 0);
    EXPECT_EQ(text.ends, 2);

    m_job.textOn = 0;
    m_localizer.answer = 0;
    FreeVersion(header, data);
    AddPart("Part", 0, {});
    EXPECT_EQ(Recognize(dib), 0) << "the localizer's answer";
    EXPECT_EQ(text.prepared.size(), 2u);
    EXPECT_EQ(text.ends, 3);
}

// The page's tables are the process-wide ones while its buffers live, zeroed
// for every page; afterwards the accessors answer the stand-ins again and the
// run images are gone.
TEST_F(PageEntryTest, PageBuffersAreTheProcessWideTablesForOnePage) {
    PageStaveTable* const standIn = &AnalysisStaveTable();
    BarlineTable* const standInBars = &AnalysisPageBarLines();
    PageSynth page(400, 200);
    page.Staff(StaffLayout{20, 380, 50, kSpacing, kThickness});
    AnalysisPageHeader() = page.Header();
    {
        PageAnalysisBuffers buffers(CurrentAnalysisPage());
        EXPECT_FALSE(buffers.HasTables());
        ASSERT_EQ(AnalysePage(buffers, page.Bits(), data), 1);
        EXPECT_TRUE(buffers.HasTables());
        EXPECT_NE(&AnalysisStaveTable(), standIn);
        EXPECT_NE(&AnalysisPageBarLines(), standInBars);
        EXPECT_EQ(AnalysisStaveTable().m_nStaves, 1);
        ASSERT_TRUE(buffers.AllocateTables());
        EXPECT_EQ(AnalysisStaveTable().m_nStaves, 0) << "zeroed again";
        EXPECT_EQ(AnalysisPageBarLines().m_aSlots[0].m_aHeader[kSlotCount], 0);
        EXPECT_TRUE(RowRunImage().m_hImage);
    }
    EXPECT_EQ(&AnalysisStaveTable(), standIn);
    EXPECT_EQ(&AnalysisPageBarLines(), standInBars);
    EXPECT_FALSE(RowRunImage().m_hImage);
    EXPECT_FALSE(ColumnRunImage().m_hImage);
}

// Bitmaps the page header cannot describe are refused with a message.
TEST_F(PageEntryTest, PagesBeyondSixteenBitsAreRefused) {
    PageSynth page(64, 64);
    auto dib = Dib(page);
    BitmapInfoHeader info = *ReadInfoHeader(dib);
    info.biWidth = 70000;
    WriteInfoHeader(dib, info);
    EXPECT_EQ(Recognize(dib), 0);
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].text, kPageTooLargeText);
    EXPECT_EQ(EmfPageCount(data, 0), 0) << "nothing was added to the score";

    info.biWidth = 64;
    info.biBitCount = 8;
    WriteInfoHeader(dib, info);
    EXPECT_EQ(Recognize(dib), 0);
    EXPECT_EQ(m_messages.Messages().back().text, kPageBitmapText);
}

}  // namespace
}  // namespace lyr::test
