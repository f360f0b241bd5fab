#pragma once
// Control ids of the plain Qt controls of a dialog, so that code written
// against ids (a control that takes the place of a dialog's control, a
// notification that names its sender) finds them. A window of ours keeps its
// id itself (CWnd::GetDlgCtrlID); other widgets keep it as a property.

#include "platform/ui/WinDefs.h"

class QWidget;

namespace lyr {

void SetDlgItemID(QWidget* pControl, UINT nID);
// 0 for a widget without an id.
UINT GetDlgItemID(const QWidget* pControl);
// The first widget below `pDialog` (at any depth: Qt dialogs hold their
// controls in group boxes and frames) with the id; nullptr when none has it.
QWidget* GetDlgItem(const QWidget* pDialog, UINT nID);

}  // namespace lyr
