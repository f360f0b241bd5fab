#pragma once
// A painted page made the page under recognition (run images, header, 300
// dpi), one stave entry described over it, the driver's transfer buffers and
// a zone set: enough for the zone and stem tests to run on real runs.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/analysis/RunImageBuild.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/PageDriverTypes.h"
#include "recognition/localizer/StaveParams.h"
#include "store/blocks/PageScale.h"
#include "tests/recognition/localizer/LevelStave.h"
#include "tests/recognition/support/PageSynth.h"

namespace lyr::test {

// The page driver's transfer buffers over `storage`, four entries per pixel
// of the page's longer side; entry 10 is buffer 8.
inline void MakeTransferBuffers(std::array<std::vector<std::uint16_t>, 10>& storage, TransferBuffers& buffers,
                                int longerSide) {
    for (std::size_t i = 0; i < storage.size(); ++i) {
        storage[i].assign(4 * static_cast<std::size_t>(longerSide), 0);
        buffers[i] = storage[i].data();
        storage[i][0] = storage[i][1] = 4;
    }
    buffers[10] = storage[8].data();
}

// Ends a painted page under recognition: the localizer reset, the run
// images freed, the page scale and analysis header put back.
inline void EndPageUnderRecognition(const PageScale& scale, const PageHeader& page) {
    ResetLocalizer();
    FreeRunImage(RowRunImage());
    FreeRunImage(ColumnRunImage());
    EmfPageScale() = scale;
    AnalysisPageHeader() = page;
}

class ZoneFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 1200;
    static constexpr int kHeight = 1000;

    void SetUp() override {
        m_savedScale = EmfPageScale();
        m_savedPage = AnalysisPageHeader();
        EmfSetPageResolution(300);
        AnalysisPageHeader() = m_page.Header();
        MakeTransferBuffers(m_storage, m_buffers, std::max(kWidth, kHeight));
    }
    void TearDown() override { EndPageUnderRecognition(m_savedScale, m_savedPage); }

    // A level stave of spacing `spacing` whose top line lies at `top`.
    static PageStaveEntry Stave(int left, int right, int top, int spacing = 20, int stroke = 10) {
        return LevelStave(left, right, top, spacing, stroke, 3);
    }

    // Makes the painted page the page under recognition.
    void Publish() {
        const PageHeader header = m_page.Header();
        ASSERT_EQ(RebuildRunImages(header, m_page.Bits(), CurrentAnalysisPage()), 1);
        AnalysisPageHeader() = header;
    }
    // The run images Publish builds.
    static const AnalysisPage& Runs() { return CurrentAnalysisPage(); }

    PageSynth m_page{kWidth, kHeight};
    std::array<std::vector<std::uint16_t>, 10> m_storage;
    TransferBuffers m_buffers{};
    MeasureZoneSet m_zones;

private:
    PageScale m_savedScale;
    PageHeader m_savedPage;
};

}  // namespace lyr::test
