#pragma once
// About Help: where help and the manual are found, with three links (the
// online help, the downloads page with the manual, the publisher's home page).

#include "app/widgets/HyperlinkStatic.h"
#include "platform/ui/Dialog.h"

namespace lyr {

class CAboutHelpDlg : public CDialog {
public:
    explicit CAboutHelpDlg(QWidget* parent = nullptr);

    CHyperlinkStatic* OnlineHelpLink() const { return m_pOnlineHelp; }
    CHyperlinkStatic* ManualLink() const { return m_pManual; }
    CHyperlinkStatic* HomeLink() const { return m_pHome; }

private:
    CHyperlinkStatic* m_pHome;        // the publisher's home page
    CHyperlinkStatic* m_pManual;      // the downloads page, with the manual
    CHyperlinkStatic* m_pOnlineHelp;  // the newest help
};

}  // namespace lyr
