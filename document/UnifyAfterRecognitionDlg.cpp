/*
 * Asks a yes/no question in a modal dialog and packs the reply into flag bits.
 * AskUnifyAfterRecognition calls whatever function the slot holds, by default the one that runs
 * the real dialog. The button handlers must store the flags before they end the dialog, because
 * the runner reads them as soon as the modal loop returns.
 */
#include "document/UnifyAfterRecognitionDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/StructureChoices.h"

namespace lyr {

CUnifyAfterRecognitionDlg::CUnifyAfterRecognitionDlg(int flags, QWidget* parent)
    : CDialog(parent), m_nFlags(flags), m_pDontShow(new QCheckBox(QStringLiteral("Don't show this window again"), this)) {
    setWindowTitle(QStringLiteral("Unify after recognition"));
    auto* text = new QLabel(
        QStringLiteral("Do you want to Unify all key and time signatures based on the topmost staffline of each system?"),
        this);
    text->setWordWrap(true);
    auto* yes = new QPushButton(QStringLiteral("&Yes"), this);
    auto* no = new QPushButton(QStringLiteral("&No"), this);
    yes->setObjectName(QStringLiteral("1188"));
    no->setObjectName(QStringLiteral("1189"));
    m_pDontShow->setObjectName(QStringLiteral("1187"));
    ((flags & kUnifyYes) != 0 ? yes : no)->setDefault(true);
    QObject::connect(yes, &QPushButton::clicked, this, [this] { OnYes(); });
    QObject::connect(no, &QPushButton::clicked, this, [this] { OnNo(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(m_pDontShow);
    layout->addLayout(buttons);
}

void CUnifyAfterRecognitionDlg::OnYes() {
    // The box is worded the other way round from the flag: ticked leaves kUnifyKeepAsking out, so
    // Yes with a ticked box stores kUnifyYes alone.
    m_nFlags = kUnifyYes | (m_pDontShow->isChecked() ? 0 : kUnifyKeepAsking);
    EndDialog(1);
}

void CUnifyAfterRecognitionDlg::OnNo() {
    m_nFlags = m_pDontShow->isChecked() ? 0 : kUnifyKeepAsking;
    // No ends with 1 just as Yes does, since the result only says that an answer was given; which
    // one is in the flags.
    EndDialog(1);
}

namespace {

int RunUnifyDialog(int flags) {
    CUnifyAfterRecognitionDlg dialog(flags);
    // No with a ticked box leaves the flags at 0, so kUnifyAnswered is what tells that reply from
    // a dialog closed without one.
    return dialog.DoModal() == 1 ? dialog.m_nFlags | kUnifyAnswered : 0;
}

}  // namespace

HookSlot<UnifyQuestionFunction>& UnifyQuestionSlot() {
    static HookSlot<UnifyQuestionFunction> slot(&RunUnifyDialog);
    return slot;
}

int AskUnifyAfterRecognition(int flags) { return UnifyQuestionSlot().Get()(flags); }

}  // namespace lyr
