#pragma once
// A user at the program's score window: its view, clicks at page points,
// the palette's tools and the Playback menu's items as a user finds them.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/MainFrame.h"
#include "app/program/OpenByExtension.h"
#include "document/EMFDoc.h"
#include "document/EMFFrame.h"
#include "document/EMFSplitter.h"
#include "document/palettes/PaletteBar.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/EMFView.h"
#include "document/view/PlaybackFollow.h"
#include "model/score/EditScore.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "tests/midi/document/VirtualTimerModule.h"

namespace lyr::test {

// The Playback menu as a user opens it: its items updated.
inline QMenu* ShownPlaybackMenu(CMainFrame& frame) {
    for (QAction* top : frame.menuBar()->actions()) {
        if (top->menu() != nullptr && top->text() == "&Playback") {
            Q_EMIT top->menu()->aboutToShow();
            return top->menu();
        }
    }
    return nullptr;
}

// A note-on with a velocity, as an output gets it.
inline bool IsNoteOnWord(std::uint32_t word) { return (word & 0xF0) == 0x90 && (word >> 16 & 0x7F) != 0; }

// The virtual clock run on to `until` in steps of 10 ms; what the module
// posts reaches the program as the main frame hands it on.
inline void RunVirtualClock(VirtualTimerModule& timer, std::int64_t until) {
    for (std::int64_t t = timer.clock.Now(); t < until;) {
        t = std::min(until, t + 10'000);
        timer.module.RunUntil(timer.clock, t);
        QCoreApplication::processEvents();
        for (int round = 0; round < 50 && !timer.poster.posts.empty(); ++round) {
            timer.poster.Deliver();
            QCoreApplication::processEvents();
        }
    }
}

// The end of a test over score windows: playback following off and every
// score closed without saving.
inline void CloseScoresUnsaved() {
    SetPlaybackFollowState(0);
    for (CDocument* open : AfxGetApp()->GetOpenDocuments(kMaskScore)) open->SetModifiedFlag(false);
    AfxGetApp()->CloseAllDocuments(false);
}

// After the program: the palette's tools as they were before it, and any
// message it showed a failure.
inline void RestoreToolsAndReport(std::uint32_t toolState, const std::vector<Message>& shown) {
    PaletteManager().ResetToolFlags(true);
    PaletteManager().SetToolBits(0xFFFFFFFF, toolState);
    for (const Message& m : shown) ADD_FAILURE() << "a message was shown: " << m.text;
}

struct ScoreWindowUser {
    CMainFrame& frame;
    CEMFView* view = nullptr;

    bool TakeActiveView() {
        auto* child = dynamic_cast<CEMFFrame*>(frame.MDIGetActive());
        view = child != nullptr ? dynamic_cast<CEMFView*>(child->GetSplitter()->GetPane(0, 0)) : nullptr;
        return view != nullptr;
    }
    // File > New: the new score window's view; false when none opened.
    bool NewScore() {
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        QTest::qWait(10);
        return TakeActiveView();
    }
    CEMFDoc& Doc() const { return *view->ScoreDocument(); }
    CEMFEditScore& Score() const { return *Doc().GetScore(); }
    QPoint Client(int x, int y) const {
        const POINT scroll = view->GetPixelScrollPos();
        return QPoint(view->Zoom().Scale(x) - scroll.x, view->Zoom().Scale(y) - scroll.y);
    }
    void ClickAt(int x, int y) const {
        QTest::mouseMove(view->viewport(), Client(x, y));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Client(x, y));
        QCoreApplication::processEvents();
    }
    static bool ChooseTool(int id) {
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* bar = dynamic_cast<CPaletteBar*>(widget);
            QToolButton* button = bar != nullptr ? bar->Button(id) : nullptr;
            if (button != nullptr && !PaletteManager().IsChecked(id)) QTest::mouseClick(button, Qt::LeftButton);
        }
        return PaletteManager().IsChecked(id);
    }
    QAction* PlaybackItem(UINT id) const {
        QMenu* menu = ShownPlaybackMenu(frame);
        return menu != nullptr ? FindMenuAction(menu, id) : nullptr;
    }
    bool Choose(UINT id) const {
        QAction* item = PlaybackItem(id);
        if (item == nullptr || !item->isEnabled()) return false;
        item->trigger();
        QCoreApplication::processEvents();
        return true;
    }
};

}  // namespace lyr::test
