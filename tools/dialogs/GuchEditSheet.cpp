/*
 * Edits one guitar chord, the sheet's own m_chord, on a frets page and, when a library is given,
 * on a label page as well. The label panel and both previews work on that same chord, and their
 * edits meet in PostChanged, which repaints the previews, renews the label text and queues a check
 * of the OK button. In add mode OK puts the chord into the library and keeps the sheet open for
 * another; otherwise it closes the sheet with IDOK. OnInitDialog gives the previews their chord
 * and fills the controls.
 */
#include "tools/dialogs/GuchEditSheet.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/core/MessageSink.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/WinApp.h"
#include "store/records/RecordLayouts.h"
#include "tools/dialogs/ChordLabelPanel.h"
#include "tools/dialogs/ChordPreview.h"
#include "tools/libraries/ChordDiagramEdits.h"
#include "tools/libraries/ChordLabelRules.h"
#include "tools/libraries/GuchLibrary.h"

namespace lyr {

namespace {

// A COLORREF keeps red in its lowest byte and blue in its third, so 128 is red at 128 and 0xA00000
// is blue at 160.
constexpr COLORREF kPreviewLines = 128;        // dark red
constexpr COLORREF kPreviewMarkers = 0xA00000;  // dark blue
// The first three ids must equal the numbers behind DiagramTool, since ChooseTool and its callers
// cast between the two without a table.
constexpr UINT kDotTool = 1024, kMuteTool = 1025, kBarreTool = 1026, kClear = 1027, kCopy = 1028, kPaste = 1029;
constexpr int kDiagramBytes = CGuitarChordElement::kSize - rec::guch::kDiagramSize.offset;  // bytes 22 to 55 of an entry

// The one diagram copy buffer of the run.
struct DiagramBuffer {
    std::array<std::uint8_t, kDiagramBytes> bytes{};
    // Tells a buffer never filled from one that holds a copied diagram; the bytes alone could not,
    // as they start out as zeros.
    bool filled = false;
};
DiagramBuffer& CopyBuffer() {
    static DiagramBuffer buffer;
    return buffer;
}

// The tool buttons' pictures, drawn here: a dot, a cross, a barre arc, an
// empty grid (clear), two sheets (copy) and a sheet with an arrow (paste).
QIcon ToolIcon(UINT id) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    switch (id) {
    case kDotTool:
        painter.setBrush(Qt::black);
        painter.drawEllipse(QPoint(12, 12), 6, 6);
        break;
    case kMuteTool:
        painter.drawLine(6, 6, 18, 18);
        painter.drawLine(18, 6, 6, 18);
        break;
    case kBarreTool: {
        QPainterPath arc;
        arc.moveTo(3, 17);
        arc.quadTo(12, 3, 21, 17);
        painter.drawPath(arc);
        break;
    }
    case kClear:
        painter.setPen(QPen(Qt::black, 1));
        // The grid has three lines each way: x takes 5, 12 and 19, and y takes 4, 12 and 20.
        for (int x = 5; x <= 19; x += 7) painter.drawLine(x, 4, x, 20);
        for (int y = 4; y <= 20; y += 8) painter.drawLine(5, y, 19, y);
        break;
    case kCopy:
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(4, 4, 10, 13);
        painter.drawRect(9, 8, 10, 13);
        break;
    // kPaste has no case of its own and gets its picture here, as would an id not listed above.
    default:
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(5, 6, 14, 15);
        painter.drawLine(12, 1, 12, 12);
        painter.drawLine(8, 8, 12, 12);
        painter.drawLine(16, 8, 12, 12);
        break;
    }
    return QIcon(pixmap);
}

QToolButton* ToolButton(QWidget* parent, UINT id, const char* tip, bool checkable) {
    auto* button = new QToolButton(parent);
    SetDlgItemID(button, id);
    button->setIcon(ToolIcon(id));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(QString::fromLatin1(tip));
    button->setCheckable(checkable);
    button->setAutoRaise(false);
    return button;
}

// A small popup that says it is ready and closes itself after the given time. Being a Qt::Popup,
// it can also be closed sooner by a click outside it.
class CReadyNotice : public QDialog {
public:
    CReadyNotice(int milliseconds, QWidget* parent) : QDialog(parent), m_milliseconds(milliseconds) {
        setWindowFlags(Qt::Popup);
        auto* row = new QHBoxLayout(this);
        auto* picture = new QLabel(this);
        picture->setPixmap(ToolIcon(kDotTool).pixmap(16, 16));
        auto* text = new QLabel(QStringLiteral("Ready"), this);
        SetDlgItemID(text, 1088);
        row->addWidget(picture);
        row->addWidget(text);
    }
    int Run() {
        // Set before exec(), which does not return until the notice closes. Naming this object as
        // the context cancels the call if the notice is destroyed first.
        QTimer::singleShot(m_milliseconds, this, [this] { done(IDOK); });
        return exec();
    }

private:
    int m_milliseconds;
};

}  // namespace

