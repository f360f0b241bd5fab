#pragma once
// A painted staff (spacing 20, so H = 80, a beam thickness estimate of 9,
// head widths 23 filled and 25 open) made the page under recognition, with
// a stem array whose parameters and transfer buffers are set: enough to
// trace beams and find heads on real runs.

#include <memory>

#include "recognition/notes/StemStore.h"
#include "tests/recognition/localizer/ZoneFixture.h"

namespace lyr::test {

class StemFixture : public ZoneFixture {
protected:
    static constexpr int kLeft = 50;
    static constexpr int kRight = 1150;
    static constexpr int kTop = 300;  // the top line's first row
    static constexpr int kSpacing = 20;

    void SetUp() override {
        ZoneFixture::SetUp();
        m_stave = Stave(kLeft, kRight, kTop, kSpacing, 10);
    }

    // Row of line 0 (top) … 4 (bottom); ledger lines above are -1, -2 …
    static int LineRow(int line) { return kTop + line * kSpacing; }
    // The centre row of staff step `step` (128 the bottom line).
    static int StepRow(int step) { return LineRow(4) - (step - 128) * kSpacing / 2; }

    // Paints the staff's five lines (2 rows each) unless told not to, makes
    // the page the page under recognition and sets the stem array's parameters.
    void Ready(bool withStaff = true) {
        if (withStaff) m_page.Staff({kLeft, kRight, kTop, kSpacing, 2, 0});
        Publish();
        m_header = AnalysisPageHeader();
        Params().Set(&m_stave, &m_header, 23, 25);
        Params().SetTransferBuffers(&m_buffers, &Runs());
    }

    CStaveParams& Params() { return m_stems->Params(); }

    CLocStem& NewStem(const RECT& box) {
        CLocStem& stem = m_stems->AddStem();
        stem.Reset();
        stem.SetStemAndChord(box);
        return stem;
    }

    PageStaveEntry m_stave;
    PageHeader m_header;
    std::unique_ptr<CLocStemArray> m_stems = std::make_unique<CLocStemArray>();
};

}  // namespace lyr::test
