#pragma once
// What the benchmarks of the program's own windows share: a main frame of
// 1920 x 1080 shown until the platform exposes it, and a main that runs the
// benchmarks with the program's hooks installed.

#include <QApplication>
#include <QWindow>

#include "app/CompositionRoot.h"
#include "bench/QtBenchMain.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/WinApp.h"

namespace lyr::bench {

inline CMDIFrameWnd* ShowBenchMainFrame(CWinApp& app) {
    auto* main = new CMDIFrameWnd;
    app.m_pMainWnd = main;
    main->resize(1920, 1080);
    main->show();
    for (int turn = 0; turn < 100 && !(main->windowHandle() != nullptr && main->windowHandle()->isExposed()); ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return main;
}

inline int RunProgramBenchmarks(int argc, char** argv) {
    return RunQtBenchmarks<QApplication>(argc, argv, [] { return InstallProgramHooks(); });
}

}  // namespace lyr::bench
