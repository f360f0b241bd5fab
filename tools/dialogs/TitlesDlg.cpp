/*
 * Builds the form for the score's titles from one table of three rows and moves its texts and
 * ticks between controls and members in DoDataExchange. A row pairs a check box with an edit
 * field, and the first two also have a font button. The fonts take a path of their own: their
 * buttons pass the member straight to ChooseTextFont.
 */
#include "tools/dialogs/TitlesDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/DataExchange.h"
#include "platform/ui/DlgItems.h"

namespace lyr {

CTitlesDlg::CTitlesDlg(QWidget* parent)
    : CDialog(parent),
      m_titleEdit(new QLineEdit(this)),
      m_composerEdit(new QLineEdit(this)),
      m_partNameEdit(new QLineEdit(this)),
      m_titleBox(new QCheckBox(QStringLiteral("&Title"), this)),
      m_composerBox(new QCheckBox(QStringLiteral("&Composer"), this)),
      m_partNameBox(new QCheckBox(QStringLiteral("&Part Name"), this)) {
    setWindowTitle(QStringLiteral("Titles"));
    auto* grid = new QGridLayout(this);
    struct Field {
        QCheckBox* box;
        UINT boxId;
        QLineEdit* edit;
        UINT editId;
        int longest;
        TextFontChoice* font;
        UINT fontId;
    };
    // A row holds the box, the edit, their IDs, the longest text and the font; a null font means
    // no button, so its ID of 0 goes unused.
    const Field fields[] = {
        {m_titleBox, 1040, m_titleEdit, 1152, 47, &m_titleFont, 2012},
        {m_composerBox, 1041, m_composerEdit, 1153, 47, &m_composerFont, 2016},
        {m_partNameBox, 1042, m_partNameEdit, 1154, 127, nullptr, 0},
    };
    int row = 0;
    for (const Field& field : fields) {
        SetDlgItemID(field.box, field.boxId);
        SetDlgItemID(field.edit, field.editId);
        field.edit->setMaxLength(field.longest);
        grid->addWidget(field.box, row, 0);
        grid->addWidget(field.edit, row, 1);
        // textEdited fires for the user's edits but not for setText, so filling the field from
        // code leaves the box alone. The box pointer is captured by value because fields is gone
        // once the constructor returns.
        connect(field.edit, &QLineEdit::textEdited, this, [box = field.box](const QString& text) {
            if (text.size() == 1) box->setChecked(true);
        });
        if (field.font != nullptr) {
            auto* button = new QPushButton(QStringLiteral("Set Font..."), this);
            SetDlgItemID(button, field.fontId);
            // Keeps Enter from pressing the font button when it has the focus.
            button->setAutoDefault(false);
            connect(button, &QPushButton::clicked, this, [this, font = field.font] { ChooseTextFont(*font, this); });
            grid->addWidget(button, row, 2);
        }
        ++row;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    // row is 3 here, just below the last field, and the buttons span all three columns.
    grid->addWidget(buttons, row, 0, 1, 3);
}

void CTitlesDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, m_titleEdit, m_title);
    DDX_Text(dx, m_composerEdit, m_composer);
    DDX_Text(dx, m_partNameEdit, m_partName);
    DDX_Check(dx, m_titleBox, m_useTitle);
    DDX_Check(dx, m_composerBox, m_useComposer);
    DDX_Check(dx, m_partNameBox, m_usePartName);
}

}  // namespace lyr
