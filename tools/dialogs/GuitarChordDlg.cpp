/*
 * Runs the dialog that browses and edits the guitar-chord library while preparing one chord for
 * the caller. Two pieces of state go together: m_chord, the working copy, and m_current, the index
 * of the library entry it stands for, or -1 for none. Handlers update these and then refresh the
 * controls, with m_updating set while the slider and spin boxes are moved from code. Callers go
 * through Load, DoModal and Store in that order. Library edits set m_changed and are written to
 * disk on OK and Cancel alike, whereas the chord itself goes back only on OK.
 */
#include "tools/dialogs/GuitarChordDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "platform/ui/DlgItems.h"
#include "store/records/RecordLayouts.h"
#include "tools/dialogs/ChordLabelPanel.h"
#include "tools/dialogs/ChordPreview.h"
#include "tools/dialogs/GuchEditSheet.h"
#include "tools/dialogs/GuchLibraryDlg.h"
#include "tools/libraries/ChordLabelRules.h"

namespace lyr {

namespace {

constexpr int kPrimaryBit = 0x80;  // of the position byte
constexpr int kSheetPercent = 100;

QPushButton* Button(QWidget* parent, UINT id, const char* text, const char* tip) {
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    SetDlgItemID(button, id);
    // Keeps Enter on the default OK button even when one of these has the focus.
    button->setAutoDefault(false);
    button->setToolTip(QString::fromLatin1(tip));
    return button;
}

bool HasDiagram(std::span<const std::uint8_t> record) { return GetField(record, rec::guch::kDiagramSize) != 0; }

}  // namespace

// With a range of 1..5 and value 1, only the down arrow is live, and it leads to 2. This matches
// the slider, which has entry 1 at the top.
QAbstractSpinBox::StepEnabled CIndexSpin::stepEnabled() const {
    // Up lowers the value: the two directions change places.
    StepEnabled enabled = StepNone;
    if (value() > minimum()) enabled |= StepUpEnabled;
    if (value() < maximum()) enabled |= StepDownEnabled;
    return enabled;
}

CGuitarChordDlg::CGuitarChordDlg(int openMode, QWidget* parent)
    : CDialog(parent),
      m_openMode(openMode),
      m_chord(CGuitarChordElement::kDefaultFlags, CGuitarChordElement::kDefaultPercent),
      m_slider(new QSlider(Qt::Vertical, this)),
      m_index(new CIndexSpin(this)),
      m_scale(new QSpinBox(this)),
      m_preview(new CChordPreview(this)),
      m_label(new CChordLabelPanel(this)),
      m_indexLabel(new QLabel(QStringLiteral("&Index (0..0000)"), this)),
      m_count(new QLabel(QStringLiteral("999/999"), this)),
      m_add(Button(this, kAdd, "&Add...", "Adds new chords (one or more) to the end of the library.")),
      m_change(Button(this, kChange, "C&hange...", "Changes graphical symbol of current chord.")),
      m_delete(Button(this, kDelete, "&Delete", "Deletes current chord from the library.")),
      m_reorder(Button(this, kReorder, "&Reorder", "Reorders chords in the library.")),
      m_primary(new QCheckBox(QStringLiteral("&Primary"), this)),
      m_file(Button(this, kFile, "&File...", "Advanced Library Management.")) {
    setWindowTitle(QStringLiteral("Guitar Chord"));
    // Gives the chord its own record; Load and the handlers copy into it through GetGuitarChord
    // and give up when that is null.
    m_chord.CreatePrivate();
    SetDlgItemID(m_slider, 1168);
    SetDlgItemID(m_index, 1169);
    SetDlgItemID(m_scale, 1170);
    SetDlgItemID(m_preview, 1088);
    SetDlgItemID(m_indexLabel, 1089);
    SetDlgItemID(m_count, 1090);
    SetDlgItemID(m_primary, kPrimary);
    m_preview->SetText(QStringLiteral("There is no entry for this label in the current Guitar Chord Library. Press "
                                      "[Add] button to create one."));
    m_index->setToolTip(QStringLiteral("Index of current chord in the library."));
    m_scale->setToolTip(QStringLiteral("Scale of symbol. This affects all chord symbols in the score."));
    m_slider->setPageStep(10);
    m_slider->setInvertedAppearance(true);  // entry 1 at the top
    m_indexLabel->setBuddy(m_index);
    m_label->SetChord(&m_chord);

    auto* labelBox = new QGroupBox(QStringLiteral("Chord label"), this);
    (new QVBoxLayout(labelBox))->addWidget(m_label);
    auto* libraryBox = new QGroupBox(QStringLiteral("Library"), this);
    auto* library = new QGridLayout(libraryBox);
    library->addWidget(m_slider, 0, 0, 7, 1);
    library->addWidget(m_preview, 0, 1, 7, 1);
    library->setColumnStretch(1, 1);
    int row = 0;
    for (QWidget* control : {static_cast<QWidget*>(m_add), static_cast<QWidget*>(m_change),
                             static_cast<QWidget*>(m_delete), static_cast<QWidget*>(m_reorder),
                             static_cast<QWidget*>(m_primary), static_cast<QWidget*>(m_file)}) {
        library->addWidget(control, row++, 2);
    }
    auto* indexRow = new QHBoxLayout;
    indexRow->addWidget(m_indexLabel);
    indexRow->addWidget(m_index);
    indexRow->addWidget(m_count);
    auto* scaleLabel = new QLabel(QStringLiteral("&Scale (-6..2)"), this);
    scaleLabel->setBuddy(m_scale);
    indexRow->addWidget(scaleLabel);
    indexRow->addWidget(m_scale);
    library->addLayout(indexRow, 7, 0, 1, 3);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetDlgItemID(ok, IDOK);
    SetDlgItemID(cancel, IDCANCEL);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(labelBox);
    top->addWidget(libraryBox, 1);
    column->addLayout(top, 1);
    column->addLayout(buttons);

    connect(m_add, &QPushButton::clicked, this, [this] { Add(); });
    connect(m_change, &QPushButton::clicked, this, [this] { Change(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { Delete(); });
    connect(m_reorder, &QPushButton::clicked, this, [this] { Reorder(); });
    // Uses clicked, which only user action emits, so the setChecked call in RefreshDisplays cannot
    // come back as an edit.
    connect(m_primary, &QCheckBox::clicked, this, [this](bool on) { SetPrimary(on); });
    connect(m_file, &QPushButton::clicked, this, [this] { File(); });
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        if (m_updating) return;
        // -1 is in the slider's range only to show that no entry is current. When the library has
        // entries, a user who drags there is sent to the first one.
        if (position < 0 && m_library.GetSize() > 0) {
            m_slider->setValue(0);  // comes back here with 0
            return;
        }
        Browse(position);
    });
    connect(m_index, &QSpinBox::valueChanged, this, [this](int number) {
        if (!m_updating) IndexTyped(number);
    });
    connect(m_scale, &QSpinBox::valueChanged, this, [this](int position) {
        if (!m_updating) ScaleChanged(position);
    });
    m_label->onLabelChanged = [this] { LabelChanged(); };
}

CGuitarChordDlg::~CGuitarChordDlg() = default;

// Must run before DoModal, since OnInitDialog picks the current entry from this record. Returns
// false when the chord has no record to fill.
bool CGuitarChordDlg::Load(const GuitarChordEdit& edit) {
    std::uint8_t* record = m_chord.GetGuitarChord();
    if (record == nullptr) return false;
    std::memcpy(record, edit.record.data(), edit.record.size());
    m_chord.SetDisplay(edit.flags, edit.percent);
    return true;
}

void CGuitarChordDlg::Store(GuitarChordEdit& edit) const {
    if (const std::uint8_t* record = m_chord.GetGuitarChord()) std::memcpy(edit.record.data(), record, edit.record.size());
    edit.flags = m_chord.DisplayFlags();
    edit.percent = m_chord.Scale();
    // The library index of the chord, or -1 when it matches no entry.
    edit.chosen = m_current;
}

// Overwrites the working chord's record in place with the library entry, through a view of that
// record. False means there was no record or no such entry, and callers then choose their own
// fallback.
bool CGuitarChordDlg::CopyEntry(int index) {
    const auto record = RecordSpanOf(m_chord.GetGuitarChord());
    return !record.empty() && m_library.GetEntry(index, record) >= 0;
}

bool CGuitarChordDlg::OnInitDialog() {
    // A library that already holds chords is not read again.
    if (m_library.GetSize() == 0) m_library.Load();
    m_current = -1;
    const auto record = RecordSpanOf(m_chord.GetGuitarChord());
    if (!record.empty()) {
        // The masked root bits are zero when no root letter has been chosen, which is how an
        // unlabelled chord is recognised. A chord with a label but no diagram falls through both
        // branches and keeps m_current at -1.
        if ((GetField(record, rec::guch::kRoot) & rec::guch::kLetterMask) == 0) {
            // No label yet: the library's first chord.
            if (m_library.GetSize() > 0 && CopyEntry(0)) m_current = 0;
        } else if (HasDiagram(record)) {
            // A chord of the user's own that the library lacks stays as it is.
            m_current = m_library.FindChord(record);
        }
    }
    m_updating = true;
    m_scale->setRange(-6, 2);
    // Inverse of the formula in ScaleChanged: 100 percent gives 2, 85 gives 2 - 15 / 5 = -1, and
    // 60 gives -6. The guard keeps this from being written back, so a percentage between steps
    // survives until the user moves the control.
    m_scale->setValue(2 - (100 - m_chord.Scale()) / 5);
    m_updating = false;
    m_preview->SetChord(nullptr);
    m_label->Fill();
    RefreshDisplays();
    UpdateButtons();
    // Queued so that the edit sheet opens from the event loop, after this initialisation has
    // returned. If no entry is current, Change does nothing and the dialog stays open for normal
    // use.
    if (m_openMode == kOpenToChange) QMetaObject::invokeMethod(this, [this] { Change(); }, Qt::QueuedConnection);
    return CDialog::OnInitDialog();
}

// Follows the label panel: shows the first entry with the new label, or drops the diagram when
// there is none. The panel is not refilled, because the change came from it.
void CGuitarChordDlg::LabelChanged() {
    const auto record = RecordSpanOf(m_chord.GetGuitarChord());
    if (record.empty()) return;
    m_current = m_library.FindLabel(record, 0);
    if (m_current >= 0) {
        CopyEntry(m_current);
    } else {
        m_chord.ClearDiagram();
    }
    RefreshDisplays();
    UpdateButtons();
}

void CGuitarChordDlg::RefreshDisplays() {
    const int count = m_library.GetSize();
    // Pulls the index back after the library has shrunk: with 3 entries an index of 5 becomes 2,
    // and with none it becomes -1.
    m_current = std::min(m_current, count - 1);
    m_preview->SetChord(m_current >= 0 ? &m_chord : nullptr);
    // setRange and setValue emit valueChanged, which would otherwise call Browse and overwrite the
    // chord in the middle of the refresh.
    m_updating = true;
    m_slider->setEnabled(count > 0);
    m_slider->setRange(-1, count - 1);
    m_slider->setValue(m_current);
    m_index->setEnabled(count > 0);
    // The spin box counts from 1 while m_current counts from 0, so 0 stands for no current entry
    // and is within range only when the library is empty.
    m_index->setRange(count > 0 ? 1 : 0, count);
    m_index->setValue(m_current + 1);
    m_updating = false;
    QString label = m_indexLabel->text();
    // Only the text before the parenthesis is kept, so repeated refreshes replace the range: 12
    // entries give "&Index (1..12)".
    label = label.left(label.indexOf(QLatin1Char('('))) + QStringLiteral("(1..%1)").arg(count);
    m_indexLabel->setText(label);
    int rank = -1;
    const int sharing = m_library.CountLabel(m_current, rank);
    // The rank counts from 0 among entries sharing the label, so the second of three shows as 2/3.
    // The initial -1 shows as 0.
    m_count->setText(QStringLiteral("%1/%2").arg(rank + 1).arg(sharing));
    // At gives an entry without the first 16 bytes of the full record, hence the shifted offset.
    // SetPrimary works on a full record and uses the offset unshifted.
    m_primary->setChecked(m_current >= 0 && (m_library.At(m_current)[rec::guch::kFretInfo.offset - 16] & kPrimaryBit) != 0);
    // Being primary matters only when several entries share one label.
    m_primary->setEnabled(sharing > 1);
}

void CGuitarChordDlg::UpdateButtons() {
    m_change->setEnabled(m_current >= 0);
    m_delete->setEnabled(m_current >= 0);
    m_reorder->setEnabled(m_library.GetSize() > 1);
}

void CGuitarChordDlg::RefreshAll() {
    m_preview->update();
    m_label->Fill();
    RefreshDisplays();
    UpdateButtons();
}

// If the entry cannot be copied, as with index -1, the chord is cleared and given a default
// diagram, so nothing of the previous chord remains.
void CGuitarChordDlg::LoadCurrent() {
    if (!CopyEntry(m_current)) {
        m_chord.Clear();
        m_chord.DefaultDiagram();
    }
}

void CGuitarChordDlg::Browse(int index) {
    m_current = index;
    LoadCurrent();
    RefreshAll();
}

void CGuitarChordDlg::IndexTyped(int number) {
    const int count = m_library.GetSize();
    // Turns the number counted from 1 into an index: in a library of 10, 3 gives 2 and 99 gives 9.
    // An empty library gives -1, since clamp needs a valid range.
    const int current = count == 0 ? -1 : std::clamp(number - 1, 0, count - 1);
    Browse(current);
}

void CGuitarChordDlg::ScaleChanged(int position) {
    // Each step is 5 percent, from 60 at -6 to 100 at 2. The scale belongs to the chord and not to
    // the library, so m_changed stays as it is.
    m_chord.SetScale(90 + 5 * std::clamp(position, -6, 2));
    m_preview->update();
}

void CGuitarChordDlg::Add() {
    if (m_chord.GetGuitarChord() == nullptr) return;
    const int sizeBefore = m_library.GetSize();
    CGuchEditSheet sheet(QStringLiteral("Add Guitar Chords"), this, 0, &m_library);
    CGuitarChordElement& chord = sheet.Chord();
    std::memcpy(chord.GetGuitarChord(), m_chord.GetGuitarChord(), CGuitarChordElement::kSize);
    // The sheet draws at full size; the user's own scale stays in m_chord and is never copied back
    // from the sheet.
    chord.SetDisplay(m_chord.DisplayFlags(), kSheetPercent);
    // A view into the sheet's chord, not a copy, so after DoModal it shows the chord as the sheet
    // left it.
    const auto record = RecordSpanOf(chord.GetGuitarChord());
    if ((GetField(record, rec::guch::kRoot) & rec::guch::kLetterMask) == 0) {
        chord.ResetToEmpty();
    } else if (!HasDiagram(record)) {
        chord.DefaultDiagram();
    }
    sheet.DoModal();
    // Chords added and then drawn over in the sheet changed the library too.
    if (m_library.GetSize() != sizeBefore) m_changed = true;
    // Run whatever button closed the sheet, since chords are added while it is open. The sheet's
    // last chord becomes current only if the library holds it.
    if (const int found = m_library.FindChord(record); found >= 0) {
        std::memcpy(m_chord.GetGuitarChord(), record.data(), record.size());
        m_chord.SetDisplayFlags(CGuitarChordElement::kShortKinds, chord.DisplayFlags());
        m_changed = true;
        m_current = found;
    }
    RefreshAll();
}

void CGuitarChordDlg::Change() {
    if (m_current < 0 || m_library.GetSize() == 0 || m_chord.GetGuitarChord() == nullptr) return;
    // The null library puts the sheet in Change mode, so the entry is written here, and only after
    // OK.
    CGuchEditSheet sheet(QStringLiteral("Change Guitar Chord"), this, 0, nullptr);
    CGuitarChordElement& chord = sheet.Chord();
    std::memcpy(chord.GetGuitarChord(), m_chord.GetGuitarChord(), CGuitarChordElement::kSize);
    chord.SetDisplay(m_chord.DisplayFlags(), kSheetPercent);
    const int result = sheet.DoModal();
    if (result == IDOK) {
        const auto record = RecordSpanOf(chord.GetGuitarChord());
        m_library.SetEntry(m_current, record);
        std::memcpy(m_chord.GetGuitarChord(), record.data(), record.size());
        m_changed = true;
        RefreshAll();
    }
    if (m_openMode == kOpenToChange) {
        // Queued so that this function returns and its local sheet is destroyed before the dialog
        // ends. The result is captured by value for the same reason.
        QMetaObject::invokeMethod(this, [this, result] { result == IDOK ? OnOK() : OnCancel(); },
                                  Qt::QueuedConnection);
    }
}

void CGuitarChordDlg::Delete() {
    if (m_current < 0 || !m_library.RemoveAt(m_current)) return;
    m_changed = true;
    // The label is kept when the diagram goes, so the search below can move on to another entry
    // with the same label. If none is left, the chord remains as a bare label with m_current at
    // -1.
    m_chord.ClearDiagram();
    const auto record = RecordSpanOf(m_chord.GetGuitarChord());
    m_current = m_library.FindLabel(record, 0);
    if (m_current >= 0) CopyEntry(m_current);
    RefreshAll();
}

void CGuitarChordDlg::Reorder() {
    m_library.Sort();
    // Sorting moves entries, so the old index may point at another chord; the current one is found
    // again by its content.
    m_current = m_library.FindChord(RecordSpanOf(m_chord.GetGuitarChord()));
    m_changed = true;
    ShowReadyNotice(500, this);
    RefreshDisplays();
    UpdateButtons();
}

void CGuitarChordDlg::SetPrimary(bool primary) {
    if (m_current < 0 || m_current >= m_library.GetSize()) return;
    m_changed = true;
    if (primary) {
        m_library.SetPrimary(m_current);
        // Reorder sorts the library with the new primary in place and also refreshes the controls,
        // so this branch needs nothing more.
        Reorder();
        return;
    }
    std::array<std::uint8_t, CGuitarChordElement::kSize> record{};
    m_library.GetEntry(m_current, record);
    // Clears the top bit and keeps the rest of the byte: 0x83 becomes 0x03. The order of entries
    // is not touched, so m_current still holds.
    record[rec::guch::kFretInfo.offset] &= static_cast<std::uint8_t>(~kPrimaryBit);
    m_library.SetEntry(m_current, record);
    RefreshDisplays();
}

void CGuitarChordDlg::File() {
    CGuchLibraryDlg dialog(&m_library, this);
    const int result = dialog.DoModal();
    // These two results leave the entries as they were, so the current index is still right. After
    // the others it may point anywhere, so the dialog starts again at the first entry, or at an
    // empty chord if there is none.
    if (result == CGuchLibraryDlg::kNothing || result == CGuchLibraryDlg::kExported) return;
    m_changed = true;
    m_current = 0;
    if (!CopyEntry(0)) {
        m_current = -1;
        m_chord.ResetToEmpty();
    }
    RefreshAll();
}

void CGuitarChordDlg::SaveLibrary() {
    // Merely browsing or changing the scale does not rewrite the library file.
    if (!m_changed) return;
    m_library.SaveToFile(GetGuchLibraryPath());
    m_changed = false;
}

void CGuitarChordDlg::OnOK() {
    SaveLibrary();
    EndDialog(IDOK);
}

void CGuitarChordDlg::OnCancel() {
    // Cancel discards the choice of chord, but edits already made to the library are kept.
    SaveLibrary();
    EndDialog(IDCANCEL);
}

// With lookup set, the dialog goes straight to the edit sheet for the current chord and closes
// with it. Whenever this returns false, edit is left untouched.
bool RunGuitarChordDialog(GuitarChordEdit& edit, bool lookup, QWidget* parent) {
    CGuitarChordDlg dialog(lookup ? CGuitarChordDlg::kOpenToChange : -1, parent);
    if (!dialog.Load(edit)) return false;
    if (dialog.DoModal() != IDOK) return false;
    dialog.Store(edit);
    return true;
}

}  // namespace lyr
