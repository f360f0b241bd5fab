/*
 * Owns the pointer to the process's single console window, creates and destroys that window, and
 * forwards notifications to it while it exists. Opening needs a current document; closing also
 * tells the document's transport and may run the conversion hook.
 */
#include "midi/views/console/PlaybackConsole.h"

#include <utility>

#include "midi/document/MidDoc.h"
#include "midi/views/console/PlaybackConsoleDlg.h"

namespace lyr {
namespace {

CPlaybackConsoleDlg*& Console() {
    static CPlaybackConsoleDlg* console = nullptr;
    return console;
}

void NoConversion(CMidDoc& /*document*/) {}

}  // namespace

CPlaybackConsoleDlg* PlaybackConsole() { return Console(); }

int& RememberedConsolePosition() {
    static int position = 0;
    return position;
}

int& ConsolePositionSkips() {
    static int skips = 0;
    return skips;
}

HookSlot<ConsoleConversion>& ConsoleConversionSlot() {
    static HookSlot<ConsoleConversion> slot(&NoConversion);
    return slot;
}

void ShowPlaybackConsole(bool show, bool convert) {
    if (!show) {
        if (Console()) ClosePlaybackConsole(convert);
        return;
    }
    if (!CMidDoc::GetCurrent()) return;
    if (!Console()) {
        Console() = new CPlaybackConsoleDlg;
        Console()->Create(nullptr);
    } else {
        // A new dialog loads its values in OnInitDialog; one that is already open has to read the
        // current document again.
        Console()->InitValues();
    }
    Console()->show();
}

void ClosePlaybackConsole(bool convert) {
    // The pointer is cleared first, so calls that arrive while the window is being destroyed find
    // no console, and the dialog's destructor does not come back here.
    CPlaybackConsoleDlg* console = std::exchange(Console(), nullptr);
    if (console) {
        console->DestroyWindow();
        // Close and Escape reach this from the dialog's own handlers, so deleting it at once would
        // free an object whose methods are still running.
        console->deleteLater();
    }
    CMidDoc* doc = CMidDoc::GetCurrent();
    if (!doc) return;
    doc->Transport().ConsoleClosed();
    // A file's song becomes notation when its console closes; a score's
    // rendering is notation already.
    if (convert && !doc->m_bLinked) (*ConsoleConversionSlot().Get())(*doc);
}

void NotifyPlaybackConsole(int code, int value) {
    if (Console()) Console()->OnTransportNotify(code, value);
}

void RefreshPlaybackConsolePosition() {
    if (Console()) Console()->UpdatePosition();
}

void RefreshPlaybackConsoleTempo() {
    if (Console()) Console()->UpdateTempo();
}

}  // namespace lyr
