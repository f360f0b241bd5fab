/*
 * Leads the user through the rhythm faults of a score, one at a time, in a modeless window reached
 * through one shared pointer. RunErrorCheck binds a new window to the document and puts it on
 * screen only if FindNextError meets a fault; from then on the Resume button goes on from the
 * position kept in the score. Activation and deactivation rebind the window and move it between
 * its ready, showing and no-score states. When no fault is left or the user quits, EndCheck resets
 * the position of every open score and disposes of the window.
 */
#include "tools/dialogs/ErrorCheckDlg.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "document/DocumentShell.h"
#include "document/EMFDoc.h"
#include "document/view/EMFView.h"
#include "model/score/EditModeBits.h"
#include "model/score/EditScore.h"
#include "notation/layout/TextEditHooks.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/WinApp.h"
#include "tools/check/ErrorCheckWalk.h"

namespace lyr {

namespace {

QLabel* NumberedLabel(QWidget* parent, int id, const char* text) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::number(id));
    return label;
}

void ShowFinished() {
    ShowMessage(Message{AfxGetAppName(), "Error check has been finished.", MsgIcon::Information, MsgButtons::Ok});
}

// The window goes, and every score's position with it.
void EndCheck() {
    ErrorCheckReset();
    if (CErrorCheckDlg* window = ErrorCheckWindow()) {
        // Cleared at once, before the queued deletion happens, so a new check started meanwhile
        // makes its own window instead of raising this dying one.
        ErrorCheckWindow() = nullptr;
        window->hide();
        // This can run from the window's own button handler, where a direct delete would destroy
        // the object whose code is still running.
        window->deleteLater();
    }
}

}  // namespace

// The QPointer becomes null by itself if the window is destroyed some other way, for example along
// with its parent, so testing it for null is enough.
QPointer<CErrorCheckDlg>& ErrorCheckWindow() {
    static QPointer<CErrorCheckDlg> window;
    return window;
}

