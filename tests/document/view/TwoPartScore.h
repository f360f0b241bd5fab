#pragma once
// A score window over a score of two score parts of two pages each (the new
// piano score's page copied), shown at 8 % on a cream page, and the view's
// pixels as the user sees them.

#include <QImage>
#include <QPixmap>

#include "document/view/EMFView.h"
#include "imaging/ui/ImageSettings.h"
#include "platform/gfx/qt/QtWidgetDC.h"
#include "platform/ui/ViewPaint.h"
#include "store/cursor/ScoreCursor.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "tests/document/view/FirstPageCopy.h"
#include "tests/document/view/ScoreWindowFixture.h"

namespace lyr::test {

inline constexpr COLORREF kTestPageColour = 0x00E0F8FF;  // cream
inline const QRgb kTestPageRgb = qRgb(0xFF, 0xF8, 0xE0);
inline const QRgb kWorkspaceRgb = qRgb(0xAB, 0xAB, 0xAB);

class TwoPartScoreFixture : public ScoreWindowFixture {
protected:
    void SetUp() override {
        ScoreWindowFixture::SetUp();
        m_savedZoom = ImageViewSettingsBytes()[imagesettings::kZoomIndex];
        ViewSettings().SetDWord(vovviewblock::ColourAt(vovviewblock::kPaperColour), kTestPageColour);
        ViewSettings().SetDWord(vovviewblock::ColourAt(0), 0x00C0FFFF);  // image pane: light yellow
        ViewSettings().SetDWord(vovviewblock::ColourAt(2), 0);
        ViewSettings().SetDWord(vovviewblock::ColourAt(vovviewblock::kInkColour), 0);
        // Views paint through the widget device context, as in the program.
        m_previousDc = SetWidgetDcFactory([](QWidget& widget, QPainter& painter, const RECT& update) -> std::unique_ptr<DeviceContext> {
            return std::make_unique<QtWidgetDC>(
                &widget, painter, QRect(update.left, update.top, update.right - update.left, update.bottom - update.top));
        });
    }
    void TearDown() override {
        SetWidgetDcFactory(std::move(m_previousDc));
        ImageViewSettingsBytes()[imagesettings::kZoomIndex] = m_savedZoom;  // the zoom commands store theirs
        ScoreWindowFixture::TearDown();
    }

    // The new score's page twice, and its score part twice; the view at 8 %.
    CEMFView* OpenTwoByTwo() {
        CEMFView* view = OpenNewScore();
        if (view == nullptr) return nullptr;
        if (!AddPageCopy(view)) return nullptr;
        CEMFDoc* doc = view->ScoreDocument();
        const ScoreHeader header = doc->GetHeader();
        const ScoreData data = doc->GetScore()->GetData();
        EmfResetCursor(data, 3);
        EmfSeekPart(data, 3, 0);
        EmfResetCursor(data, 0);
        EmfSeekPart(data, 0, 0);
        if (EmfCopyPartTree(header, data, kSeekNext, data) != 1) return nullptr;
        EmfResetCursor(data, 3);
        EmfResetCursor(data, 0);
        EmfSeekPart(data, 0, 0);
        EmfSeekPage(data, 0, 0);
        view->SetZoom(0, nullptr, nullptr);
        view->OnUpdate(nullptr, 0, nullptr);
        return view;
    }

    // The first page of the first score part copied after it.
    static bool AddPageCopy(CEMFView* view) { return CopyFirstPageAfterIt(*view->ScoreDocument()); }
    static QImage Shot(CEMFView* view) { return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static SIZE PageSize(CEMFView* view) {
        CEMFDoc* doc = view->ScoreDocument();
        SetCurrentScore(doc->GetHeader());
        const auto frame = EmfCurrentFrameInfo(doc->GetScore()->GetData(), view->CursorRow());
        return SIZE{fld::U16(frame, layout::frame::kWidth), fld::U16(frame, layout::frame::kHeight)};
    }
    // The first pixel of a line that is not the workspace colour, -1 for none.
    static int FirstNonWorkspace(const QImage& shot, int line, bool alongX) {
        const int n = alongX ? shot.width() : shot.height();
        for (int i = 0; i < n; ++i) {
            if ((alongX ? shot.pixel(i, line) : shot.pixel(line, i)) != kWorkspaceRgb) return i;
        }
        return -1;
    }

private:
    WidgetDcFactory m_previousDc;
    std::uint8_t m_savedZoom = 0;
};

}  // namespace lyr::test
