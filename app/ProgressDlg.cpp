/*
 * Keeps one progress dialog current in g_pProgressDlg and routes the free Progress functions to
 * it. ProgressBegin makes the dialog or nests on it, the position, step and text calls change it
 * and then pump events, and ProgressEnd takes back one nesting and removes the dialog at the last.
 * A null current pointer doubles as the stop signal: Cancel clears it, and the pumping call then
 * answers 0. Dialogs that go away during a pump wait in g_released, and commands wait in
 * g_afterProgress, until ReleasePending finds that they can go on.
 */
#include "app/ProgressDlg.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <new>
#include <vector>

#include "app/AppStrings.h"
#include "app/DialogUnits.h"
#include "document/view/WindowChecks.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {
namespace {

QPointer<ProgressDlg> g_pProgressDlg;
// Instances of ProgressBegin that Cancel took off the screen, deleted once no pump runs.
std::vector<QPointer<ProgressDlg>> g_released;
// A depth rather than a flag, because an event handled inside one pump can make a progress call
// that pumps again.
int g_nPumpDepth = 0;
// Held back while a pump ran; posted once no progress is left.
std::vector<std::function<void()>> g_afterProgress;

QWidget* MainWindowWidget() {
    CWnd* mainWnd = AfxGetMainWnd();
    return mainWnd != nullptr && !mainWnd->IsDestroyed() ? mainWnd->GetWidget() : nullptr;
}

void ShowInStatusBar(const QString& text) {
    CStatusBar* bar = MainStatusBar();
    if (bar == nullptr) return;
    if (bar->GetCount() > 0) {
        bar->SetPaneText(0, text.toStdString());
        // Painted directly, since a long operation may not return to the event loop for some time.
        if (QLabel* label = bar->GetPaneLabel(0)) label->repaint();
    } else {
        bar->showMessage(text);
        bar->repaint();
    }
}

void ReleasePending() {
    // A pump still on the stack may be running inside a member function of a waiting dialog, so
    // nothing is deleted until the outermost pump has ended.
    if (g_nPumpDepth > 0) return;
    if (!g_released.empty()) {
        std::vector<QPointer<ProgressDlg>> released;
        // Swapped out first: deleting a dialog destroys its window, and code run by that may come
        // back here or add to g_released while the loop is running.
        released.swap(g_released);
        for (const QPointer<ProgressDlg>& dlg : released) delete dlg.data();
    }
    if (g_pProgressDlg.isNull() && !g_afterProgress.empty() && QCoreApplication::instance() != nullptr) {
        std::vector<std::function<void()>> actions;
        actions.swap(g_afterProgress);
        // Posted with a zero delay instead of called here, so an action starts from the event loop
        // and not in the middle of the progress call that released it.
        for (auto& action : actions) QTimer::singleShot(0, QCoreApplication::instance(), std::move(action));
    }
}

// The current instance while its window is there.
ProgressDlg* Live() {
    // Makes nearly every progress call a clean-up point too, so a cancelled dialog is deleted at
    // the next call made outside a pump.
    ReleasePending();
    ProgressDlg* dlg = g_pProgressDlg.data();
    return dlg != nullptr && !dlg->IsDestroyed() ? dlg : nullptr;
}

bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::NativeGesture:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::Close: return true;
        default: return false;
    }
}

bool IsInside(const QObject* pObject, const QWidget* pTop) {
    if (pTop == nullptr) return false;
    if (pObject->isWidgetType()) {
        const auto* widget = static_cast<const QWidget*>(pObject);
        return widget == pTop || pTop->isAncestorOf(widget);
    }
    // Qt hands native input to the QWindow first and passes it on to the widgets from there.
    // Without this test the filter would drop the dialog's own clicks before they reached Cancel.
    // The handle is null until the native window exists.
    return pTop->windowHandle() != nullptr && pTop->windowHandle() == pObject;
}

// While a pump runs, user input reaches only the progress dialog (and a
// modal box or popup that code running inside the pump opened).
class PumpInputFilter : public QObject {
protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        // Painting, timers and posted calls pass through; only the listed input types are held to
        // the allowed windows. Returning true discards the event for good, it is not replayed
        // later.
        if (!IsUserInput(pEvent->type())) return false;
        if (IsInside(pWatched, g_pProgressDlg.data())) return false;
        if (IsInside(pWatched, QApplication::activeModalWidget())) return false;
        if (IsInside(pWatched, QApplication::activePopupWidget())) return false;
        return true;
    }
};