CErrorCheckDlg::CErrorCheckDlg(QWidget* parent)
    : CDialog(parent),
      m_pResume(new QPushButton(this)),
      m_pQuit(new QPushButton(QStringLiteral("Quit Check"), this)),
      m_pMeasure(NumberedLabel(this, 1088, "")),
      m_pVoices(NumberedLabel(this, 1089, "")),
      m_pStaff(NumberedLabel(this, 1091, "")),
      m_pScorePart(NumberedLabel(this, 1092, "")),
      m_pMessage(NumberedLabel(this, 1090, "")) {
    setWindowTitle(QStringLiteral("Error Check"));
    m_pResume->setObjectName(QStringLiteral("1024"));
    m_pQuit->setObjectName(QStringLiteral("1025"));
    m_pMessage->setWordWrap(true);
    m_pMessage->setMinimumWidth(260);
    QObject::connect(m_pResume, &QPushButton::clicked, this, [this] { OnResume(); });
    QObject::connect(m_pQuit, &QPushButton::clicked, this, [this] { OnQuit(); });
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Score Part:"), this), 0, 0);
    grid->addWidget(m_pScorePart, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Part:"), this), 0, 2);
    grid->addWidget(m_pStaff, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Measure:"), this), 1, 0);
    grid->addWidget(m_pMeasure, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Voice:"), this), 1, 2);
    grid->addWidget(m_pVoices, 1, 3);
    grid->addWidget(m_pMessage, 2, 0, 1, 4);
    grid->addWidget(m_pResume, 3, 0, 1, 2);
    grid->addWidget(m_pQuit, 3, 2, 1, 2);
    m_pResume->setEnabled(false);
}

QLabel* CErrorCheckDlg::Field(int id) const {
    switch (id) {
        case 1088: return m_pMeasure;
        case 1089: return m_pVoices;
        case 1090: return m_pMessage;
        case 1091: return m_pStaff;
        case 1092: return m_pScorePart;
        default: return nullptr;
    }
}

bool CErrorCheckDlg::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) OnActivate(true);
    if (event->type() == QEvent::WindowDeactivate) OnActivate(false);
    return CDialog::event(event);
}

void CErrorCheckDlg::SetReady() {
    m_pResume->setText(QStringLiteral("Resume"));
    m_pResume->setEnabled(true);
    m_nState = kReady;
}

void CErrorCheckDlg::OnActivate(bool active) {
    if (!active) {
        // The document may be closed while the user works elsewhere, so no pointer to it or into
        // its score is kept. The place to go on from is not lost, as it lives in the score.
        m_pDoc = nullptr;
        m_pPosition = nullptr;
        // Without a score the state stays as it is, because SetReady would enable the Resume
        // button with nothing to check.
        if (m_nState != kNoScore) SetReady();
        return;
    }
    Bind(Shell().ActiveScoreDocument());
}

void CErrorCheckDlg::Bind(CEMFDoc* doc) {
    // Showing the window activates it: the fault it shows stays shown.
    if (doc != nullptr && doc == m_pDoc && m_nState == kShowingError) return;
    if (doc == nullptr || doc->GetScore() == nullptr) {
        m_pDoc = nullptr;
        m_pPosition = nullptr;
        m_pResume->setEnabled(false);
        m_nState = kNoScore;
        return;
    }
    m_pDoc = doc;
    // Points into the score instead of copying, so a step made here is still there when the window
    // comes back from another document. The pointer is good only as long as that score.
    m_pPosition = &doc->GetScore()->ErrorCheck();
    SetReady();
    ToolStateHooks& tools = ToolState();
    // No tool class stays picked while the user walks through the faults.
    tools.ReplaceToolBits(editmode::kClassMask, 0);
    tools.ResetToolFlags();
    tools.RefreshCursor();
}

void CErrorCheckDlg::Show(const MeasureFault& fault) {
    m_pScorePart->setText(QString::number(fault.scorePart));
    m_pStaff->setText(QString::number(fault.staff));
    m_pMeasure->setText(QString::fromStdString(fault.measure));
    m_pVoices->setText(QString::fromStdString(fault.voices));
    m_pMessage->setText(fault.message == kVoicesTooLongMessage
                            ? QStringLiteral("One or more voicelines exceed number of beats in time signature. Check "
                                             "original for mis-recognized notes and/or rests. Recheck time signature.")
                            : QStringLiteral("Incomplete measure in one or more voicelines. Check original for missing "
                                             "notes and/or rests. Recheck time signature."));
    m_pResume->setText(QStringLiteral("Ignore"));
    m_pResume->setEnabled(true);
    // The wrapped message may need more lines than the window has room for.
    if (QLayout* grid = layout()) grid->activate();
    // The label's width and height are current only after the layout has been activated above, so
    // the comparison has to come after it.
    if (m_pMessage->height() < m_pMessage->heightForWidth(m_pMessage->width())) adjustSize();
    m_nState = kShowingError;
    // Every score view of the document is moved to the fault and repainted, not just the active
    // one; views of other classes fail the cast and are skipped.
    for (CView* view : m_pDoc->GetViews()) {
        if (auto* score = dynamic_cast<CEMFView*>(view)) {
            score->ShowErrorPosition();
            score->Invalidate();
        }
    }
}

bool CErrorCheckDlg::FindNextError() {
    // With nothing bound this answers true without searching, so a caller that must tell that from
    // a finished check has to test first, as OnResume does.
    if (m_pDoc == nullptr || m_pPosition == nullptr) return true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    MeasureFault fault;
    const bool clean = FindNextRhythmError(*m_pDoc->GetScore(), *m_pPosition, fault);
    // Qt stacks override cursors, so the one set above needs exactly one restore. It comes before
    // Show, so the fault does not appear under a wait cursor.
    QGuiApplication::restoreOverrideCursor();
    if (!clean) Show(fault);
    return clean;
}

void CErrorCheckDlg::OnResume() {
    if (m_nState == kNoScore || m_pPosition == nullptr) return;
    // Stepping on accepts the fault shown. With measure at 12, Ignore searches from 13, while
    // Resume after a visit to the score is in the ready state and searches from 12 again, which
    // checks the correction.
    if (m_nState == kShowingError) ++m_pPosition->measure;
    if (!FindNextError()) return;
    if (ErrorCheckWindow() == this) {
        // After this the window is only waiting for its deletion, so what follows must not depend
        // on its members.
        EndCheck();
        ShowFinished();
    }
}

void CErrorCheckDlg::OnQuit() { EndCheck(); }

void RunErrorCheck(CEMFDoc& doc) {
    if (CErrorCheckDlg* window = ErrorCheckWindow()) {
        window->activateWindow();
        window->raise();
        return;
    }
    CWnd* main = AfxGetMainWnd();
    QWidget* parent = main != nullptr ? main->GetWidget() : nullptr;
    auto* window = new CErrorCheckDlg(parent);
    // Registered before the search, so that EndCheck below finds this window and disposes of it
    // when the score has no fault.
    ErrorCheckWindow() = window;
    // The command comes from the active document.
    window->Bind(&doc);
    if (!window->FindNextError()) {
        window->Create(parent);
        return;
    }
    EndCheck();
    ShowFinished();
}

void ErrorCheckReset() {
    for (CEMFDoc* doc : OpenScoreDocuments()) {
        if (doc->GetScore() == nullptr) continue;
        doc->GetScore()->ErrorCheck().Reset();
        for (CView* view : doc->GetViews()) view->Invalidate();
    }
}

}  // namespace lyr