int ShowReadyNotice(int milliseconds, QWidget* parent) {
    // Held between a tenth of a second and five seconds: 20 becomes 100, so the notice can be
    // seen, and 60000 becomes 5000, so the caller is not kept waiting.
    CReadyNotice notice(std::clamp(milliseconds, 100, 5000), parent);
    return notice.Run();
}

CGuchEditSheet::CGuchEditSheet(const QString& caption, QWidget* parent, int startPage, CGuchLibrary* library)
    : CDialog(parent),
      m_chord(CGuitarChordElement::kDefaultFlags, CGuitarChordElement::kDefaultPercent),
      m_library(library),
      m_startPage(startPage),
      m_tabs(new QTabWidget(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(caption);
    setSizeGripEnabled(true);
    m_chord.CreatePrivate();
    // The tool is shared state outside the sheet, so it is put back to the dot here; otherwise a
    // new sheet would start with the tool used last.
    CurrentDiagramTool() = DiagramTool::kDot;
    // Without a library m_label and m_labelPreview are not created, which is why the other methods
    // test them for null.
    if (m_library != nullptr) m_tabs->addTab(MakeLabelPage(), QStringLiteral("Label"));
    m_tabs->addTab(MakeFretsPage(), QStringLiteral("Frets"));
    SetDlgItemID(m_ok, IDOK);
    SetDlgItemID(m_cancel, IDCANCEL);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_tabs, 1);
    column->addLayout(buttons);
    // Connected only after both pages exist, because adding the first tab already sends
    // currentChanged and FillFrets would then use boxes not yet made. The refresh is needed since
    // either page may have changed the chord the other one shows.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        if (m_label != nullptr) m_label->RefreshPreview();
        FillFrets();
    });
}

CGuchEditSheet::~CGuchEditSheet() = default;

QWidget* CGuchEditSheet::MakeLabelPage() {
    auto* page = new QWidget(m_tabs);
    m_label = new CChordLabelPanel(page);
    m_label->SetChord(&m_chord);
    m_labelPreview = new CChordPreview(page);
    SetDlgItemID(m_labelPreview, 1088);
    m_labelPreview->SetColours(kPreviewLines, kPreviewMarkers);
    m_labelPreview->SetEditable(true);
    m_labelPreview->onChanged = [this] { PostChanged(); };
    m_label->onLabelChanged = [this] {
        m_labelPreview->update();
        PostChanged();
    };
    auto* row = new QHBoxLayout(page);
    row->addWidget(m_label);
    row->addWidget(m_labelPreview, 1);
    return page;
}