class PumpScope {
public:
    PumpScope() {
        // Only the outermost scope installs the filter, and m_pFilter stays null in the inner
        // ones, so their end leaves the filter in place for the pump around them.
        if (g_nPumpDepth++ == 0 && QCoreApplication::instance() != nullptr) {
            m_pFilter = new PumpInputFilter;
            QCoreApplication::instance()->installEventFilter(m_pFilter);
        }
    }
    ~PumpScope() {
        if (m_pFilter != nullptr) {
            if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(m_pFilter);
            delete m_pFilter;
        }
        --g_nPumpDepth;
    }
    PumpScope(const PumpScope&) = delete;
    PumpScope& operator=(const PumpScope&) = delete;

private:
    PumpInputFilter* m_pFilter = nullptr;
};

}  // namespace

ProgressDlg::ProgressDlg(UINT nMessageID, bool bCancellable, QWidget* pParent)
    : CDialog(pParent != nullptr ? pParent : MainWindowWidget()) {
    // A captionless popup with a frame.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    m_bCancellable = bCancellable ? 1 : 0;

    const QFontMetrics fm(font());
    auto place = [&fm](QWidget* widget, int x, int y, int cx, int cy) {
        widget->setGeometry(DialogUnitsX(fm, x), DialogUnitsY(fm, y), DialogUnitsX(fm, cx), DialogUnitsY(fm, cy));
    };
    // Sizes and places are in dialog units, converted with the font's metrics, so the layout grows
    // with the font.
    setFixedSize(DialogUnitsX(fm, 177), DialogUnitsY(fm, 78));
    m_pBar = new QProgressBar(this);
    m_pBar->setTextVisible(false);
    place(m_pBar, 7, 7, 163, 11);
    m_pMessage = new QLabel(QStringLiteral("Time consuming operation, please wait..."), this);
    m_pMessage->setTextFormat(Qt::PlainText);
    m_pMessage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_pMessage->setWordWrap(true);
    place(m_pMessage, 7, 26, 163, 24);
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_pCancel->setAutoDefault(false);
    place(m_pCancel, 64, 57, 50, 14);
    connect(m_pCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    m_pIcon = new QLabel(this);
    m_pIcon->setAlignment(Qt::AlignCenter);
    place(m_pIcon, 78, 51, 20, 20);
    const int iconSize = std::min(m_pIcon->width(), m_pIcon->height());
    const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this);
    m_pIcon->setPixmap(icon.pixmap(iconSize, iconSize));

    // The button and the icon share the same place at the bottom, so exactly one of them is shown.
    m_pCancel->setVisible(m_bCancellable != 0);
    m_pIcon->setVisible(m_bCancellable == 0);
    Create(nullptr);
    // Painted at once, because a dialog without Cancel never pumps events and could otherwise stay
    // blank during the operation.
    repaint();

    ResetBar();
    SetMessage(nMessageID);
    if (CWinApp* app = AfxGetApp()) {
        app->BeginWaitCursor();
        // Remembers that the wait cursor was begun, so Detach ends it once and only if there was
        // an application to begin it.
        m_bWaitCursor = true;
    }
    m_nNesting = 0;
    // Remembered as a QPointer, which turns null by itself if the earlier dialog is deleted first.
    m_pPrevious = g_pProgressDlg;
    g_pProgressDlg = this;
}

ProgressDlg::~ProgressDlg() { Detach(); }

void ProgressDlg::Detach() {
    // Cancel and ProgressEnd may detach before the destructor does so again; the second call must
    // not end the wait cursor twice or disturb a newer current dialog.
    if (m_bDetached) return;
    m_bDetached = true;
    if (m_bWaitCursor) {
        m_bWaitCursor = false;
        if (CWinApp* app = AfxGetApp()) app->EndWaitCursor();
    }
    ProgressDlg* previous = m_pPrevious.data();
    // False after Cancel, which has cleared the pointer already. An outer dialog is then not made
    // current again, so the outer operation stops as well.
    const bool bWasCurrent = g_pProgressDlg.data() == this;
    if (bWasCurrent) g_pProgressDlg = previous;
    if (bWasCurrent && previous != nullptr && !previous->IsDestroyed()) {
        // The instance this one stood in for shows its message again.
        previous->SetMessageText(nullptr);
    } else {
        SetMessage(ids::kReady);
    }
    // Last, because SetMessageText changes the label only while the window exists and the status
    // bar takes its text from that label.
    if (!IsDestroyed()) DestroyWindow();
}

