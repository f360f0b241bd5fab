/*
 * Moves cursor row 0 of a score from six buttons and keeps the enabled state of those buttons in
 * step with where the cursor stands. A click goes to Navigate, which asks the virtual
 * CanLeaveSystem, lets MoveCursor seek through a small adapter over the score, scrolls the active
 * view and calls OnSystemChanged so that a derived dialog can reload. ConfirmLeaveSystem is what a
 * derived CanLeaveSystem calls: it turns m_bModified and the stored option bits into apply,
 * discard or stay.
 */
#include "structure/dialogs/NavigateDlg.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "document/DocumentShell.h"
#include "document/view/EMFView.h"
#include "model/score/EMFScore.h"
#include "model/score/ViewSettings.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"

namespace lyr {

namespace {

// Indexed by NavMove, so the order must follow the enum: entry 0 is PrevPart, entry 5 is NextPart.
constexpr const char* kCaptions[kNavMoves] = {"<< Prev Pa&rt",    "<< Prev Pag&e", "<< Prev S&ystem",
                                              "Next &System >>", "Next Pa&ge >>", "Next &Part >>"};

// Cursor row 0 of a score.
class ScoreRowZero final : public NavigableScore {
public:
    explicit ScoreRowZero(CEMFScore& score) : m_score(score) {}
    NavPlace Place() const override {
        NavPlace at;
        at.part = m_score.GetCurPart(0);
        at.page = m_score.GetCurPage(0);
        at.system = m_score.GetCurSystem(0);
        at.partCount = m_score.GetPartCount(0);
        // A count is asked for only when the level above has a current entry. With page at -1 and
        // the count left at 0, the Next Page rule tests -1 < 0 - 1, which is false, so the button
        // is off.
        at.pageCount = at.part >= 0 ? m_score.GetPageCount(0) : 0;
        at.systemCount = at.page >= 0 ? m_score.GetSystemCount(0) : 0;
        at.hasStaff = m_score.GetCurStaff(0) != -1;
        return at;
    }
    void SeekPart(int part) override { m_score.SeekPart(0, part); }
    void SeekPage(int page) override { m_score.SeekPage(0, page); }
    void SeekSystem(int system) override { m_score.SeekSystem(0, system); }
    void SeekFirstStaff() override { m_score.SeekStaff(0, 0); }

private:
    CEMFScore& m_score;
};

// The main frame's active score view shows the new system.
void RefreshActiveView() {
    // Without a frame window, an active frame or a score view the screen is left alone; the cursor
    // has moved all the same.
    auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (main == nullptr) return;
    CFrameWnd* frame = main->GetActiveFrame();
    auto* view = frame != nullptr ? dynamic_cast<CEMFView*>(frame->GetActiveView()) : nullptr;
    if (view != nullptr) view->ScrollToCurrentSystem();
}

}  // namespace

CNavigateDlg::CNavigateDlg(QWidget* parent) : CCellEditDlg(parent), m_row(new QWidget(this)) {
    auto* layout = new QHBoxLayout(m_row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kNavMoves; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(kCaptions[i]), m_row);
        SetDlgItemID(button, kFirstNavButton + static_cast<unsigned>(i));
        // Push buttons in a Qt dialog are auto-default, so without this Enter could start a move.
        button->setAutoDefault(false);
        layout->addWidget(button);
        m_buttons[static_cast<std::size_t>(i)] = button;
        QObject::connect(button, &QPushButton::clicked, this, [this, i] { Navigate(static_cast<NavMove>(i)); });
    }
}

bool CNavigateDlg::OnInitDialog() {
    CCellEditDlg::OnInitDialog();
    UpdateNavButtons(true);
    return true;
}

void CNavigateDlg::UpdateNavButtons(bool enable) {
    NavPlace at;
    if (m_pScore != nullptr) {
        m_pScore->SelectContext();
        at = ScoreRowZero(*m_pScore).Place();
    }
    const auto states = NavButtonStates(at, enable && m_pScore != nullptr);
    for (int i = 0; i < kNavMoves; ++i) m_buttons[static_cast<std::size_t>(i)]->setEnabled(states[static_cast<std::size_t>(i)]);
}

void CNavigateDlg::Navigate(NavMove move) {
    // Asked before the seek, because the pending edits belong to the system the cursor still
    // stands on.
    if (!CanLeaveSystem()) return;
    if (m_pScore != nullptr) {
        m_pScore->SelectContext();
        ScoreRowZero row(*m_pScore);
        const bool moved = MoveCursor(move, row);
        if (moved) {
            RefreshActiveView();
            OnSystemChanged();
        }
    }
    UpdateNavButtons(true);
}

bool CNavigateDlg::ConfirmLeaveSystem() {
    ApplicationSettingsBlock& app = AppSettingsBlock();
    const LeaveDecision decision = DecideLeaveSystem(m_bModified, app.DWord(0), [this] {
        ButtonQuestion question;
        question.caption = AfxGetAppName();
        question.text = kLeaveSystemQuestion;
        question.check = kDoNotDisplayAgain;
        question.buttons = {"Apply", "Discard", "Cancel"};
        bool checked = false;
        const int button = Shell().Ask(question, &checked);
        LeaveReply reply;
        // Button 0 applies and 1 discards; any other result counts as Cancel.
        reply.answer = button == 0 ? LeaveAnswer::Apply : button == 1 ? LeaveAnswer::Discard : LeaveAnswer::Cancel;
        // A tick given together with Cancel is dropped, so the question comes again at the next
        // move.
        reply.dontAskAgain = checked && reply.answer != LeaveAnswer::Cancel;
        return reply;
    });
    // Cancel returns before the options are stored, so a refused move leaves the bits as they
    // were.
    if (!decision.leave) return false;
    app.SetDWord(0, decision.options);
    // The hook returns nothing and m_bModified is not cleared here after an apply: the derived
    // dialog clears the mark and records a failure itself.
    if (decision.apply) ApplySystemChanges();
    if (decision.discard) m_bModified = false;
    return true;
}

}  // namespace lyr
