#include "app/MainFrame.h"

#include <QMdiArea>

namespace lyr {

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QString::fromLatin1(kAppTitle));
    setCentralWidget(new QMdiArea(this));
    resize(1024, 768);
}

}  // namespace lyr
