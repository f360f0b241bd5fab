/*
 * Edits a page's size, margins, orientation and indent on a working copy, m_work, which the boxes,
 * combos and picture all show. Input changes m_work first, and the controls are then rewritten
 * with their signals blocked so that the update does not count as new input. LoadFrame fills
 * m_work from `frame` and keeps m_original as the reference for margin adjustments; OnOK writes
 * m_work back. StepPage moves the score's edit cursor and reloads from the page it reaches.
 * Callers set fields such as frame, scope and indent before the dialog opens, since Open reads
 * them.
 */
#include "tools/dialogs/PageSetupDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "model/score/EMFScore.h"
#include "model/setup/PaperSizes.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/cursor/ScoreCursor.h"
#include "tools/dialogs/PageLayoutPreview.h"

namespace lyr {

namespace {

// One numeric row: label, control ids and the spin box's lowest value in tenths of an inch.
// Margins may go down to 0, width and height to 40, which is 4.0 inches; kHighTenths ends every
// box at 16.0. These limits bind only the spin boxes, while typed values are left to
// NormalizeFrame.
struct FieldControls {
    const char* label;
    UINT edit, spin;
    int lowTenths;
};
// By CPageSetupDlg::Field.
constexpr FieldControls kFields[CPageSetupDlg::kFieldCount] = {
    {"&Top:", 1156, 1172, 0},           {"&Right:", 1155, 1171, 0},        {"&Bottom:", 1157, 1173, 0},
    {"&Left:", 1154, 1170, 0},          {"Page &Width:", 1152, 1168, 40},  {"Page &Height:", 1153, 1169, 40},
};
constexpr int kHighTenths = 160;
// The line of "Custom" in the paper combo. Paper types count from 1 and lines from 0, so this line
// is type 4; a paper added before it would shift both.
constexpr int kCustomLine = 3;
constexpr int kIndentInches = 6;

QComboBox* Combo(UINT id, std::initializer_list<const char*> items, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    SetDlgItemID(combo, id);
    // The paper names contain a multiplication sign, so they are read as UTF-8 and not as Latin-1.
    for (const char* item : items) combo->addItem(QString::fromUtf8(item));
    return combo;
}

QPushButton* PlainButton(const char* text, UINT id, QWidget* parent) {
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    SetDlgItemID(button, id);
    // In a Qt dialog an auto-default button can be pressed by Enter, which would step or restore
    // the page by accident.
    button->setAutoDefault(false);
    return button;
}

// Rounds to one decimal for display: 1300 units at 1200 per inch show as 1.1. A resolution of 0
// shows 0.0 instead of dividing by it.
QString Inches(int units, int resolution) {
    return QString::asprintf("%.1f", resolution > 0 ? static_cast<double>(units) / resolution : 0.0);
}

void SelectQuietly(QComboBox* combo, int line) {
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(std::clamp(line, 0, combo->count() - 1));
}

}  // namespace

CPageSetupDlg::CPageSetupDlg(bool keepSystemWidth, QWidget* parent)
    : CDialog(parent),
      m_keepSystemWidth(keepSystemWidth),
      m_paper(Combo(1137, {"Letter (8.5 \u00d7 11 in.)", "A4 (210 \u00d7 297 mm)", "Legal (8.5 \u00d7 14 in.)", "Custom"},
                    this)),
      m_orientation(Combo(1138, {"Portrait", "Landscape"}, this)),
      m_indent(Combo(1139, {"Do not change"}, this)),
      m_scope(Combo(1136, {"Score", "Part", "Page"}, this)),
      m_black(new QCheckBox(QStringLiteral("Print in Black"), this)),
      m_back(PlainButton("Page Back", 4, this)),
      m_forward(PlainButton("Page Forward", 3, this)),
      m_restore(PlainButton("Restore Original Settings", 5, this)),
      m_picture(new CPageLayoutPreview(this)) {
    setWindowTitle(QStringLiteral("Page Setup"));
    SetDlgItemID(m_black, 1196);
    SetDlgItemID(m_picture, 1091);
    for (int inches = 0; inches <= kIndentInches; ++inches) m_indent->addItem(QStringLiteral("%1 inches").arg(inches));

    auto* numbers = new QGridLayout;
    for (int field = 0; field < kFieldCount; ++field) {
        const FieldControls& c = kFields[field];
        auto* edit = new QLineEdit(this);
        auto* spin = new QSpinBox(this);
        SetDlgItemID(edit, c.edit);
        SetDlgItemID(spin, c.spin);
        // Set before valueChanged is connected: a lowest value of 40 moves the width and height
        // boxes up from 0, which would otherwise run Arrowed during construction.
        spin->setRange(c.lowTenths, kHighTenths);
        spin->setMaximumWidth(spin->sizeHint().height() * 2);
        auto* label = new QLabel(QString::fromLatin1(c.label), this);
        label->setBuddy(edit);
        numbers->addWidget(label, field, 0);
        numbers->addWidget(edit, field, 1);
        numbers->addWidget(spin, field, 2);
        numbers->addWidget(new QLabel(QStringLiteral("inches"), this), field, 3);
        m_edits[field] = edit;
        m_spins[field] = spin;
        // Each keystroke goes through Typed, which leaves this box's text alone; finishing the
        // edit then rewrites it from the stored value, rounded to a tenth.
        QObject::connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) { Typed(field, text); });
        QObject::connect(edit, &QLineEdit::editingFinished, this, [this, field] { WriteField(field); });
        QObject::connect(spin, &QSpinBox::valueChanged, this, [this, field](int position) { Arrowed(field, position); });
    }
    const auto addCombo = [this, numbers](const char* text, QComboBox* combo) {
        const int row = numbers->rowCount();
        auto* label = new QLabel(QString::fromLatin1(text), this);
        label->setBuddy(combo);
        numbers->addWidget(label, row, 0);
        numbers->addWidget(combo, row, 1, 1, 3);
    };
    addCombo("Type of &Page:", m_paper);
    addCombo("&Orientation:", m_orientation);
    addCombo("&First System Indent:", m_indent);
    addCombo("&Scope:", m_scope);
    numbers->addWidget(m_black, numbers->rowCount(), 0, 1, 4);

    auto* steps = new QHBoxLayout;
    steps->addWidget(m_back);
    steps->addWidget(m_forward);
    auto* side = new QVBoxLayout;
    side->addWidget(m_picture, 1);
    side->addLayout(steps);
    side->addWidget(m_restore);
    auto* body = new QHBoxLayout;
    body->addLayout(numbers);
    body->addLayout(side, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    auto* column = new QVBoxLayout(this);
    column->addLayout(body);
    column->addWidget(buttons);

    // The picture changes m_work in place, so after a drag only the boxes have to catch up.
    m_picture->Attach(&m_work, [this] { WriteFields(); });
    QObject::connect(m_paper, &QComboBox::currentIndexChanged, this, [this](int line) { PaperChosen(line); });
    QObject::connect(m_orientation, &QComboBox::currentIndexChanged, this,
                     [this](int line) { OrientationChosen(line); });
    QObject::connect(m_back, &QPushButton::clicked, this, [this] { StepPage(-1); });
    QObject::connect(m_forward, &QPushButton::clicked, this, [this] { StepPage(1); });
    // Reloads from `frame`, which edits do not touch before OK. After a page step that is the
    // record of the page reached, not of the page the dialog opened on.
    QObject::connect(m_restore, &QPushButton::clicked, this, [this] { LoadFrame(); });
}