void ProgressDlg::OnCancel() {
    if (m_bCancellable == 0) return;
    // The whole operation stops: its next progress call answers 0.
    g_pProgressDlg = nullptr;
    EndDialog(IDCANCEL);
    Detach();
    // Cancel arrives from the button's own click, so the object cannot be deleted here; it waits
    // for ReleasePending. A dialog its caller made stays with the caller.
    if (m_bOwnedByBegin) g_released.emplace_back(this);
}

void ProgressDlg::SetMessage(UINT nID) {
    const std::optional<std::string> text = nID != 0 ? LoadAppString(nID) : std::nullopt;
    SetMessageText(text ? text->c_str() : nullptr);
}

void ProgressDlg::SetMessageText(const char* pszText) {
    if (!IsDestroyed() && pszText != nullptr) m_pMessage->setText(QString::fromUtf8(pszText));
    // Runs for a null text too, which is how a dialog that becomes current again puts its kept
    // message back in the status bar.
    ShowInStatusBar(m_pMessage->text());
}

std::string ProgressDlg::MessageText() const { return m_pMessage->text().toStdString(); }

int ProgressDlg::PumpMessages() {
    if (m_bCancellable == 0) return 1;
    {
        PumpScope scope;
        if (Live() != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (CWinApp* app = AfxGetApp()) app->RunIdle();
    }
    // Asks the global pointer, not this object: Cancel pressed during the pump has set it to null.
    return g_pProgressDlg.isNull() ? 0 : 1;
}

void ProgressDlg::ShowBar() {
    m_pBar->setRange(m_nLow, std::max(m_nLow, m_nHigh));
    m_pBar->setValue(m_nPos);
    if (!IsDestroyed()) m_pBar->repaint();
}

void ProgressDlg::ResetBar() {
    m_nLow = 0;
    m_nHigh = 1000;
    m_nPos = 0;
    ShowBar();
}

void ProgressDlg::SetRange(int nLow, int nHigh) {
    m_nLow = nLow;
    m_nHigh = nHigh;
    SetPos(m_nPos);
}

void ProgressDlg::SetPos(int nPos) {
    // The lower limit wins when the range is reversed: with 50 to 20 each position becomes 50,
    // which agrees with the 50 to 50 range ShowBar gives the bar.
    m_nPos = std::max(m_nLow, std::min(nPos, m_nHigh));
    ShowBar();
}

int ProgressDlg::SetStep(int nStep) {
    const int previous = m_nStep;
    m_nStep = nStep;
    return previous;
}

void ProgressDlg::DeltaPos(int nDelta) {
    // Added in 64 bits and cut back to int, so a large delta stops at an end of the range instead
    // of overflowing.
    const long long next = static_cast<long long>(m_nPos) + nDelta;
    SetPos(static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(next, INT_MAX))));
}

void ProgressDlg::StepIt() {
    long long next = static_cast<long long>(m_nPos) + m_nStep;
    // Past the end the bar starts over.
    if (next > m_nHigh) next = m_nLow;
    // A negative step wraps the other way. In the range 0 to 1000, position 995 with step 10 gives
    // 1005 and goes to 0, while position 5 with step -10 gives -5 and goes to 1000.
    if (next < m_nLow) next = m_nHigh;
    SetPos(static_cast<int>(next));
}

ProgressDlg* CurrentProgressDlg() { return g_pProgressDlg.data(); }

int ProgressBegin(UINT nMessageID, int bCancellable) {
    ReleasePending();
    ProgressDlg* dlg = g_pProgressDlg.data();
    if (dlg == nullptr) {
        try {
            dlg = new ProgressDlg(nMessageID, bCancellable != 0, nullptr);
        } catch (const std::bad_alloc&) {
            g_pProgressDlg = nullptr;
            return 0;
        }
        dlg->m_bOwnedByBegin = true;
        dlg->m_nNesting = 1;
        return 1;
    }
    // The object outlives its window here. Clearing the pointer makes the following progress calls
    // answer 0 until a new dialog is begun.
    if (dlg->IsDestroyed()) {
        g_pProgressDlg = nullptr;
        if (dlg->m_bOwnedByBegin) {
            dlg->Detach();
            g_released.emplace_back(dlg);
        }
        return 0;
    }
    // bCancellable counts only when a dialog is made; a nested call keeps the outer dialog's
    // choice. A dialog made by its caller starts at nesting 0, so its first ProgressBegin comes
    // here as well.
    ++dlg->m_nNesting;
    if (nMessageID != 0) dlg->SetMessage(nMessageID);
    dlg->ResetBar();
    return dlg->PumpMessages();
}

