#pragma once
// A walk of a window's menus as a user makes it: every enabled item chosen
// once, from the menu bar (its menus shown on the way, so the update
// handlers run), and what the user could see compared before and after.
// An item that changed nothing on the screen, no window, no item's state,
// no modified mark and showed no dialog, message, file chooser or web page
// is silent.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/AppDesktop.h"
#include "app/MainFrame.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {

struct MenuCommand {
    UINT id;
    std::string path;
    bool enabled;
};

// What a user can see of the program: the main window's picture (the
// windows, their bars and the status line), the windows on the screen, every
// menu item's state, the document's modified mark, and the dialogs,
// messages, file choosers and web pages the program opened.
struct Seen {
    QImage screen;
    QStringList windows;
    QStringList items;
    bool modified = false;
    int shown = 0;

    bool operator==(const Seen& other) const {
        return screen == other.screen && windows == other.windows && items == other.items &&
               modified == other.modified && shown == other.shown;
    }
};

inline void ListItems(QMenu* menu, const QString& path, QStringList& out) {
    Q_EMIT menu->aboutToShow();
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        const QString text = path + " > " + action->text();
        if (QMenu* popup = action->menu()) {
            ListItems(popup, text, out);
            continue;
        }
        out << text + (action->isEnabled() ? " enabled" : "") + (action->isChecked() ? " checked" : "");
    }
}

// The item at `path` ("Edit > Special > Swap Stems", mnemonics left out),
// its menus shown on the way as a user opens them.
inline QAction* ItemAt(CMainFrame& frame, const std::string& path) {
    QStringList names = QString::fromStdString(path).split(" > ");
    QList<QAction*> actions = frame.menuBar()->actions();
    while (!names.isEmpty()) {
        const QString name = names.takeFirst();
        const auto found = std::find_if(actions.begin(), actions.end(),
                                        [&](QAction* a) { return QString(a->text()).remove('&') == name; });
        if (found == actions.end()) return nullptr;
        if (names.isEmpty()) return *found;
        QMenu* menu = (*found)->menu();
        if (menu == nullptr) return nullptr;
        Q_EMIT menu->aboutToShow();
        actions = menu->actions();
    }
    return nullptr;
}

// The items a walk chooses: every enabled one, with its path.
inline void CollectItems(QMenu* menu, const std::string& path, std::vector<MenuCommand>& out) {
    Q_EMIT menu->aboutToShow();
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        const std::string text = path + " > " + QString(action->text()).remove('&').toStdString();
        if (QMenu* popup = action->menu()) {
            CollectItems(popup, text, out);
        } else if (action->isEnabled()) {
            out.push_back({CommandIdOf(action), text, true});
        }
    }
}

// A desktop that notes the web pages and files it is asked to open.
class WatchedDesktop : public AppDesktop {
public:
    explicit WatchedDesktop(int& shown) : m_shown(shown) {}
    bool Open(const std::string&) override { return ++m_shown, true; }
    std::optional<std::string> ChooseFolder(QWidget*, const std::string&, const std::string&) override {
        return ++m_shown, std::nullopt;
    }
    bool ShiftAndCtrlHeld() override { return false; }
    bool Beep() override { return true; }

private:
    int& m_shown;
};

// Closes whatever modal window a command opens, as a user who looked and
// cancelled would, and counts it.
class CountingModalCloser {
public:
    explicit CountingModalCloser(int& shown) {
        QObject::connect(&m_timer, &QTimer::timeout, [&shown] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) return;
            ++shown;
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
        });
        m_timer.start(5);
    }

private:
    QTimer m_timer;
};

struct SilentWalk {
    CMainFrame& frame;
    RecordingMessageSink& messages;
    int& shown;

    Seen Look(CDocument* doc) {
        QCoreApplication::processEvents();
        Seen seen;
        // What the screen shows: what the windows painted, not a fresh rendering.
        seen.screen = QGuiApplication::primaryScreen()->grabWindow(frame.winId()).toImage();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && qobject_cast<QMenu*>(widget) == nullptr)
                seen.windows << QString(widget->metaObject()->className()) + " " + widget->windowTitle();
        }
        seen.windows.sort();
        for (QAction* top : frame.menuBar()->actions()) {
            if (QMenu* menu = top->menu()) ListItems(menu, top->text(), seen.items);
        }
        seen.modified = doc != nullptr && doc->IsModified();
        seen.shown = shown + static_cast<int>(messages.Messages().size());
        return seen;
    }

    // Chooses every enabled item of the menus once; answers the ones that
    // changed nothing a user could see. `window` gives the window the walk
    // is made in, in the state it is made in (put back after a command left
    // it, or a new one when a command closed it; null when there is none).
    // The items `leaves` names are not chosen. The windows a command opened
    // are closed after it.
    std::vector<std::string> Walk(const std::function<CMDIChildWnd*()>& window,
                                  const std::function<bool(UINT)>& leaves) {
        std::vector<MenuCommand> commands;
        if (CMDIChildWnd* first = window(); first != nullptr) {
            if (frame.MDIGetActive() != first) frame.MDIActivate(first);
            for (QAction* top : frame.menuBar()->actions()) {
                if (QMenu* menu = top->menu())
                    CollectItems(menu, QString(top->text()).remove('&').toStdString(), commands);
            }
        }
        std::vector<std::string> silent;
        for (const MenuCommand& command : commands) {
            if (leaves(command.id)) continue;
            CMDIChildWnd* walked = window();
            if (walked == nullptr) {
                ADD_FAILURE() << "no window to walk before " << command.path;
                break;
            }
            if (frame.MDIGetActive() != walked) frame.MDIActivate(walked);
            std::set<CMDIChildWnd*> before;
            for (CMDIChildWnd* child : frame.GetChildFrames()) before.insert(child);
            QAction* item = ItemAt(frame, command.path);
            if (item == nullptr || !item->isEnabled()) continue;
            const QPointer<QWidget> alive(walked);
            const Seen seenBefore = Look(walked->GetActiveDocument());
            // A choice already in force (its item checked) shows its state.
            const bool inForce = item->isChecked();
            if (qEnvironmentVariableIsSet("LYR_WALK_TRACE")) qInfo("%s", command.path.c_str());
            item->trigger();
            QTest::qWait(20);
            const Seen seenAfter = Look(alive.isNull() ? nullptr : walked->GetActiveDocument());
            if (seenAfter == seenBefore && !inForce) silent.push_back(std::to_string(command.id) + " " + command.path);
            for (CMDIChildWnd* other : frame.GetChildFrames()) {
                if (before.count(other) == 0) other->DestroyWindow();
            }
            QCoreApplication::processEvents();
        }
        return silent;
    }
};

inline std::string Listed(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += "\n  " + item;
    return text;
}

}  // namespace lyr::test
