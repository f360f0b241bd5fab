#pragma once
// What the application shell asks of the desktop: opening a web address or
// a file with its handler, choosing a folder, the state of the Shift and Ctrl
// keys, and the beep. The program uses Qt's; tests install their own.

#include <optional>
#include <string>

class QWidget;

namespace lyr {

class AppDesktop {
public:
    virtual ~AppDesktop() = default;

    // Opens a web address ("scheme://...") or a local file with the desktop's handler.
    virtual bool Open(const std::string& target);
    // The folder chooser; nothing when the user declines.
    virtual std::optional<std::string> ChooseFolder(QWidget* pOwner, const std::string& title,
                                                    const std::string& startFolder);
    // Whether Shift and Ctrl are both held now.
    virtual bool ShiftAndCtrlHeld();
    // Sounds the beep; true when it could.
    virtual bool Beep();
};

// Installs a desktop (nullptr: Qt's again); answers the previous one.
AppDesktop* SetAppDesktop(AppDesktop* desktop);
AppDesktop& Desktop();

class ScopedAppDesktop {
public:
    explicit ScopedAppDesktop(AppDesktop* desktop) : m_pPrevious(SetAppDesktop(desktop)) {}
    ~ScopedAppDesktop() { SetAppDesktop(m_pPrevious); }
    ScopedAppDesktop(const ScopedAppDesktop&) = delete;
    ScopedAppDesktop& operator=(const ScopedAppDesktop&) = delete;

private:
    AppDesktop* m_pPrevious;
};

}  // namespace lyr
