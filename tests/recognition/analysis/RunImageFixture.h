#pragma once
// Fixture of the page analysis tests: a page painter, the process-wide run
// images built from it, the resolution values set to 300 dpi, a recorder of
// message boxes, and a check that no block is left behind.

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/MemBlock.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/analysis/RunImageBuild.h"
#include "tests/recognition/support/PageSynth.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {

class RunImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedScale = EmfPageScale();
        m_savedPage = AnalysisPageHeader();
        EmfSetPageResolution(300);
        m_liveBefore = MemLiveBlockCount();
    }
    void TearDown() override {
        MemFailNextAllocations(0);
        FreeRunImage(RowRunImage());
        FreeRunImage(ColumnRunImage());
        EmfPageScale() = m_savedScale;
        AnalysisPageHeader() = m_savedPage;
        EXPECT_EQ(MemLiveBlockCount(), m_liveBefore) << "a block was left behind";
    }

    // Builds the process-wide images of the page; false when a builder failed.
    static bool Build(const PageSynth& page) {
        return RebuildRunImages(page.Header(), page.Bits(), CurrentAnalysisPage()) == 1;
    }
    // The run images Build makes.
    static const AnalysisPage& Runs() { return CurrentAnalysisPage(); }

    RecordingMessageSink m_messages;

private:
    PageScale m_savedScale;
    PageHeader m_savedPage;
    std::size_t m_liveBefore = 0;
};

// The boundary words of a record (after the 8 header words).
inline std::vector<int> Boundaries(const RunRecord& record) {
    std::vector<int> words;
    for (int i = kRunHeaderWords; i < record.Length(); ++i) words.push_back(record.Word(i));
    return words;
}

// Every word of a record.
inline std::vector<int> RecordWords(const RunRecord& record) {
    std::vector<int> words;
    for (int i = 0; i < record.Length(); ++i) words.push_back(record.Word(i));
    return words;
}

}  // namespace lyr::test
