#pragma once
// A small modeless window with a picture of clickable regions, a
// do-not-show-again box and Close. Close and Escape only hide it (the box's
// state kept for the owner); keys pressed in it go to the program's keyboard
// hook first, as they would from any other window.

#include <QCheckBox>
#include <QPushButton>

#include "app/widgets/HotRegionPicture.h"
#include "platform/ui/Dialog.h"

namespace lyr {

class CMessageWnd : public CDialog {
public:
    explicit CMessageWnd(QWidget* parent = nullptr);

    // Makes the window with its caption, check-box text and picture (string
    // and picture numbers), shown when `show`; false, with nothing made, when
    // one of them is missing.
    bool Create(UINT captionId, UINT checkTextId, int bitmapId, bool show);
    bool IsMade() const { return m_bMade; }
    void ShowKey(int key, int shift, bool down) { m_picture->ShowKey(key, shift, down); }

    CHotRegionPicture& Picture() { return *m_picture; }
    QCheckBox& CheckBox() { return *m_btnCheck; }
    QPushButton& CloseButton() { return *m_btnClose; }
    bool m_bDontShow = false;

    bool PreTranslateMessage(const KeyMsg& msg) override;

protected:
    void OnCancel() override;

private:
    QCheckBox* m_btnCheck;
    CHotRegionPicture* m_picture;
    QPushButton* m_btnClose;
    bool m_bMade = false;
};

}  // namespace lyr
