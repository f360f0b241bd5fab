/*
 * Shows the unify choices as tick boxes with two pairs of radio buttons and reads them back after
 * OK. The constructor fills the controls, EnableBases keeps each pair in step with its box, and
 * Choices builds a new value from what is ticked. RunUnifyScoreDialog assigns that value only when
 * the dialog ends with IDOK, so a cancelled run leaves the caller's choices unchanged.
 */
#include "tools/dialogs/UnifyScoreDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/DlgItems.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

namespace {

// The parent owns the button; the group only makes it exclusive with the other buttons added to
// it.
QRadioButton* Radio(const char* text, UINT id, QButtonGroup& group, QWidget* parent) {
    auto* radio = new QRadioButton(QString::fromLatin1(text), parent);
    SetDlgItemID(radio, id);
    group.addButton(radio);
    return radio;
}

}  // namespace

CUnifyScoreDlg::CUnifyScoreDlg(const UnifyChoices& choices, QWidget* parent)
    : CDialog(parent),
      m_keyAndTime(new QCheckBox(QStringLiteral("Unify &Key and Time"), this)),
      m_clefs(new QCheckBox(QStringLiteral("Unify &Clefs"), this)),
      m_emptyRests(new QCheckBox(QStringLiteral("Insert Empty &Rests"), this)) {
    setWindowTitle(QStringLiteral("Unify Score"));
    SetDlgItemID(m_keyAndTime, 1040);
    SetDlgItemID(m_clefs, 1041);
    SetDlgItemID(m_emptyRests, 1042);
    // All four radio buttons share the dialog as parent, and Qt would treat them as one exclusive
    // set. With a group for each pair, a key basis and a clef basis can be checked together.
    auto* keyGroup = new QButtonGroup(this);
    auto* clefGroup = new QButtonGroup(this);
    m_keyBasis[0] = Radio("Based on key signatures found in 1st system.", 1056, *keyGroup, this);
    m_keyBasis[1] = Radio("Based on topmost staffline of each system.", 1057, *keyGroup, this);
    m_clefBasis[0] = Radio("Based on &1st measure of each system", 1058, *clefGroup, this);
    m_clefBasis[1] = Radio("&Parse every measure", 1059, *clefGroup, this);
    auto* column = new QVBoxLayout(this);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_keyAndTime, m_keyBasis[0], m_keyBasis[1], m_clefs, m_clefBasis[0],
                                                           m_clefBasis[1], m_emptyRests})
        column->addWidget(widget);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    column->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    QObject::connect(m_keyAndTime, &QCheckBox::clicked, this, [this] { EnableBases(); });
    QObject::connect(m_clefs, &QCheckBox::clicked, this, [this] { EnableBases(); });

    m_keyAndTime->setChecked(choices.keyAndTime);
    m_clefs->setChecked(choices.clefs);
    m_emptyRests->setChecked(choices.emptyRests);
    // Any basis other than 0 checks the second button, so a stored 2 is read back as 1.
    m_keyBasis[choices.keyBasis == 0 ? 0 : 1]->setChecked(true);
    m_clefBasis[choices.clefBasis == 0 ? 0 : 1]->setChecked(true);
    // The clicked signal comes from the user and not from setChecked, so the starting state has to
    // be applied by hand.
    EnableBases();
}

void CUnifyScoreDlg::EnableBases() {
    for (QRadioButton* radio : m_keyBasis) radio->setEnabled(m_keyAndTime->isChecked());
    for (QRadioButton* radio : m_clefBasis) radio->setEnabled(m_clefs->isChecked());
}

UnifyChoices CUnifyScoreDlg::Choices() const {
    UnifyChoices choices;
    choices.keyAndTime = m_keyAndTime->isChecked();
    choices.clefs = m_clefs->isChecked();
    // Read even while the pair is disabled, which is how an unused basis survives OK.
    choices.keyBasis = m_keyBasis[1]->isChecked() ? 1 : 0;
    choices.clefBasis = m_clefBasis[1]->isChecked() ? 1 : 0;
    choices.emptyRests = m_emptyRests->isChecked();
    return choices;
}

bool RunUnifyScoreDialog(UnifyChoices& choices, QWidget* parent) {
    CUnifyScoreDlg dialog(choices, parent);
    if (dialog.DoModal() != IDOK) return false;
    choices = dialog.Choices();
    return true;
}

}  // namespace lyr
