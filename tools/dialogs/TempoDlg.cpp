/*
 * Edits a metronome mark held in a private record, with the slider, number box, base note list and
 * preview all following that record. A change in a control goes through Typed or BaseNoteChosen,
 * which write the record with SetRecord, and SetRecord redraws the preview. Signal blockers keep
 * one control's update from coming back as another's input. The record has to be filled before the
 * dialog opens, as RunTempoDialog does, and the caller's values are changed only after OK.
 */
#include "tools/dialogs/TempoDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPalette>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include "notation/layout/TempoMarkDrawing.h"
#include "platform/core/MulDiv.h"
#include "platform/gfx/qt/QtWidgetDC.h"
#include "platform/ui/DlgItems.h"
#include "store/blocks/BlockFields.h"
#include "store/records/RecordLayouts.h"

namespace lyr {

namespace {

constexpr int kLowest = 30, kHighest = 200;
constexpr int kDefaultTempo = 120;
// The order must match the lines the constructor adds to the base note list, since a line number
// is used directly as an index here.
constexpr std::array<int, 4> kBaseNoteCodes{CTempoDlg::kEighth, CTempoDlg::kQuarter, CTempoDlg::kDottedQuarter,
                                            CTempoDlg::kHalf};
// This is the line of kQuarter in kBaseNoteCodes, shown when the record's beat unit is not in that
// table.
constexpr int kQuarterLine = 1;
// These are byte offsets in the tempo mark record, each of a 16-bit field.
constexpr std::size_t kBeatUnitAt = 16, kBpmAt = 18;

COLORREF PreviewColour(const QColor& colour) { return Rgb(colour.red(), colour.green(), colour.blue()); }

int Clamped(int tempo) { return std::clamp(tempo, kLowest, kHighest); }

}  // namespace

CTempoPreview::CTempoPreview(QWidget* parent) : QWidget(parent) {
    SetDlgItemID(this, 1088);
    setMinimumSize(160, 60);
}

void CTempoPreview::Draw(DeviceContext& dc, int width, int height) const {
    const QPalette colours = palette();
    dc.FillRect(RECT{0, 0, width, height}, BrushDesc{gdi::BS_SOLID, PreviewColour(colours.color(QPalette::Button))});
    if (mark == nullptr || mark->GetTempoMark() == nullptr) return;
    RECT box{1, 1, width - 1, height - 1};
    // The margin grows with the control: at 160 by 60 the box inside the one-pixel border is 158
    // by 58, so dx is 9 and dy is 7, and the mark is drawn in (10, 8) to (150, 52).
    const int dx = (box.right - box.left) / 16, dy = (box.bottom - box.top) / 8;
    box = RECT{box.left + dx, box.top + dy, box.right - dx, box.bottom - dy};
    const QColor ink = shown ? colours.color(QPalette::WindowText) : colours.color(QPalette::Disabled, QPalette::Text);
    // The qualifier is needed because the member Draw hides the free function of the same name.
    lyr::Draw(*mark, &dc, box, PreviewColour(ink), gdi::TRANSPARENT);
}

void CTempoPreview::paintEvent(QPaintEvent* event) {
    QtWidgetDC dc(this, event->rect());
    Draw(dc, width(), height());
}

CTempoDlg::CTempoDlg(QWidget* parent)
    : CDialog(parent),
      m_preview(new CTempoPreview(this)),
      m_slider(new QSlider(Qt::Horizontal, this)),
      m_spin(new QSpinBox(this)),
      m_baseNote(new QComboBox(this)),
      m_visible(new QCheckBox(QStringLiteral("&Metronome Mark Visibility"), this)) {
    setWindowTitle(QStringLiteral("Tempo"));
    SetDlgItemID(m_slider, 1169);
    SetDlgItemID(m_spin, 1152);
    SetDlgItemID(m_baseNote, 1136);
    SetDlgItemID(m_visible, 1040);
    // The slider counts in tens, so its positions run from 3 to 20 and are multiplied by 10 on the
    // way to the number box.
    m_slider->setRange(kLowest / 10, kHighest / 10);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setTickInterval(1);
    m_spin->setRange(kLowest, kHighest);
    for (const char* note : {"eighth", "quarter", "dotted quarter", "half"}) m_baseNote->addItem(QString::fromLatin1(note));

    auto* ticks = new QHBoxLayout;
    for (const char* label : {"30", "50", "100", "150", "200"}) {
        if (ticks->count() > 0) ticks->addStretch(1);
        ticks->addWidget(new QLabel(QString::fromLatin1(label), this));
    }
    auto* grid = new QGridLayout;
    grid->addWidget(m_preview, 0, 0, 1, 2);
    grid->addWidget(m_slider, 1, 0, 1, 2);
    grid->addLayout(ticks, 2, 0, 1, 2);
    auto* tempoLabel = new QLabel(QStringLiteral("&Tempo value"), this);
    tempoLabel->setBuddy(m_spin);
    grid->addWidget(tempoLabel, 3, 0);
    grid->addWidget(m_spin, 3, 1);
    auto* noteLabel = new QLabel(QStringLiteral("&Base note"), this);
    noteLabel->setBuddy(m_baseNote);
    grid->addWidget(noteLabel, 4, 0);
    grid->addWidget(m_baseNote, 4, 1);
    grid->addWidget(m_visible, 5, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(buttons);

    // The preview keeps a pointer to the dialog's own mark, so it draws the current record at each
    // repaint and needs only an update() after a change.
    m_preview->mark = &mark;
    QObject::connect(m_slider, &QSlider::valueChanged, this, [this](int position) { m_spin->setValue(position * 10); });
    // The box's own value changes (the slider, the arrows), and every
    // keystroke, also one below the range the box itself would wait on.
    QObject::connect(m_spin, &QSpinBox::valueChanged, this, [this](int value) { Typed(QString::number(value)); });
    if (auto* edit = m_spin->findChild<QLineEdit*>())
        QObject::connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { Typed(text); });
    // The box shows what the record holds once typing ends (a typed 25 is 30).
    QObject::connect(m_spin, &QSpinBox::editingFinished, this, [this] {
        const QSignalBlocker quiet(m_spin);
        if (mark.GetTempoMark() != nullptr) m_spin->setValue(Bpm());
    });
    QObject::connect(m_baseNote, &QComboBox::currentIndexChanged, this, [this](int line) { BaseNoteChosen(line); });
    QObject::connect(m_visible, &QCheckBox::toggled, this, [this](bool checked) { VisibilityToggled(checked); });
}

// Answers 0 without a record, the same value Open takes as "not set" and replaces with a quarter.
int CTempoDlg::BeatUnit() const {
    const std::uint8_t* record = mark.GetTempoMark();
    return record != nullptr ? fld::U16(std::span(record, CTempoMarkElement::kSize), kBeatUnitAt) : 0;
}

int CTempoDlg::Bpm() const {
    const std::uint8_t* record = mark.GetTempoMark();
    return record != nullptr ? fld::U16(std::span(record, CTempoMarkElement::kSize), kBpmAt) : 0;
}

// Creates the private record on first use and leaves everything as it was if that fails. The
// values are stored as 16 bits without a range check, so holding the tempo within the limits is
// left to the callers.
void CTempoDlg::SetRecord(int beatUnit, int bpm) {
    if (mark.GetTempoMark() == nullptr && !mark.CreatePrivate()) return;
    const std::span record(mark.GetTempoMark(), CTempoMarkElement::kSize);
    fld::SetU16(record, kBeatUnitAt, static_cast<std::uint16_t>(beatUnit));
    fld::SetU16(record, kBpmAt, static_cast<std::uint16_t>(bpm));
    m_preview->update();
}

bool CTempoDlg::OnInitDialog() {
    if (!Open()) EndDialog(IDCANCEL);
    return true;
}

bool CTempoDlg::Open() {
    if (mark.GetTempoMark() == nullptr) return false;
    // Zero fields get defaults first, a quarter and 120, so that the controls below have usable
    // values to show.
    SetRecord(BeatUnit() != 0 ? BeatUnit() : kQuarter, Bpm() != 0 ? Bpm() : kDefaultTempo);
    {
        const QSignalBlocker quiet(m_visible);
        // A visibility of -1 is not 0, so the box comes up checked, and the next line disables it.
        m_visible->setChecked(visibility != 0);
        m_visible->setEnabled(visibility != -1);
    }
    const auto found = std::find(kBaseNoteCodes.begin(), kBaseNoteCodes.end(), BeatUnit());
    {
        const QSignalBlocker quiet(m_baseNote);
        m_baseNote->setCurrentIndex(found != kBaseNoteCodes.end() ? static_cast<int>(found - kBaseNoteCodes.begin())
                                                                  : kQuarterLine);
    }
    m_spin->setValue(Clamped(Bpm()));
    // Setting the box to a number it already holds emits no signal, for instance 30, the lowest
    // value it starts from. Calling Typed directly brings the record and the slider into line in
    // that case too.
    Typed(m_spin->text());
    m_preview->shown = visibility != 0;
    m_preview->update();
    return true;
}

// Takes the text of the number box into the record and moves the slider to match. The box itself
// is not written here, so typing is not disturbed: on the way to 120 the text "12" stores 30 for a
// moment, and the next digit stores 120.
void CTempoDlg::Typed(const QString& text) {
    if (mark.GetTempoMark() == nullptr) return;
    // Not a number reads as 0, which the clamp makes the lowest tempo.
    const int tempo = Clamped(text.trimmed().toInt());
    SetRecord(BeatUnit(), tempo);
    // Rounds to the nearest ten: 84 puts the slider at 8 and 85 puts it at 9.
    const int position = (tempo + 5) / 10;
    if (m_slider->value() != position) {
        // Without the blocker the slider's handler would write its rounded value back, turning a
        // typed 84 into 80.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(position);
    }
}

// Rescales the tempo by the lengths of the old and new beats so that the music keeps its speed:
// 120 quarters a minute become 80 dotted quarters or 60 halves. The range limit comes afterwards,
// so 120 quarters chosen as eighths give 240, held to 200.
void CTempoDlg::BaseNoteChosen(int line) {
    if (mark.GetTempoMark() == nullptr || line < 0 || line >= static_cast<int>(kBaseNoteCodes.size())) return;
    const int code = kBaseNoteCodes[static_cast<std::size_t>(line)];
    const int tempo = MulDiv(Bpm(), TicksOfBeatUnit(BeatUnit()), TicksOfBeatUnit(code));
    // The new code must be stored before Typed runs, because Typed writes back whatever beat unit
    // the record holds.
    SetRecord(code, tempo);
    const QSignalBlocker quiet(m_spin);
    m_spin->setValue(Clamped(tempo));
    Typed(m_spin->text());
}

void CTempoDlg::VisibilityToggled(bool checked) {
    // The value -1 means there is no choice to make, and it must survive so that the caller gets
    // it back unchanged.
    if (visibility != -1) visibility = checked ? 1 : 0;
    m_preview->shown = visibility != 0;
    m_preview->update();
}

// Takes the base note from the list line once more, with a quarter when no line is selected.
// Without a record it returns early and the dialog stays open.
void CTempoDlg::OnOK() {
    if (mark.GetTempoMark() == nullptr) return;
    const int line = m_baseNote->currentIndex();
    const int code = line >= 0 ? kBaseNoteCodes[static_cast<std::size_t>(line)] : kQuarter;
    SetRecord(code, Clamped(Bpm()));
    if (visibility != -1) visibility = m_visible->isChecked() ? 1 : 0;
    EndDialog(IDOK);
}

// The record is filled before DoModal because Open cancels the dialog when it finds none. On any
// result but IDOK the three references keep their values.
bool RunTempoDialog(int& beatUnit, int& bpm, int& visibility, QWidget* parent) {
    CTempoDlg dialog(parent);
    dialog.SetRecord(beatUnit, bpm);
    dialog.visibility = visibility;
    if (dialog.DoModal() != IDOK) return false;
    beatUnit = dialog.BeatUnit();
    bpm = dialog.Bpm();
    visibility = dialog.visibility;
    return true;
}

}  // namespace lyr
