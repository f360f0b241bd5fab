#pragma once
// "Unify after recognition": asks whether the signatures of a freshly
// recognised score are to be unified, with "Don't show this window again".

#include "platform/core/HookSlot.h"
#include "platform/ui/Dialog.h"

class QCheckBox;

namespace lyr {

class CUnifyAfterRecognitionDlg : public CDialog {
public:
    // `flags`: bit 0 the answer given last time (Yes is the default button then).
    explicit CUnifyAfterRecognitionDlg(int flags, QWidget* parent = nullptr);

    // Bit 0 Yes, bit 1 keep asking; read after the dialog ended with a result other than 0.
    int m_nFlags;

    QCheckBox* DontShowBox() const { return m_pDontShow; }
    // The buttons' handlers (Yes 1188, No 1189): the dialog ends with 1.
    void OnYes();
    void OnNo();

private:
    QCheckBox* m_pDontShow;
};

// Runs the dialog: 0 when it was closed without an answer, else the flags
// with kUnifyAnswered (StructureChoices.h).
using UnifyQuestionFunction = int(int flags);
int AskUnifyAfterRecognition(int flags);
HookSlot<UnifyQuestionFunction>& UnifyQuestionSlot();

}  // namespace lyr
