#pragma once
// A score page of systems with its stave table, barline table and page
// header as page analysis leaves them, a progress sink that records the bar,
// and the page driver's trace.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Progress.h"
#include "recognition/analysis/BarlineTables.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/PageTrace.h"
#include "recognition/localizer/RecPageContext.h"
#include "tests/recognition/support/RecognitionHarness.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr::test {

class PageDriverFixture : public ScoreFixture {
protected:
    void SetUp() override {
        ScoreFixture::SetUp();
        m_savedHeader = AnalysisPageHeader();
        AnalysisPageHeader() = MakePageHeader(2480, 3508, kSetBitWhite);
        SetPageTrace(&m_trace);
        m_previousSink = SetProgressSink(&m_progress);
    }
    void TearDown() override {
        SetProgressSink(m_previousSink);
        SetPageTrace(nullptr);
        AnalysisPageHeader() = m_savedHeader;
        ScoreFixture::TearDown();
    }

    // A page of systems of the given staff counts in the store and in the
    // tables: staves 40 pixels high, each with an opening line, two barlines
    // and a final barline.
    void MakePage(const std::vector<int>& systems) {
        AddPart("P", 1, systems);
        ASSERT_GT(SeekTo(0, 0, 0), 0);
        int s = 0;
        for (int count : systems) {
            for (int k = 0; k < count; ++k, ++s) {
                const int top = 200 + 120 * s;
                PageStaveEntry& e = m_staves.m_aEntries[s];
                e.m_nLeftX = 150;
                e.m_nRightX = 2300;
                e.m_nSpacing = 10;
                e.m_nPlainColumnBlack = 10;
                e.m_nSamples = 3;
                for (int i = 0; i < 3; ++i) {
                    e.m_aSamples[i].m_nX = 150 + 1075 * i;
                    for (int line = 0; line < 5; ++line) e.m_aSamples[i].m_aY[line] = top + 10 * line;
                }
                BarlineSlot& row = m_barlines.m_aSlots[s];
                const int xs[] = {150, 800, 1500, 2297};
                for (int b = 0; b < 4; ++b)
                    row.Record(b + 1) = BarlineRecord{static_cast<std::int16_t>(xs[b]), static_cast<std::int16_t>(top),
                                                      static_cast<std::int16_t>(xs[b] + 3),
                                                      static_cast<std::int16_t>(top + 41), kBarThin};
                row.m_aHeader[0] = 5;  // four records and one, as page analysis counts them
                row.m_aHeader[2] = 1;  // the opening line
            }
        }
        m_staves.m_nStaves = s;
    }

    // The trace's step names only (calls carry a staff number).
    std::vector<std::string> Steps() const {
        std::vector<std::string> steps;
        for (const std::string& event : m_trace.m_events)
            if (event.find_first_of("0123456789") == std::string::npos) steps.push_back(event);
        return steps;
    }
    bool Traced(const std::string& event) const {
        for (const std::string& e : m_trace.m_events)
            if (e == event) return true;
        return false;
    }

    PageStaveTable m_staves;
    BarlineTable m_barlines{};
    RecPageContext m_page;
    PageTrace m_trace;
    RecordingProgress m_progress;
    ProgressSink* m_previousSink = nullptr;
    PageHeader m_savedHeader{};
};

}  // namespace lyr::test
