#pragma once
// A static text control that tells its parent when it is clicked
// (WM_COMMAND, STN_CLICKED): the console's coloured labels and the text of
// the skinned combo box.

#include <QLabel>

#include "platform/ui/Wnd.h"

namespace lyr {

class NotifyingLabel : public CWndOn<QLabel> {
public:
    NotifyingLabel() = default;

    // A shown child of `pParent` on the rectangle, text centred both ways.
    bool Create(const QString& text, const RECT& rect, CWnd* pParent, UINT nID);

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
};

}  // namespace lyr