// A reference, so the same mapping reads and assigns; the default case is kHeight.
int& CPageSetupDlg::ValueOf(int field) {
    switch (field) {
        case kTop: return m_work.top;
        case kRight: return m_work.right;
        case kBottom: return m_work.bottom;
        case kLeft: return m_work.left;
        case kWidth: return m_work.width;
        default: return m_work.height;
    }
}

bool CPageSetupDlg::OnInitDialog() {
    Open();
    return true;
}

void CPageSetupDlg::Open() {
    // A negative scope means the caller offers no choice: the box is greyed and shows its first
    // line.
    m_scope->setEnabled(scope >= 0);
    SelectQuietly(m_scope, std::max(scope, 0));
    LoadFrame();
    m_black->setChecked(printInBlack);
    m_back->setVisible(score != nullptr);
    m_forward->setVisible(score != nullptr);
    m_black->setVisible(score != nullptr);
    EnablePageButtons();
}

void CPageSetupDlg::LoadFrame() {
    m_work = PageFrame::FromRecord(frame);
    // The type is worked out from the record's size, so the combo matches the actual dimensions.
    m_work.type = PageTypeFromSize(frame);
    m_original = m_work;
    WriteFields();
    SelectQuietly(m_paper, m_work.type - 1);
    SelectQuietly(m_orientation, m_work.orientation - 1);
    SelectQuietly(m_indent, indent);
    // The paper was selected with signals blocked, so PaperChosen did not run and the size boxes
    // are enabled or greyed here.
    m_edits[kWidth]->setEnabled(m_paper->currentIndex() == kCustomLine);
    m_edits[kHeight]->setEnabled(m_paper->currentIndex() == kCustomLine);
    m_spins[kWidth]->setEnabled(m_paper->currentIndex() == kCustomLine);
    m_spins[kHeight]->setEnabled(m_paper->currentIndex() == kCustomLine);
    m_picture->update();
}

