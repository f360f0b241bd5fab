/*
 * Builds the dialog around a CDrumMapCtrl and carries the drum map in and out of it.
 * RunDrumSetDialog gives the dialog a copy of the caller's block, OnInitDialog hands that copy to
 * the control, and edits stay in the control until the dialog ends with IDOK. Only then does
 * StoreTo write them into the caller's block, so cancelling leaves that block as it was.
 */
#include "tools/dialogs/DrumSetDlg.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/core/MessageSink.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/WinApp.h"
#include "tools/dialogs/DialogButton.h"
#include "tools/dialogs/DrumMapCtrl.h"

namespace lyr {

CDrumSetDlg::CDrumSetDlg(const DrumSetBlock& block, std::uint32_t outputs, QWidget* parent)
    : CDialog(parent), m_block(block), m_map(new CDrumMapCtrl(outputs, this)), m_default(DialogButton("&Default", 1024, this)) {
    setWindowTitle(QStringLiteral("Drum Set"));
    SetDlgItemID(m_map, 1088);
    auto* frame = new QFrame(this);
    SetDlgItemID(frame, 1089);
    frame->setFrameShape(QFrame::Box);
    auto* framed = new QVBoxLayout(frame);
    framed->setContentsMargins(1, 1, 1, 1);
    framed->addWidget(m_map);
    auto* hint = new QLabel(
        QStringLiteral("Drag & drop to reconnect. Right click on the linestaff to delete link. Shift+click to sound."), this);
    SetDlgItemID(hint, 1090);
    hint->setWordWrap(true);
    QPushButton* ok = DialogButton("&OK", IDOK, this);
    ok->setDefault(true);
    QPushButton* cancel = DialogButton("&Cancel", IDCANCEL, this);
    // Cancel, Default and OK spread evenly under the drawing.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {cancel, m_default, ok}) {
        buttons->addWidget(button);
        buttons->addStretch();
    }
    auto* column = new QVBoxLayout(this);
    column->addWidget(frame);
    column->addLayout(buttons);
    column->addWidget(hint);
    // Ties the window to the layout's size hint, since the drawing has a fixed size and gains
    // nothing from a larger window.
    column->setSizeConstraint(QLayout::SetFixedSize);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_default, &QPushButton::clicked, this, [this] { m_map->ResetToDefaults(); });
}

bool CDrumSetDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Without its picture the control stays empty; the dialog still runs.
    m_map->Init(m_block.bytes);
    return true;
}

// A complete map closes without a question, because the message is reached only when IsComplete is
// false. Any answer but Yes returns before EndDialog, so the dialog stays open with its edits.
void CDrumSetDlg::OnOK() {
    if (!m_map->IsComplete() &&
        ShowMessage(Message{AfxGetAppName(), "Drum set is not completed.\nDo you want to finish assignment anyway?",
                            MsgIcon::Question, MsgButtons::YesNo}) != MsgAnswer::Yes) {
        return;
    }
    EndDialog(IDOK);
}

bool RunDrumSetDialog(DrumSetBlock& block, std::uint32_t outputs, QWidget* parent) {
    CDrumSetDlg dialog(block, outputs, parent);
    if (dialog.DoModal() != IDOK) return false;
    // The control belongs to the dialog object on the stack, so its map can still be read after
    // DoModal has returned.
    dialog.Map()->StoreTo(block);
    return true;
}

}  // namespace lyr
