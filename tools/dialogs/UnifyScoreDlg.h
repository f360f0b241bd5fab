#pragma once
// Unify Score: whether to unify key and time signatures (and from what:
// the first system's signatures or the topmost staff line of each system),
// whether to unify clefs (from the first measure of each system or every
// measure) and whether to insert empty rests. Each basis can be chosen only
// while its box is ticked; unticking keeps the choice for next time.

#include "document/StructureChoices.h"
#include "platform/ui/Dialog.h"

class QCheckBox;
class QRadioButton;

namespace lyr {

class CUnifyScoreDlg : public CDialog {
public:
    explicit CUnifyScoreDlg(const UnifyChoices& choices, QWidget* parent = nullptr);

    // The choices, read back after OK.
    UnifyChoices Choices() const;

    QCheckBox* KeyAndTime() const { return m_keyAndTime; }
    QCheckBox* Clefs() const { return m_clefs; }
    QRadioButton* KeyBasis(int i) const { return m_keyBasis[i]; }
    QRadioButton* ClefBasis(int i) const { return m_clefBasis[i]; }

private:
    void EnableBases();

    QCheckBox* m_keyAndTime;
    QCheckBox* m_clefs;
    QCheckBox* m_emptyRests;
    QRadioButton* m_keyBasis[2];
    QRadioButton* m_clefBasis[2];
};

// Runs the dialog on the choices; true for OK with them changed.
bool RunUnifyScoreDialog(UnifyChoices& choices, QWidget* parent = nullptr);

}  // namespace lyr
