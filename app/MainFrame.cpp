#include "app/MainFrame.h"

namespace lyr {

CMainFrame::CMainFrame() {
    setWindowTitle(QString::fromLatin1(kAppTitle));
    resize(1024, 768);
}

}  // namespace lyr