// Both boxes are written with signals blocked. Otherwise the rounded text would be read back as
// input: 1300 units at 1200 per inch show as 1.1, which would return as 1320.
void CPageSetupDlg::WriteField(int field) {
    const int value = ValueOf(field);
    {
        const QSignalBlocker quiet(m_edits[field]);
        m_edits[field]->setText(Inches(value, m_work.resolution));
    }
    const QSignalBlocker quiet(m_spins[field]);
    m_spins[field]->setValue(UnitsToTenths(value, m_work.resolution));
}

void CPageSetupDlg::WriteFields() {
    for (int field = 0; field < kFieldCount; ++field) WriteField(field);
    m_picture->update();
}

// Corrects m_work and shows the result everywhere except in the text of the field `typing`, whose
// spin box still follows. Rewriting that text would disturb a half-typed number, turning "1." into
// "1.0" on the way to "1.5".
void CPageSetupDlg::Normalize(int typing) {
    NormalizeFrame(m_work);
    for (int field = 0; field < kFieldCount; ++field) {
        if (field == typing) {
            const QSignalBlocker quiet(m_spins[field]);
            m_spins[field]->setValue(UnitsToTenths(ValueOf(field), m_work.resolution));
        } else {
            WriteField(field);
        }
    }
    m_picture->update();
}

void CPageSetupDlg::Typed(int field, const QString& text) {
    // Text that is no number reads as 0 and is clamped like any other value.
    ValueOf(field) = InchesToUnits(text.trimmed().toDouble(), m_work.resolution);
    Normalize(field);
}

void CPageSetupDlg::Arrowed(int field, int position) {
    // The spin box counts tenths, so position 85 is 8.5 inches.
    ValueOf(field) = InchesToUnits(position / 10.0, m_work.resolution);
    // Corrected before the margin adjustments, so that they start from a valid frame, and again in
    // Normalize because they can change the margins. They compare with m_original, which edits
    // leave as loaded.
    NormalizeFrame(m_work);
    if (m_keepSystemWidth) {
        if (field == kWidth || field == kHeight) RecentreMargins(m_work, m_original);
        if (field == kLeft) KeepPrintableWidth(m_work, m_original);
    }
    Normalize();
}

