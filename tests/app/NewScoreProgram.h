#pragma once
// The program started on a fresh profile with File > New's score in a
// window, for program tests that work in one new score; and the pixels of
// a colour in a score view as it paints now.

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <functional>

#include "app/MainFrame.h"
#include "document/view/EMFView.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/ScoreWindowUser.h"

namespace lyr::test {

// `act` works in the new score's window; every score is closed unsaved
// after, and any message the program showed is a failure.
inline void RunOnNewScore(const std::function<void(CMainFrame&, ScoreWindowUser&)>& act) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        ScoreWindowUser user{frame};
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        QTest::qWait(10);
        if (!user.TakeActiveView()) return ADD_FAILURE() << "no score window", void();
        act(frame, user);
        CloseScoresUnsaved();
    });
    for (const Message& m : messages.shown) ADD_FAILURE() << "a message was shown: " << m.text;
}

inline int ViewPixelsOf(CEMFView& view, QRgb colour) {
    const QImage shot = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) count += shot.pixel(x, y) == colour;
    return count;
}

}  // namespace lyr::test
