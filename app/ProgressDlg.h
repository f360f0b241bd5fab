#pragma once
// The progress dialog of long operations: one small modeless dialog with a
// bar, a message and optionally a Cancel button. One instance is current at
// a time; ProgressBegin / ProgressEnd pairs nest on it (an inner pair retitles
// and resets the bar and leaves the dialog to the outer one). Without a
// current instance every call does nothing and answers 0.
//
// While a cancellable dialog is open every pumping call processes the
// pending events and the idle steps, so the dialog stays responsive and
// Cancel can be pressed. User input to any other window (mouse, keys,
// closing, drops) is discarded meanwhile, and the main frame runs no command
// (ProgressBlocksCommands; a command posted meanwhile runs after the
// progress), so nothing can close or edit the document the operation works
// on. After Cancel the next pumping call answers 0, which tells the
// operation to stop.

#include <QPointer>

#include <functional>
#include <string>

#include "platform/core/Progress.h"
#include "platform/ui/Dialog.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace lyr {

class ProgressDlg : public CDialog {
public:
    // Shows itself at once, begins the wait cursor and becomes the current
    // instance (the one it replaces is current again after it).
    ProgressDlg(UINT nMessageID, bool bCancellable, QWidget* pParent = nullptr);
    ~ProgressDlg() override;

    // ProgressBegin calls not yet matched by ProgressEnd.
    int m_nNesting = 0;
    int m_bCancellable = 0;

    // A string number (0 or a missing string: no new text).
    void SetMessage(UINT nID);
    // Replaces the message (null: keeps it) and copies it into the main
    // frame's status bar.
    void SetMessageText(const char* pszText);
    // 1 at once when not cancellable; otherwise handles the pending events
    // and the idle steps, and answers 0 when the dialog went away (Cancel).
    int PumpMessages();

    // The bar: range, position and step.
    void ResetBar();
    void SetRange(int nLow, int nHigh);
    void SetPos(int nPos);
    int GetPos() const { return m_nPos; }
    int SetStep(int nStep);
    void DeltaPos(int nDelta);
    void StepIt();
    int Low() const { return m_nLow; }
    int High() const { return m_nHigh; }

    QProgressBar* Bar() const { return m_pBar; }
    QPushButton* CancelButton() const { return m_pCancel; }
    std::string MessageText() const;

protected:
    // Cancel and Escape: the dialog goes and the operation is told at its next call.
    void OnCancel() override;
    // Enter does nothing.
    void OnOK() override {}

private:
    friend int ProgressBegin(UINT, int);
    friend int ProgressEnd();

    void ShowBar();
    // Leaves the screen: wait cursor ended, no longer current, window destroyed.
    void Detach();

    QProgressBar* m_pBar;
    QPushButton* m_pCancel;
    QLabel* m_pMessage;
    QLabel* m_pIcon;
    int m_nLow = 0;
    int m_nHigh = 1000;
    int m_nPos = 0;
    int m_nStep = 10;
    bool m_bWaitCursor = false;
    bool m_bOwnedByBegin = false;
    bool m_bDetached = false;
    QPointer<ProgressDlg> m_pPrevious;
};

// The current instance (null when none).
ProgressDlg* CurrentProgressDlg();

// 1 when a dialog is open (a nested call: the pump's answer); 0 when the
// current instance's window is gone or none could be made.
int ProgressBegin(UINT nMessageID, int bCancellable);
// 1, or 0 without a current instance (after Cancel).
int ProgressEnd();
// PBM_SETRANGE: both values cut to 16 bits.
int ProgressSetRange(int nLow, int nHigh);
int ProgressSetPos(int nPos);
int ProgressGetPos();
// The previous step.
int ProgressSetStep(int nStep);
int ProgressDeltaPos(int nDelta);
int ProgressStepIt();
int ProgressSetText(const std::string& text);

// True while a progress dialog's pump handles events: the main frame then
// runs no command.
bool ProgressBlocksCommands();
// Runs `action` from the event loop once no progress dialog is left (a
// command that arrived while the pump ran is held back until then).
void RunAfterProgress(std::function<void()> action);

// The engines' progress (platform/core/Progress.h) in the progress dialog.
class ProgressDlgSink : public ProgressSink {
public:
    explicit ProgressDlgSink(bool bCancellable) : m_bCancellable(bCancellable) {}
    int GetPos() const override;

    void Begin(std::string_view text) override;
    // Offers Cancel whatever the sink's kind (the recognition job's run).
    void BeginCancellable(std::string_view text) override;
    void SetRange(int low, int high) override;
    void SetStep(int step) override;
    bool StepIt() override;
    bool SetPos(int position) override;
    bool DeltaPos(int delta) override;
    bool SetText(std::string_view text) override;
    void End() override;

private:
    bool m_bCancellable;
};

}  // namespace lyr
