#include "recognition/RecognitionInstall.h"

#include <vector>

#include "recognition/RecognitionSteps.h"
#include "recognition/analysis/PageAnalysisEntry.h"
#include "recognition/analysis/PageRecognitionHooks.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/PageDriver.h"
#include "recognition/localizer/RecPageContext.h"
#include "recognition/notes/WavyLine.h"

namespace lyr {
namespace {

class LocalizerPageHooks final : public SymbolLocalizerHooks {
public:
    void StartPage() override {
        LocStartPage();
        m_bPageOpen = true;
    }
    void AddSortedResult(int stave, int kind, const CShortRect& box) override {
        StartPageOnce();
        LocAddSortedResult(stave, box, kind);
    }

    int RecognizePage(void* /*pageSource*/, ScoreData data, PageStaveTable& staves, BarlineTable& barlines,
                      RecognitionJob& job) override {
        StartPageOnce();
        // The stages paint recognised symbols out of the page: they work on a copy.
        std::vector<std::uint8_t> bitmap(job.pageDib.begin(), job.pageDib.end());
        RecPageContext page;
        page.m_pBitmap = bitmap.data();
        page.m_dib = bitmap;
        const int result = lyr::RecognizePage(data, staves, barlines, page);
        job.localizerOut = page.m_nMeanOpenHeadWidth;
        job.clearStartClefs = page.m_clearStartClefs;
        if (job.tempoBpm == 0 && page.m_nTempoBpm > 0) {
            job.tempoUnit = page.m_nTempoUnit;
            job.tempoBpm = page.m_nTempoBpm;
        }
        m_bPageOpen = false;
        return result;
    }

private:
    // Whatever a page cut short left in the localizer goes before the
    // page's first barline arrives, when nothing started the page.
    void StartPageOnce() {
        if (m_bPageOpen) return;
        LocStartPage();
        m_bPageOpen = true;
    }

    bool m_bPageOpen = false;
};

}  // namespace

SymbolLocalizerHooks& SymbolRecognitionHooks() {
    static LocalizerPageHooks hooks;
    return hooks;
}

SymbolLocalizerHooks* InstallRecognition() {
    InstallSolidShapeTest(&WavyLineShapeTest());
    return SymbolLocalizerSlot().Set(&SymbolRecognitionHooks());
}

}  // namespace lyr
