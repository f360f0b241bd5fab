/*
 * Edits five colours of the view settings through five lists. The form number picks the captions
 * and, through Entries, the settings behind the lists; loading, Reset and OnOK all go through that
 * same table, so list i stands for the same entry in each. Changes stay in the lists until OnOK
 * writes them.
 */
#include "tools/dialogs/VoiceColorsDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "document/view/ViewDialogs.h"
#include "model/score/ViewSettings.h"
#include "platform/core/KeyState.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/WinDefs.h"
#include "store/blocks/BlockFields.h"
#include "tools/dialogs/ColorComboBox.h"

namespace lyr {

namespace {

constexpr UINT kFirstCombo = 1136;

// Uses the same ColourAt positions as the live settings, so the built-in block must share their
// layout.
COLORREF BlockColour(std::span<const std::uint8_t> block, int entry) {
    return fld::U32(block, vovviewblock::ColourAt(entry));
}

}  // namespace

// The first four entries belong to voices 1 to 4 in order, and the last to the list below them.
// Any form number other than the hidden one gets the voice colours.
std::array<int, 5> CVoiceColorsDlg::Entries(int form) {
    using namespace vovviewblock;
    if (form == kHiddenColoursForm)
        return {kHiddenVoiceColours, kHiddenVoiceColours + 1, kHiddenVoiceColours + 2, kHiddenVoiceColours + 3, kHiddenColour};
    return {kVoiceColours, kVoiceColours + 1, kVoiceColours + 2, kVoiceColours + 3, kNoVoiceColour};
}

// The built-in block is held as a span, not copied, so its bytes must stay valid while the dialog
// exists.
CVoiceColorsDlg::CVoiceColorsDlg(int form, std::span<const std::uint8_t> builtin, QWidget* parent)
    : CDialog(parent), m_form(form), m_builtin(builtin) {
    const bool hidden = form == kHiddenColoursForm;
    setWindowTitle(hidden ? QStringLiteral("Define Hidden Symbols Color") : QStringLiteral("Define Voice Colors"));
    auto* grid = new QGridLayout(this);
    QWidget* voices = this;
    QGridLayout* voiceGrid = grid;
    if (hidden) {
        auto* box = new QGroupBox(QStringLiteral("Hidden Note Voice Color"), this);
        voiceGrid = new QGridLayout(box);
        voices = box;
        grid->addWidget(box, 0, 0, 1, 2);
    }
    for (int i = 0; i < 5; ++i) {
        auto* combo = new CColorComboBox(i < 4 ? voices : this);
        // The ids run from 1136 for the first voice to 1140 for the fifth list.
        SetDlgItemID(combo, kFirstCombo + static_cast<UINT>(i));
        m_combos[static_cast<std::size_t>(i)] = combo;
        const QString text = i < 4 ? QStringLiteral("Voice &%1").arg(i + 1) : (hidden ? QStringLiteral("&General") : QStringLiteral("Voice &All"));
        auto* label = new QLabel(text, i < 4 ? voices : this);
        label->setBuddy(combo);
        if (i < 4) {
            voiceGrid->addWidget(label, i, 0);
            voiceGrid->addWidget(combo, i, 1);
        } else {
            grid->addWidget(label, 1, 0);
            grid->addWidget(combo, 1, 1);
        }
        // The signal comes from a user's choice, not from SelectColor, so filling the lists does
        // not run Chosen. It also comes when the current item is picked again, which lets the
        // colour dialog be reopened. The index is captured by value because the loop variable is
        // gone by then.
        QObject::connect(combo, &QComboBox::activated, this, [this, i](int item) { Chosen(i, item); });
    }
    auto* reset = new QPushButton(QStringLiteral("&Reset"), this);
    // Push buttons in a dialog are auto-default in Qt, so without this Enter could press Reset.
    reset->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton(reset, QDialogButtonBox::ResetRole);
    grid->addWidget(buttons, 2, 0, 1, 2);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    QObject::connect(reset, &QPushButton::clicked, this, [this] { Reset(); });
}

bool CVoiceColorsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const std::array<int, 5> entries = Entries(m_form);
    for (int i = 0; i < 5; ++i) Combo(i)->SelectColor(ViewSettings().DWord(vovviewblock::ColourAt(entries[static_cast<std::size_t>(i)])));
    return true;
}

// An ordinary item needs no work here, since OnOK asks the list for its selected colour.
void CVoiceColorsDlg::Chosen(int combo, int item) {
    CColorComboBox& box = *Combo(combo);
    COLORREF colour = box.ItemColour(kOtherColourItem);
    if (item == kOtherColourItem) {
        // After Cancel the old colour stays.
        COLORREF picked = colour;
        if (ViewDialogsSlot().Get()->ChooseColour(picked)) colour = picked;
        // Runs after Cancel too, then with the colour read before the dialog opened.
        box.SelectColor(colour);
    }
}

// Changes the lists only, so a reset takes effect in the settings on OK. With just one of the two
// keys held, the built-in colours are used.
void CVoiceColorsDlg::Reset() {
    if (IsKeyDown(kVkShiftKey) && IsKeyDown(kVkControlKey)) {
        // Every list takes the first list's colour.
        const COLORREF first = Combo(0)->ItemColour(kOtherColourItem);
        for (int i = 0; i < 5; ++i) Combo(i)->SelectColor(first);
        return;
    }
    const std::array<int, 5> entries = Entries(m_form);
    for (int i = 0; i < 5; ++i) Combo(i)->SelectColor(BlockColour(m_builtin, entries[static_cast<std::size_t>(i)]));
}

void CVoiceColorsDlg::OnOK() {
    const std::array<int, 5> entries = Entries(m_form);
    // All five entries are written, whether or not their lists were changed.
    for (int i = 0; i < 5; ++i)
        ViewSettings().SetDWord(vovviewblock::ColourAt(entries[static_cast<std::size_t>(i)]), Combo(i)->SelectedColour());
    EndDialog(IDOK);
}

bool RunVoiceColorsDialog(bool hiddenSymbols, std::span<const std::uint8_t> builtin, QWidget* parent) {
    CVoiceColorsDlg dialog(hiddenSymbols ? kHiddenColoursForm : kVoiceColoursForm, builtin, parent);
    return dialog.DoModal() == IDOK;
}

}  // namespace lyr