QWidget* CGuchEditSheet::MakeFretsPage() {
    auto* page = new QWidget(m_tabs);
    m_sizes = new QComboBox(page);
    SetDlgItemID(m_sizes, 1136);
    for (const DiagramSizeItem& item : kDiagramSizeItems) {
        m_sizes->addItem(QString::fromUtf8(item.text.data(), static_cast<int>(item.text.size())));
    }
    m_positions = new QComboBox(page);
    SetDlgItemID(m_positions, 1137);
    for (int item = 0; item < kDiagramPositionItems; ++item) {
        const std::string_view text = DiagramPositionText(item);
        m_positions->addItem(QString::fromLatin1(text.data(), static_cast<int>(text.size())));
    }
    m_fretsLabel = new QLineEdit(page);
    SetDlgItemID(m_fretsLabel, 1152);
    m_fretsLabel->setReadOnly(true);
    m_fretsPreview = new CChordPreview(page);
    SetDlgItemID(m_fretsPreview, 1088);
    m_fretsPreview->SetColours(kPreviewLines, kPreviewMarkers);
    m_fretsPreview->SetEditable(true);
    m_fretsPreview->onChanged = [this] { PostChanged(); };
    // The preview can change the shared tool by itself; passing that through ChooseTool brings the
    // buttons and cursors back in step.
    m_fretsPreview->onToolChanged = [this] { ChooseTool(static_cast<int>(CurrentDiagramTool())); };

    m_tools[0] = ToolButton(page, kDotTool, "String Marker", true);
    m_tools[1] = ToolButton(page, kMuteTool, "Mute String Marker", true);
    m_tools[2] = ToolButton(page, kBarreTool, "Barre Marker", true);
    auto* clear = ToolButton(page, kClear, "Clear all", false);
    auto* copy = ToolButton(page, kCopy, "Copy", false);
    m_paste = ToolButton(page, kPaste, "Paste", false);
    // The buffer outlives the sheet, so Paste is available from the start when an earlier sheet
    // has copied a diagram.
    m_paste->setEnabled(CopyBuffer().filled);
    for (QToolButton* tool : m_tools) {
        connect(tool, &QToolButton::clicked, this, [this, tool] { ChooseTool(static_cast<int>(GetDlgItemID(tool))); });
    }
    connect(clear, &QToolButton::clicked, this, [this] {
        ClearChordDiagramMarks(m_chord);
        // The boxes and the label text are read from the chord again, in case clearing has altered
        // what they show.
        FillFrets();
        Redraw();
        PostChanged();
    });
    connect(copy, &QToolButton::clicked, this, [this] {
        // With no record there is nothing to copy, and the buffer keeps what it held before.
        if (const std::uint8_t* record = m_chord.GetGuitarChord()) {
            std::memcpy(CopyBuffer().bytes.data(), record + rec::guch::kDiagramSize.offset, kDiagramBytes);
            CopyBuffer().filled = true;
            m_paste->setEnabled(true);
        }
    });
    connect(m_paste, &QToolButton::clicked, this, [this] {
        std::uint8_t* record = m_chord.GetGuitarChord();
        if (record == nullptr || !CopyBuffer().filled) return;
        // Overwrites the record from the diagram size to its end, 34 bytes from byte 22 on. The 22
        // bytes before that stay as they are.
        std::memcpy(record + rec::guch::kDiagramSize.offset, CopyBuffer().bytes.data(), kDiagramBytes);
        // The pasted bytes bring their own diagram size, so the boxes have to follow the chord;
        // m_filling keeps them from writing back.
        FillFrets();
        Redraw();
        PostChanged();
    });
    connect(m_sizes, &QComboBox::currentIndexChanged, this, [this](int item) {
        // Set while FillFrets moves the box to match the chord. Without this test, showing a chord
        // would count as an edit of it.
        if (m_filling) return;
        SetChordDiagramSize(m_chord, DiagramSizeOfItem(item));
        Redraw();
        PostChanged();
    });
    connect(m_positions, &QComboBox::currentIndexChanged, this, [this](int item) {
        if (m_filling) return;
        SetChordDiagramPosition(m_chord, DiagramPositionOfItem(item));
        Redraw();
        PostChanged();
    });

    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("Strings \u00d7 Frets:"), page), 0, 0);
    grid->addWidget(m_sizes, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Position Selector:"), page), 2, 0);
    grid->addWidget(m_positions, 3, 0);
    auto* tools = new QHBoxLayout;
    for (QToolButton* button : {m_tools[0], m_tools[1], m_tools[2], clear, copy, m_paste}) tools->addWidget(button);
    grid->addLayout(tools, 4, 0);
    grid->addWidget(m_fretsLabel, 5, 0);
    // The empty last row takes the spare height, which keeps the controls together at the top; the
    // preview spans all seven rows.
    grid->setRowStretch(6, 1);
    grid->addWidget(m_fretsPreview, 0, 1, 7, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

void CGuchEditSheet::ChooseTool(int tool) {
    CurrentDiagramTool() = static_cast<DiagramTool>(tool);
    // Clicking a checkable button toggles it, so a click on the tool already chosen would leave
    // none checked. Setting all three again leaves just the chosen one down.
    for (QToolButton* button : m_tools) button->setChecked(static_cast<int>(GetDlgItemID(button)) == tool);
    const Qt::CursorShape shape = tool == kDotTool ? Qt::PointingHandCursor
                                  : tool == kMuteTool ? Qt::ForbiddenCursor
                                                      : Qt::SplitHCursor;
    for (CChordPreview* preview : {m_labelPreview, m_fretsPreview}) {
        if (preview != nullptr) preview->setCursor(shape);
    }
}

void CGuchEditSheet::FillFrets() {
    // setCurrentIndex sends currentIndexChanged when the index moves, and the flag makes both
    // handlers return at once. It must be cleared again at the end, or the user's own choices
    // would be ignored.
    m_filling = true;
    // A size missing from the list gives a negative item. The box then keeps its former choice,
    // and the chord keeps its real size.
    if (const int item = DiagramSizeItemOf(ChordDiagramSize(m_chord)); item >= 0) m_sizes->setCurrentIndex(item);
    if (const int item = DiagramPositionItemOf(ChordDiagramPosition(m_chord)); item >= 0) {
        m_positions->setCurrentIndex(item);
    }
    m_fretsLabel->setText(QString::fromStdString(ChordLabelText(m_chord)));
    m_filling = false;
}

void CGuchEditSheet::Redraw() {
    for (CChordPreview* preview : {m_labelPreview, m_fretsPreview}) {
        if (preview != nullptr) preview->update();
    }
}

bool CGuchEditSheet::OnInitDialog() {
    for (CChordPreview* preview : {m_labelPreview, m_fretsPreview}) {
        if (preview != nullptr) preview->SetChord(&m_chord);
    }
    if (m_label != nullptr) m_label->Fill();
    FillFrets();
    ChooseTool(static_cast<int>(DiagramTool::kDot));
    // Without the label page the only tab is 0, so a start page of 1 becomes 0.
    m_tabs->setCurrentIndex(std::clamp(m_startPage, 0, m_tabs->count() - 1));
    if (AddMode()) {
        m_ok->setText(QStringLiteral("Add"));
        m_cancel->setText(QStringLiteral("Done"));
        // Queues the first check, so the Add button is already disabled if the library holds the
        // starting chord.
        PostChanged();
    }
    // Measured after the boxes are filled and the buttons renamed, because this size also becomes
    // the smallest the user can drag the window to.
    adjustSize();
    setMinimumSize(size());
    return CDialog::OnInitDialog();
}

void CGuchEditSheet::PostChanged() {
    Redraw();
    if (m_fretsLabel != nullptr) m_fretsLabel->setText(QString::fromStdString(ChordLabelText(m_chord)));
    // Queued, so the library search runs after the handler that made the edit has returned, and
    // then sees the finished chord.
    QMetaObject::invokeMethod(this, [this] { UpdateAddButton(); }, Qt::QueuedConnection);
}

void CGuchEditSheet::UpdateAddButton() {
    if (!AddMode()) return;
    const auto record = RecordSpanOf(m_chord.GetGuitarChord());
    // A negative index means that the library has no such chord. A missing record disables the
    // button as well.
    m_ok->setEnabled(!record.empty() && m_library->FindChord(record) < 0);
}

void CGuchEditSheet::OnOK() {
    if (!AddMode()) {
        EndDialog(IDOK);
        return;
    }
    const auto record = RecordSpanOf(m_chord.GetGuitarChord());
    const std::string label = ChordLabelText(m_chord);
    // A chord without a record or a label is not added, and the sheet simply stays open.
    if (record.empty() || label.empty()) return;
    // UpdateAddButton already disables adding a chord that FindChord finds. This second search is
    // by label, for an entry that shares the name but has another diagram, and there the user
    // decides.
    if (m_library->FindLabel(record) >= 0) {
        const std::string text = "The guitar chord with label '" + label +
                                 "' already exists in the library.\nIt differs from the selected one only with "
                                 "graphical symbol.\n\nDo you wish to add the selected chord to the library?";
        if (ShowMessage(Message{AfxGetAppName(), text, MsgIcon::Question, MsgButtons::YesNo}) != MsgAnswer::Yes) return;
    }
    m_library->AddEntry(record);
    // The chord is now in the library, so the queued check disables Add until the next edit makes
    // the chord differ.
    PostChanged();
    // The notice runs its own event loop, so the check queued just above is carried out while it
    // is on screen.
    ShowReadyNotice(500, this);
}

}  // namespace lyr
