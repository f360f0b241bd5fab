// The step table run: an engraved page through the job goes through the
// table's rows in their order, each level's rows inside the row that runs
// them, each row with its seconds; switched rows run only when their option
// is on, and a row that fails ends its level but for the page's end.

#include "recognition/RecognitionSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "recognition/ImageFileRecognition.h"
#include "recognition/RecognitionInstall.h"
#include "recognition/analysis/PageRecognitionHooks.h"
#include "recognition/localizer/PageTrace.h"
#include "tests/recognition/analysis/RecognitionJobFixture.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

// A job over one group with one page, the real page entry and driver, traced.
class StepTableTest : public RecognitionJobTest {
protected:
    void SetUp() override {
        RecognitionJobTest::SetUp();
        m_previousLocalizer = InstallRecognition();
        m_previousTrace = SetPageTrace(&m_trace);
        ImageObject page = LoadEngravedPage("piano_score.tif");
        const auto dib = ImgGetDib(&page).Bytes();
        m_dib.assign(dib.begin(), dib.end());
        ImgFreeData(&page);
        ASSERT_FALSE(m_dib.empty());
    }
    void TearDown() override {
        SetPageTrace(m_previousTrace);
        SymbolLocalizerSlot().Set(m_previousLocalizer);
        RecognitionJobTest::TearDown();
    }

    int RunPage(const std::vector<std::uint8_t>& dib) {
        ScriptedPageSource source({{"Piano"}, {"/s/piano.tif", 1, dib}});
        return RecognizeImageFiles(header, source);
    }

    // The names of the rows traced, in the order they started.
    std::vector<std::string> Traced() const {
        std::vector<std::string> names;
        for (const auto& [name, seconds] : m_trace.m_stepTimes) names.push_back(name);
        return names;
    }
    // The traced rows of one level.
    std::vector<std::string> TracedOf(StepLevel level) const {
        std::vector<std::string> names;
        for (const std::string& name : Traced()) {
            const RecognitionStep* row = FindRecognitionStep(name);
            if (row != nullptr && row->level == level) names.push_back(name);
        }
        return names;
    }
    // The table's rows of one level, those named in `leftOut` left out.
    static std::vector<std::string> TableOf(StepLevel level, const std::vector<std::string>& leftOut = {}) {
        std::vector<std::string> names;
        for (const RecognitionStep& row : RecognitionSteps()) {
            const std::string name(row.name);
            if (row.level == level && std::find(leftOut.begin(), leftOut.end(), name) == leftOut.end())
                names.push_back(name);
        }
        return names;
    }
    std::ptrdiff_t At(const std::string& name) const {
        const std::vector<std::string> names = Traced();
        return std::find(names.begin(), names.end(), name) - names.begin();
    }

    std::vector<std::uint8_t> m_dib;
    PageTrace m_trace;
    PageTrace* m_previousTrace = nullptr;
    SymbolLocalizerHooks* m_previousLocalizer = nullptr;
};

TEST_F(StepTableTest, APageGoesThroughEveryRowInTheTableOrderEachTimed) {
    ASSERT_EQ(RunPage(m_dib), 1);

    // Every row once, in order; the text zones are switched off by the job.
    EXPECT_EQ(TracedOf(StepLevel::Job), TableOf(StepLevel::Job));
    EXPECT_EQ(TracedOf(StepLevel::PageEntry), TableOf(StepLevel::PageEntry, {"Text zones"}));
    EXPECT_EQ(TracedOf(StepLevel::PageDriver), TableOf(StepLevel::PageDriver));
    EXPECT_EQ(Traced().size(), TracedOf(StepLevel::Job).size() + TracedOf(StepLevel::PageEntry).size() +
                                   TracedOf(StepLevel::PageDriver).size());

    // Each level inside the row that runs it.
    EXPECT_LT(At("Pages"), At("Page bitmap"));
    EXPECT_LT(At("End of text recognition"), At("Part's end"));
    EXPECT_EQ(At("Count"), At("Symbols") + 1);
    EXPECT_EQ(At("Measure numbers"), At("End") + 1);

    // Every row reported its seconds.
    for (const auto& [name, seconds] : m_trace.m_stepTimes) EXPECT_GE(seconds, 0.0) << name;
}

// A row answering false ends its level; the rows of the page's end still run.
TEST_F(StepTableTest, ABitmapThatCannotBeReadEndsThePageAtItsEnd) {
    std::vector<std::uint8_t> notBilevel = m_dib;
    notBilevel[14] = 8;  // biBitCount: eight bits a pixel
    EXPECT_EQ(RunPage(notBilevel), -1);
    EXPECT_EQ(TracedOf(StepLevel::PageEntry), (std::vector<std::string>{"Page bitmap", "End of text recognition"}));
    EXPECT_TRUE(TracedOf(StepLevel::PageDriver).empty());
    ASSERT_EQ(m_messages.Messages().size(), 2u);  // the bitmap, then the failed page
    EXPECT_EQ(m_messages.Messages()[0].text, kPageBitmapText);
}

// A page source that asks for the recognition of texts (or not) with every page.
class TextPageSource : public ScriptedPageSource {
public:
    TextPageSource(std::vector<ListedPage> list, bool text) : ScriptedPageSource(std::move(list)), m_text(text) {}
    int FirstPage(RecognitionJob& job) override { return WithText(job, ScriptedPageSource::FirstPage(job)); }
    int NextPage(RecognitionJob& job) override { return WithText(job, ScriptedPageSource::NextPage(job)); }

private:
    int WithText(RecognitionJob& job, int answer) const {
        job.textOn = m_text ? 1 : 0;
        return answer;
    }
    bool m_text;
};

// The rows an option switches run with it on and are passed over with it
// off; the skew hand-back runs on a page's first try.
TEST_F(StepTableTest, SwitchedRowsRunOnlyWithTheirOption) {
    for (const bool text : {false, true}) {
        m_trace.m_stepTimes.clear();
        TextPageSource source({{"Piano"}, {"/s/piano.tif", 1, m_dib}}, text);
        ASSERT_EQ(RecognizeImageFiles(header, source), 1) << text;
        const std::vector<std::string> rows = TracedOf(StepLevel::PageEntry);
        EXPECT_EQ(std::count(rows.begin(), rows.end(), "Text zones"), text ? 1 : 0) << text;
        EXPECT_EQ(std::count(rows.begin(), rows.end(), "Skewed page"), 1) << text;
        EXPECT_EQ(At("Text zones") + 1 == At("New page"), text) << text;
    }
    for (const RecognitionStep& row : RecognitionSteps()) {
        if (row.option.on != nullptr) {
            EXPECT_FALSE(row.option.name.empty()) << row.name;
        }
    }
}

TEST(StepTableRows, NamesAreUniqueAndEveryRowHasAFunctionOfItsLevel) {
    std::vector<std::string_view> names;
    for (const RecognitionStep& row : RecognitionSteps()) {
        EXPECT_EQ(std::count(names.begin(), names.end(), row.name), 0) << row.name;
        names.push_back(row.name);
        switch (row.level) {
        case StepLevel::Job: EXPECT_NE(row.run.m_job, nullptr) << row.name; break;
        case StepLevel::PageEntry: EXPECT_NE(row.run.m_page, nullptr) << row.name; break;
        case StepLevel::PageDriver: EXPECT_NE(row.run.m_driver, nullptr) << row.name; break;
        }
    }
}

}  // namespace
}  // namespace lyr::test
