#pragma once
// The About box: the logo, the version and the publisher, a short chime.
// From Help > About it stays until OK; at the first start and every
// thousandth it closes by itself after 15 seconds. Shift held at opening
// keeps it quiet, and at OK plays the chime again and keeps the box open.
// Shift + Ctrl + double click unfolds the build-information panel; a double
// click on the icon opens the credits.

#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include <string>

#include "app/widgets/HyperlinkStatic.h"
#include "platform/ui/Dialog.h"

namespace lyr {

inline constexpr int kAboutAutoCloseMs = 15000;

// The program's version as the box shows it beside "Version".
std::string ProgramVersionText();
// The build-information panel's text: the table's format with the version,
// the settings' counters and the running time of every start so far.
std::string AboutBuildInformation();

class CAboutDlg : public CDialog {
public:
    CAboutDlg(bool autoClose, QWidget* parent);
    ~CAboutDlg() override;

    bool AutoClose() const { return m_bAutoClose; }
    bool Unfolded() const { return height() == m_nFullHeight; }
    bool MidiPaused() const { return m_bMidiPaused; }
    QTimer& CloseTimer() { return m_closeTimer; }
    QPlainTextEdit* BuildPanel() const { return m_pPanel; }
    QLabel* Logo() const { return m_pLogo; }
    QLabel* Icon() const { return m_pIcon; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void PlayChime();
    void Fold();
    void TogglePanel();

    CHyperlinkStatic* m_link;
    QLabel* m_pLogo;
    QLabel* m_pIcon;
    QPlainTextEdit* m_pPanel;
    QTimer m_closeTimer;
    bool m_bAutoClose;
    int m_nFullHeight = 0;
    bool m_bMidiPaused = false;
    bool m_bOutputsFreed = false;  // the output mask was cleared for the chime
};

}  // namespace lyr
