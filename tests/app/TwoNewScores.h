#pragma once
// Two new scores in the running program, made through File New and titled
// First.vov and Second.vov, for the tests of commands that work across the
// open scores.

#include <QTest>

#include "app/MainFrame.h"
#include "document/EMFDoc.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"

namespace lyr::test {

// False when the two are not open afterwards.
inline bool OpenTwoScores(CMainFrame& frame) {
    for (const char* title : {"First.vov", "Second.vov"}) {
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        QTest::qWait(10);
        if (OpenScoreDocuments().empty()) return false;
        OpenScoreDocuments().back()->SetTitle(title);
    }
    return OpenScoreDocuments().size() == 2;
}

}  // namespace lyr::test
