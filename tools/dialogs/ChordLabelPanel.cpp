/*
 * Turns the state of the combo boxes and check boxes into ChordLabelFields and writes those to a
 * chord that the panel merely points to. A user event gathers the controls with Fields and hands
 * them to Store, which writes the chord, refreshes the preview and calls onLabelChanged. In the
 * other direction Fill reads the chord and Show sets the controls, with m_filling raised so that
 * the signals this causes are not stored back. SetChord just keeps the pointer, so Fill has to
 * follow before the controls match the new chord.
 */
#include "tools/dialogs/ChordLabelPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "platform/ui/DlgItems.h"

namespace lyr {

namespace {

template <std::size_t N>
QComboBox* Combo(QWidget* parent, UINT id, const std::array<std::string_view, N>& items, bool editable) {
    auto* combo = new QComboBox(parent);
    SetDlgItemID(combo, id);
    combo->setEditable(editable);
    // NoInsert keeps Enter from adding typed text as a new item, so the rows stay those filled in
    // here, which FillTonalityList relabels by index.
    if (editable) combo->setInsertPolicy(QComboBox::NoInsert);
    for (std::string_view item : items) combo->addItem(QString::fromUtf8(item.data(), static_cast<int>(item.size())));
    return combo;
}

QCheckBox* Box(QWidget* parent, UINT id, const char* text) {
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    SetDlgItemID(box, id);
    return box;
}

}  // namespace

// Members are built in declaration order, which is also Qt's default tab order, so moving a field
// in the header moves its control in the tab sequence. The lists are filled before anything is
// connected, so the index changes this causes reach no handler.
CChordLabelPanel::CChordLabelPanel(QWidget* parent)
    : QWidget(parent),
      m_root(Combo(this, 1136, kChordRootItems, false)),
      m_rootSharp(Box(this, 1040, "#")),
      m_rootFlat(Box(this, 1041, "b")),
      m_bass(Combo(this, 1137, kChordBassItems, false)),
      m_bassSharp(Box(this, 1042, "#")),
      m_bassFlat(Box(this, 1043, "b")),
      m_tonality(Combo(this, 1138, kChordTonalityItems, true)),
      m_extension(Combo(this, 1139, kChordExtensionItems, true)),
      m_augmentation(Combo(this, 1140, kChordAugmentationItems, true)),
      m_preview(new QLineEdit(this)),
      m_longForm(Box(this, 1044, "&Long Tonality Form")) {
    SetDlgItemID(m_preview, 1152);
    m_preview->setReadOnly(true);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto row = [&](int at, const char* text, QWidget* field, QWidget* sharp = nullptr, QWidget* flat = nullptr) {
        auto* label = new QLabel(QString::fromLatin1(text), this);
        label->setBuddy(field);
        grid->addWidget(label, at, 0);
        grid->addWidget(field, at, 1);
        if (sharp) grid->addWidget(sharp, at, 2);
        if (flat) grid->addWidget(flat, at, 3);
    };
    row(0, "&Root", m_root, m_rootSharp, m_rootFlat);
    row(1, "&Bass", m_bass, m_bassSharp, m_bassFlat);
    row(2, "&Tonality", m_tonality);
    row(3, "&Extension", m_extension);
    row(4, "&Augmentation", m_augmentation);
    row(5, "Label Preview:", m_preview);
    grid->addWidget(m_longForm, 6, 1, 1, 3);

    const auto changed = [this] {
        // The combo box signals fire for changes made by code too; without this test Show would
        // store a half-filled set of controls over the chord.
        if (!m_filling) Store(Fields());
    };
    connect(m_root, &QComboBox::currentIndexChanged, this, changed);
    connect(m_bass, &QComboBox::currentIndexChanged, this, changed);
    // A pick from an editable list puts its text in the edit field first (Qt does), then the rules run.
    for (QComboBox* combo : {m_tonality, m_extension, m_augmentation}) {
        // Typed text is stored at every change, not when the field is left; currentIndexChanged
        // would miss text that matches no item.
        connect(combo, &QComboBox::editTextChanged, this, changed);
    }
    // clicked is emitted for the user's clicks and not by setChecked, so writing the boxes back
    // does not re-enter these handlers.
    connect(m_rootSharp, &QCheckBox::clicked, this, [this](bool on) { AccidentalClicked(ChordAccidental::kRootSharp, on); });
    connect(m_rootFlat, &QCheckBox::clicked, this, [this](bool on) { AccidentalClicked(ChordAccidental::kRootFlat, on); });
    connect(m_bassSharp, &QCheckBox::clicked, this, [this](bool on) { AccidentalClicked(ChordAccidental::kBassSharp, on); });
    connect(m_bassFlat, &QCheckBox::clicked, this, [this](bool on) { AccidentalClicked(ChordAccidental::kBassFlat, on); });
    connect(m_longForm, &QCheckBox::clicked, this, [this](bool on) {
        if (m_chord == nullptr || m_chord->GetGuitarChord() == nullptr) return;
        ChordLabelFields fields = Fields();
        SetLongTonalityForm(fields, *m_chord, on);
        // Show relabels the tonality list from the chord's display flags, so it comes after
        // SetLongTonalityForm has been given the chord. Store refreshes the preview just when
        // StoreChordLabel reports a change, hence the separate call at the end.
        Show(fields);
        Store(fields);
        RefreshPreview();
    });
}

ChordLabelFields CChordLabelPanel::Fields() const {
    ChordLabelFields fields;
    fields.root = m_root->currentIndex();
    fields.rootSharp = m_rootSharp->isChecked();
    fields.rootFlat = m_rootFlat->isChecked();
    // With nothing selected currentIndex is -1, which the bass turns into item 0; the root is
    // passed on as it is.
    fields.bass = std::max(0, m_bass->currentIndex());
    fields.bassSharp = m_bassSharp->isChecked();
    fields.bassFlat = m_bassFlat->isChecked();
    fields.tonality = m_tonality->currentText().toStdString();
    fields.extension = m_extension->currentText().toStdString();
    fields.augmentation = m_augmentation->currentText().toStdString();
    fields.longForm = m_longForm->isChecked();
    return fields;
}

void CChordLabelPanel::Show(const ChordLabelFields& fields) {
    m_filling = true;
    m_root->setCurrentIndex(fields.root);
    m_rootSharp->setChecked(fields.rootSharp);
    m_rootFlat->setChecked(fields.rootFlat);
    m_bass->setCurrentIndex(fields.bass);
    m_bassSharp->setChecked(fields.bassSharp);
    m_bassFlat->setChecked(fields.bassFlat);
    m_longForm->setChecked(fields.longForm);
    // The items need their current wording before findText searches them. Relabelling the selected
    // row can also rewrite the edit text, so this runs with m_filling set and before setEditText.
    FillTonalityList();
    m_tonality->setCurrentIndex(m_tonality->findText(QString::fromStdString(fields.tonality)));
    // A tonality missing from the list gives index -1, which empties the edit field; setting the
    // text afterwards puts it back.
    m_tonality->setEditText(QString::fromStdString(fields.tonality));
    m_extension->setEditText(QString::fromStdString(fields.extension));
    m_augmentation->setEditText(QString::fromStdString(fields.augmentation));
    m_filling = false;
    RefreshPreview();
}

void CChordLabelPanel::FillTonalityList() {
    const int flags = m_chord != nullptr ? m_chord->DisplayFlags() : CGuitarChordElement::kDefaultFlags;
    const std::vector<std::string> items = ChordTonalityItems(flags);
    for (int i = 0; i < m_tonality->count() && i < static_cast<int>(items.size()); ++i) {
        m_tonality->setItemText(i, QString::fromStdString(items[static_cast<std::size_t>(i)]));
    }
}

void CChordLabelPanel::Fill() {
    if (m_chord == nullptr) return;
    Show(ChordLabelOf(*m_chord));
}

void CChordLabelPanel::RefreshPreview() {
    m_preview->setText(m_chord != nullptr && m_chord->GetGuitarChord() != nullptr
                           ? QString::fromStdString(ChordLabelText(*m_chord))
                           : QString());
}

// The fields already hold the clicked box's new state when CheckChordAccidental runs on them. All
// four boxes are then written back, so whatever the rule changed shows before the chord is stored.
void CChordLabelPanel::AccidentalClicked(ChordAccidental box, bool checked) {
    ChordLabelFields fields = Fields();
    CheckChordAccidental(fields, box, checked);
    m_filling = true;
    m_rootSharp->setChecked(fields.rootSharp);
    m_rootFlat->setChecked(fields.rootFlat);
    m_bassSharp->setChecked(fields.bassSharp);
    m_bassFlat->setChecked(fields.bassFlat);
    m_filling = false;
    Store(fields);
}

void CChordLabelPanel::Store(const ChordLabelFields& fields) {
    if (m_chord == nullptr || m_chord->GetGuitarChord() == nullptr) return;
    // A false result ends the event here: the preview stays and the owner is not called.
    if (!StoreChordLabel(fields, *m_chord)) return;
    RefreshPreview();
    if (onLabelChanged) onLabelChanged();
}

}  // namespace lyr