void CPageSetupDlg::ChangedSize() {
    if (m_keepSystemWidth) RecentreMargins(m_work, m_original);
    Normalize();
}

void CPageSetupDlg::PaperChosen(int line) {
    ApplyPaperType(m_work, line + 1);
    ChangedSize();
    const bool custom = line == kCustomLine;
    for (Field field : {kWidth, kHeight}) {
        m_edits[field]->setEnabled(custom);
        m_spins[field]->setEnabled(custom);
    }
}

void CPageSetupDlg::OrientationChosen(int line) {
    m_work.orientation = line + 1;
    ApplyOrientation(m_work);
    ChangedSize();
}

void CPageSetupDlg::EnablePageButtons() {
    if (score == nullptr) return;
    const ScoreData data = score->GetData();
    m_back->setEnabled(EmfIsFirstPage(data, kEditRow) == 0);
    m_forward->setEnabled(EmfIsLastPage(data, kEditRow) == 0);
}

// Works out the target part and page from the present cursor, then seeks there from the start and
// loads that page's frame. At either end of the score it does nothing.
void CPageSetupDlg::StepPage(int direction) {
    if (score == nullptr) return;
    score->SelectContext();
    const ScoreData data = score->GetData();
    if (direction < 0 ? EmfIsFirstPage(data, kEditRow) : EmfIsLastPage(data, kEditRow)) return;
    int part = EmfCurPart(data, kEditRow);
    int page = EmfCurPage(data, kEditRow);
    if (direction < 0) {
        if (page > 0) {
            --page;
        } else {
            --part;
            // The page count belongs to the part under the cursor, so it is known only after the
            // seek below. Going back from the first page of part 1 gives part 0 and page -1, which
            // becomes page 2 if that part has three pages.
            page = -1;  // the previous score part's last
        }
    } else if (page >= 0 && page + 1 >= EmfPageCount(data, kEditRow)) {
        // On the last page of a part, such as page 2 of 3, 2 + 1 >= 3 leads to the first page of
        // the next part.
        ++part;
        page = 0;
    } else {
        ++page;
    }
    // The order runs from outer to inner, part, page, system, staff, because each count is taken
    // at the place the earlier seeks reached.
    EmfResetCursor(data, kEditRow);
    EmfSeekPart(data, kEditRow, std::max(part, 0));
    if (page < 0) page = std::max(0, EmfPageCount(data, kEditRow) - 1);
    EmfSeekPage(data, kEditRow, page);
    // Back lands on the page's last staff, forward on its first.
    const int systems = EmfSystemCount(data, kEditRow);
    if (systems > 0 && EmfSeekSystem(data, kEditRow, direction < 0 ? systems - 1 : 0) != 0) {
        const int staves = EmfStaffCount(data, kEditRow);
        if (staves > 0) EmfSeekStaff(data, kEditRow, direction < 0 ? staves - 1 : 0);
    }
    const auto pageFrame = EmfCurrentFrameInfo(data, kEditRow);
    // A block shorter than the record is not copied, and `frame` keeps its former content.
    // LoadFrame then replaces m_work, so edits made on the page just left do not carry over.
    if (pageFrame.size() >= frame.size()) std::copy_n(pageFrame.begin(), frame.size(), frame.begin());
    LoadFrame();
    EnablePageButtons();
    // The views are redrawn because the edit cursor has moved. The cast gives null when there is
    // no main window or it is of another kind, and the redraw is then skipped.
    if (auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) {
        if (CDocument* active = main->GetActiveDocument()) active->UpdateAllViews(nullptr);
    }
}

// The one place where edits reach the public fields. A caller that opened with scope -1 gets 0
// back, the line its greyed box stands on.
void CPageSetupDlg::OnOK() {
    frame = m_work.ToRecord();
    scope = m_scope->currentIndex();
    indent = m_indent->currentIndex();
    printInBlack = m_black->isChecked();
    EndDialog(IDOK);
}

}  // namespace lyr
