#pragma once
// The image toolbar: the image tools, the pen button drawn in the pen colour
// and the line-width box, whose choice the image document reads when the
// frame updates the bar.

#include <QComboBox>

#include "platform/gfx/GdiTypes.h"
#include "platform/ui/ToolBar.h"

namespace lyr {

inline constexpr UINT kImageToolBarId = 133;

// The widths 1 to 50 as bars of their thickness with their number.
class CLineWidthCombo : public QComboBox {
public:
    explicit CLineWidthCombo(QWidget* parent = nullptr);

protected:
    // The closed box shows the chosen width as its items do.
    void paintEvent(QPaintEvent* event) override;
};

class CImageToolBar : public CToolBar {
public:
    bool Create(CFrameWnd* pParentWnd);
    void UpdatePenButton(COLORREF pen);
    CLineWidthCombo& LineWidthBox() { return *m_wndLineWidth; }

    // The buttons, then the width box's update (the image document takes the
    // choice there).
    void OnUpdateCmdUI(CFrameWnd* pTarget, bool bDisableIfNoHandler) override;

private:
    CLineWidthCombo* m_wndLineWidth = nullptr;
};

}  // namespace lyr
