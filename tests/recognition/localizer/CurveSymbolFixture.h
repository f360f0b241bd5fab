#pragma once
// The curve finder over the painted staff of the stem fixture (H = 80,
// W = 25, T = 9, L = 10, D = 20; lines at rows 300 to 380), with a second
// staff when asked, and the recognition options set for the test.

#include <memory>

#include "recognition/analysis/RlePageImage.h"
#include "recognition/localizer/CurveFinder.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/RecognitionOptions.h"
#include "model/score/DocumentSettings.h"
#include "tests/recognition/localizer/StemFixture.h"

namespace lyr::test {

class CurveSymbolFixture : public StemFixture {
protected:
    static constexpr int kSecondTop = 600;  // line 1 of the second staff

    void SetUp() override {
        StemFixture::SetUp();
        m_savedOptions = DocumentSettings().Word(42);
        DocumentSettings().SetWord(42, 0);
        m_table.m_nStaves = 1;
        m_table.m_aEntries[0] = m_stave;
    }
    void TearDown() override {
        TheLocalizer().Curves().RemoveAll();
        DocumentSettings().SetWord(42, m_savedOptions);
        StemFixture::TearDown();
    }
    void Options(int bits) { DocumentSettings().SetWord(42, static_cast<std::uint16_t>(bits)); }

    // The page published with the staff lines painted; staff 0 (and staff 1
    // at kSecondTop with `twoStaves`) set up in the localizer.
    void ReadyStaves(bool twoStaves = false) {
        if (twoStaves) {
            m_page.Staff({kLeft, kRight, kSecondTop, kSpacing, 2, 0});
            m_table.m_nStaves = 2;
            m_table.m_aEntries[1] = Stave(kLeft, kRight, kSecondTop, kSpacing, 10);
        }
        Ready(true);
        for (int s = 0; s < m_table.m_nStaves; ++s) {
            CStaveParams& params = TheLocalizer().GetStaffStems(s).Params();
            params.Set(&m_table.m_aEntries[s], &m_header, 23, 25);
            params.SetTransferBuffers(&m_buffers, &Runs());
        }
    }
    CCurveFinder& Finder() { return TheLocalizer().Curves(); }
    void Run() { Finder().RunStage(nullptr, CurrentAnalysisPage(), &m_table, &m_buffers); }
    // Staff s made the working staff, as the stage does, for the run tests.
    void Select(int staff = 0) {
        Finder().m_pStaves = &m_table;
        Finder().m_pRuns = &CurrentAnalysisPage();
        Finder().m_pBuffers = &m_buffers;
        Finder().m_nStaffCount = m_table.m_nStaves;
        ASSERT_TRUE(Finder().SelectStaff(staff));
    }
    int Curves() { return static_cast<int>(Finder().m_aCurves.size()); }
    int Brackets() { return static_cast<int>(Finder().m_aBrackets.size()); }
    int Endings() { return static_cast<int>(Finder().m_aEndings.size()); }
    int CurvesOfKind(int kind) {
        int n = 0;
        for (const auto& c : Finder().m_aCurves) n += c->m_nKind == kind ? 1 : 0;
        return n;
    }

    PageStaveTable m_table;
    std::uint16_t m_savedOptions = 0;
};

}  // namespace lyr::test
