#pragma once
// The Error Check window: a single modeless window over the rhythm error
// check of the active score document. It shows the measure at fault and
// lets the user go on ("Ignore"), come back after correcting the score
// ("Resume": it reads so whenever the window has been left) or stop ("Quit
// Check"). It binds to whichever score document is active each time it is
// activated, so a check can move between documents; each score keeps its
// own position until a check finishes or is quit.

#include <QPointer>

#include "platform/ui/Dialog.h"
#include "tools/check/MeasureCheck.h"

class QLabel;
class QPushButton;

namespace lyr {

class CEMFDoc;
struct ErrorCheckPosition;

class CErrorCheckDlg : public CDialog {
public:
    enum State { kReady = 0, kShowingError = 1, kNoScore = 2 };

    explicit CErrorCheckDlg(QWidget* parent = nullptr);

    // Checks on from the bound score's position: true when the rest of the
    // score is right, false when a faulty measure is shown (the window in
    // the "Ignore" state, the measure highlighted and brought into view).
    bool FindNextError();
    // Activated: bound to the active score document (or to none);
    // deactivated: bound to none, ready to resume where it stands.
    void OnActivate(bool active);
    void Bind(CEMFDoc* doc);
    // Button 1024: accept the shown measure (in the "Ignore" state) and go on.
    void OnResume();
    // Button 1025: every score's check reset, the window gone.
    void OnQuit();

    int State() const { return m_nState; }
    CEMFDoc* Document() const { return m_pDoc; }
    QPushButton* ResumeButton() const { return m_pResume; }
    QPushButton* QuitButton() const { return m_pQuit; }
    QLabel* Field(int id) const;

protected:
    bool event(QEvent* event) override;
    void OnCancel() override { OnQuit(); }

private:
    void SetReady();
    void Show(const MeasureFault& fault);

    CEMFDoc* m_pDoc = nullptr;
    ErrorCheckPosition* m_pPosition = nullptr;
    int m_nState = kNoScore;
    QPushButton* m_pResume;
    QPushButton* m_pQuit;
    QLabel* m_pMeasure;
    QLabel* m_pVoices;
    QLabel* m_pStaff;
    QLabel* m_pScorePart;
    QLabel* m_pMessage;
};

// The one Error Check window, null while there is none.
QPointer<CErrorCheckDlg>& ErrorCheckWindow();

// Edit > Error Check on `doc`: activates the window when it exists; else
// checks the document's score and shows the window at the first fault, or
// says that the check has finished.
void RunErrorCheck(CEMFDoc& doc);

// Every open score document's check position back to its start, its views
// repainted without a highlight.
void ErrorCheckReset();

}  // namespace lyr