int ProgressEnd() {
    ProgressDlg* dlg = Live();
    if (dlg == nullptr) return 0;
    if (dlg->m_nNesting > 0) --dlg->m_nNesting;
    // An instance its caller keeps is the caller's to delete.
    if (dlg->m_nNesting > 0 || !dlg->m_bOwnedByBegin) {
        dlg->ResetBar();
        return 1;
    }
    // Destroying the window lets other windows run code that selects another score.
    const ScoreHeader score = GetCurrentScore();
    if (g_nPumpDepth > 0) {
        // Off the screen now, deleted later: a pump further up the stack may still be using this
        // dialog.
        dlg->Detach();
        g_released.emplace_back(dlg);
    } else {
        delete dlg;
    }
    SetCurrentScore(score);
    ReleasePending();
    return 1;
}

int ProgressSetRange(int nLow, int nHigh) {
    ProgressDlg* dlg = Live();
    if (dlg == nullptr) return 0;
    // A negative limit becomes large: -1 turns into 65535, and 70000 into 4464.
    dlg->SetRange(nLow & 0xFFFF, nHigh & 0xFFFF);
    return 1;
}

int ProgressSetPos(int nPos) {
    ProgressDlg* dlg = Live();
    if (dlg == nullptr) return 0;
    dlg->SetPos(nPos);
    return dlg->PumpMessages();
}

int ProgressGetPos() {
    ProgressDlg* dlg = Live();
    return dlg != nullptr ? dlg->GetPos() : 0;
}

int ProgressSetStep(int nStep) {
    ProgressDlg* dlg = Live();
    return dlg != nullptr ? dlg->SetStep(nStep) : 0;
}

int ProgressDeltaPos(int nDelta) {
    ProgressDlg* dlg = Live();
    if (dlg == nullptr) return 0;
    dlg->DeltaPos(nDelta);
    return dlg->PumpMessages();
}

int ProgressStepIt() {
    ProgressDlg* dlg = Live();
    if (dlg == nullptr) return 0;
    dlg->StepIt();
    return dlg->PumpMessages();
}

int ProgressSetText(const std::string& text) {
    ProgressDlg* dlg = Live();
    if (dlg == nullptr) return 0;
    dlg->SetMessageText(text.c_str());
    return dlg->PumpMessages();
}

bool ProgressBlocksCommands() { return g_nPumpDepth > 0; }

void RunAfterProgress(std::function<void()> action) {
    g_afterProgress.push_back(std::move(action));
    // With no progress under way this posts the action straight away; otherwise a later
    // ReleasePending does.
    ReleasePending();
}

int ProgressDlgSink::GetPos() const { return ProgressGetPos(); }

void ProgressDlgSink::Begin(std::string_view text) {
    // Number 0 loads no string, so the text comes from the next call. Both answers are dropped
    // here, and a Cancel shows in the next StepIt, SetPos, DeltaPos or SetText.
    ProgressBegin(0, m_bCancellable ? 1 : 0);
    ProgressSetText(std::string(text));
}

void ProgressDlgSink::BeginCancellable(std::string_view text) {
    ProgressBegin(0, 1);
    ProgressSetText(std::string(text));
}

void ProgressDlgSink::SetRange(int low, int high) { ProgressSetRange(low, high); }

void ProgressDlgSink::SetStep(int step) { ProgressSetStep(step); }

bool ProgressDlgSink::StepIt() { return ProgressStepIt() != 0; }

bool ProgressDlgSink::SetPos(int position) { return ProgressSetPos(position) != 0; }

bool ProgressDlgSink::DeltaPos(int delta) { return ProgressDeltaPos(delta) != 0; }

bool ProgressDlgSink::SetText(std::string_view text) { return ProgressSetText(std::string(text)) != 0; }

void ProgressDlgSink::End() { ProgressEnd(); }

}  // namespace lyr
