#pragma once
// The image document and view's calls to the main frame: the view kind that
// chooses the bars' layout, the image toolbar's pen button and width box,
// and the status-bar panes. Without a main frame they do nothing.

#include "imaging/ui/ImageFrameHooks.h"

namespace lyr {

class MainFrameImageHooks : public ImageFrameHooks {
public:
    void NotifyMainFrameViewKind(int kind) override;
    void UpdatePenButton(COLORREF pen) override;
    int WidthBoxSelection() override;
    void SelectWidthBoxItem(int item) override;
    void SetStatusPane(int pane, std::string_view text) override;
};

}  // namespace lyr
