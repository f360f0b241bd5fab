/*
 * Shows one track's events in a form laid over the viewport, with buttons, filter boxes and column
 * captions above a CMidListBox that does the listing and editing. The constructor builds the
 * controls and maps the commands; OnInitialUpdate then attaches the list to the document, lays it
 * out, gives it its column positions and fills it. Until that has happened, document hints are not
 * passed to the list. ShowTrack later moves the view to another track, and m_track is what the
 * commands act on.
 */
#include "midi/views/eventlist/ElstView.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <stdexcept>

#include "imaging/ui/ImageFrameHooks.h"
#include "midi/document/MidDoc.h"
#include "midi/views/eventlist/MidListBox.h"
#include "platform/gfx/qt/FeedbackOverlay.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FrameWnd.h"

namespace lyr {

// The form behind the controls: its background, and its clicks.
class ElstForm : public QWidget {
public:
    ElstForm(CElstView& view, QWidget* parent) : QWidget(parent), m_view(view) {
        // A plain child widget does not paint a background by itself; auto-fill makes it use the
        // Window colour set below.
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(255, 235, 245));
        setPalette(colours);
    }

protected:
    // A press on a caption arrives here too, because a plain QLabel ignores mouse presses and Qt
    // hands them to the parent.
    void mousePressEvent(QMouseEvent* event) override {
        m_view.OnFormClick((event->modifiers() & Qt::ControlModifier) != 0);
        QWidget::mousePressEvent(event);
    }

private:
    CElstView& m_view;
};

namespace {

constexpr int kMidiViewKind = 30;
constexpr int kButtonTop = 4;
constexpr int kBoxTop = 32;
constexpr int kCaptionTop = 56;
constexpr int kCaptionHeight = 18;
// 56 + 18 + 2 puts the list at 76, two pixels below the captions.
constexpr int kListTop = kCaptionTop + kCaptionHeight + 2;

// The ten column cells: caption and width, in field order.
struct ColumnCell {
    const char* caption;
    int width;
};
// The first five widths add up to 412, where the sixth cell starts; at its own 96 it ends at 508,
// where P3 begins. Captions and list columns both follow from these widths.
constexpr std::array<ColumnCell, 10> kCells = {{
    {"Type", 124},
    {"Voice", 44},
    {"Time", 96},
    {"Duration", 84},
    {"Pitch", 64},
    {"Other...", 96},
    {"P3", 48},
    {"P4", 48},
    {"P5", 48},
    {"P6", 48},
}};

}  // namespace

CElstView::CElstView() {
    // One pixel is enough: the image gives GetViewDC a surface to attach to, and nothing drawn on
    // it reaches the screen.
    m_measureImage = QImage(1, 1, QImage::Format_RGB32);
    m_measureImage.fill(Qt::white);
    BuildForm();
    MapElstCommands();
}

CElstView::~CElstView() = default;

CMidDoc* CElstView::GetMidDoc() const { return dynamic_cast<CMidDoc*>(GetDocument()); }

QWidget* CElstView::Form() const { return m_form; }

void CElstView::BuildForm() {
    m_form = new ElstForm(*this, viewport());
    const auto button = [this](const char* text, UINT id, int x, int width, auto run) {
        auto* push = new QPushButton(QString::fromLatin1(text), m_form);
        push->setObjectName(QString::number(id));
        push->setGeometry(x, kButtonTop, width, 24);
        // With TabFocus a mouse click leaves the keyboard focus where it is, so clicking Apply
        // does not pull it out of a row's editor.
        push->setFocusPolicy(Qt::TabFocus);
        QObject::connect(push, &QPushButton::clicked, m_form, run);
    };
    // m_list is created only at the end of this method. The handlers capture this and read the
    // pointer when clicked, by which time it is set.
    button("New", 20901, 4, 64, [this] { m_list->NewEvent(); });
    button("Delete", 20905, 72, 64, [this] { m_list->DeleteEvents(); });
    button("Apply", 20900, 140, 64, [this] { m_list->Apply(); });
    button("Cancel", 20904, 208, 64, [this] { m_list->Cancel(); });
    // The arrows send a command id through OnCommand, unlike the four buttons before them, which
    // call the list directly.
    button("<", 32807, 286, 28, [this] { OnCommand(32807); });
    button(">", 32808, 318, 28, [this] { OnCommand(32808); });
    static constexpr std::array<const char*, kBoxes> kBoxTexts = {"Notes On", "Notes Off", "Control", "Meta",
                                                                  "Sys.Ex."};
    int x = 4;
    for (int box = 0; box < kBoxes; ++box) {
        auto* check = new QCheckBox(QString::fromLatin1(kBoxTexts[static_cast<std::size_t>(box)]), m_form);
        check->setGeometry(x, kBoxTop, 86, 20);
        // Steps of 88 place the boxes at 4, 92, 180, 268 and 356 and leave x at 444, so the scroll
        // box starts at 452.
        x += 88;
        QObject::connect(check, &QCheckBox::clicked, m_form,
                         [this, box](bool checked) { OnFilterBox(static_cast<Box>(box), checked); });
        m_boxes[static_cast<std::size_t>(box)] = check;
    }
    m_scrollBox = new QCheckBox("Scroll when playing", m_form);
    m_scrollBox->setGeometry(x + 8, kBoxTop, 150, 20);
    QObject::connect(m_scrollBox, &QCheckBox::clicked, m_form, [this](bool checked) {
        m_list->SetScrollWhilePlaying(checked);
    });
    x = 0;
    for (std::size_t cell = 0; cell < kCells.size(); ++cell) {
        auto* label = new QLabel(QString::fromLatin1(kCells[cell].caption), m_form);
        label->setGeometry(x, kCaptionTop, kCells[cell].width, kCaptionHeight);
        label->setIndent(3);
        x += kCells[cell].width;
        m_cells[cell] = label;
    }
    m_list = new CMidListBox;
    m_list->setParent(m_form);
    m_list->move(0, kListTop);
    QObject::connect(m_list, &QListView::doubleClicked, m_form, [this] { m_list->ShowEventDialog(); });
}

void CElstView::OnInitialUpdate() {
    m_list->Attach(GetMidDoc(), this, m_track);
    Relayout();
    m_list->Initialise();
    std::array<RECT, 10> columns{};
    for (std::size_t cell = 0; cell < m_cells.size(); ++cell) {
        const QRect geometry = m_cells[cell]->geometry().translated(-m_list->geometry().topLeft());
        // QRect names the last pixel inside, while these RECT edges lie one past it: the first
        // cell spans 0 to 123 and becomes 0 to 124. Positions are relative to the list, so the
        // captions above it get a top of -20.
        columns[cell] = RECT{geometry.left(), geometry.top(), geometry.right() + 1, geometry.bottom() + 1};
    }
    // Relayout may have stretched the sixth caption beneath those after it; its column is cut back
    // to where the seventh starts, at 508.
    columns[5].right = columns[6].left;
    m_list->SetColumns(columns);
    const std::uint32_t filter = m_list->Filter();
    // setChecked does not emit clicked, the signal the boxes are wired to, so loading the filter
    // here does not run OnFilterBox.
    CheckBox(NotesOn)->setChecked((filter & CMidListBox::kNotesOn) != 0);
    CheckBox(NotesOff)->setChecked((filter & CMidListBox::kNotesOff) != 0);
    CheckBox(Control)->setChecked((filter & CMidListBox::kControls) != 0);
    CheckBox(Meta)->setChecked((filter & CMidListBox::kMeta) != 0);
    CheckBox(SysEx)->setChecked((filter & CMidListBox::kSysEx) != 0);
    m_scrollBox->setChecked(m_list->ScrollWhilePlaying());
    // From here on OnUpdate lets hints through; the list now has its document, track and columns.
    m_initialised = true;
    m_list->Refill();
}

void CElstView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    Relayout();
}

void CElstView::Relayout() {
    const QSize client = viewport()->size();
    m_form->setGeometry(0, 0, client.width(), client.height());
    // A viewport lower than 76 pixels would give a negative height, so it is held at 0.
    m_list->setGeometry(0, kListTop, std::max(0, client.width()), std::max(0, client.height() - kListTop));
    QLabel* sixth = m_cells[5];
    const QRect cell = sixth->geometry();
    // The cell grows to the right edge but does not shrink again, since its present width is the
    // lower bound: a client width of 1000 makes it 588, and it keeps that when the window narrows.
    sixth->setGeometry(cell.left(), cell.top(), std::max(cell.width(), client.width() - cell.left()), cell.height());
}

void CElstView::OnUpdate(CView* /*pSender*/, LPARAM lHint, CObject* pHint) {
    if (m_initialised) m_list->OnMidiHint(static_cast<int>(lHint), pHint);
}

void CElstView::OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView) {
    if (bActivate && pActivateView == this) ImageFrameSlot().Get()->NotifyMainFrameViewKind(kMidiViewKind);
    if (bActivate && pActivateView == this) {
        if (CMidDoc* doc = GetMidDoc()) doc->MakeCurrent();
    }
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    // The edited row's editors follow the view's activation.
    m_list->viewport()->update();
}

// The form covers the whole viewport and its widgets draw themselves, which leaves nothing to
// paint.
void CElstView::OnDraw(DeviceContext& /*dc*/) {}

bool CElstView::OnCmdMsg(UINT nID, CmdCode code, CCmdUI* pCmdUI) {
    if (nID == ID_EDIT_CUT || nID == ID_EDIT_COPY || nID == ID_EDIT_PASTE) {
        CWnd* focus = CWnd::FromWidget(QApplication::focusWidget());
        // Without the test against this, the virtual call would come straight back here without
        // end. When the focused window declines, or is no CWnd, the view handles the command
        // itself.
        if (focus && focus != this && focus->OnCmdMsg(nID, code, pCmdUI)) return true;
    }
    return CView::OnCmdMsg(nID, code, pCmdUI);
}

// Neither checks the track nor refills the list; ShowTrack does both around this call.
void CElstView::SetTrackIndex(int track) {
    m_track = track;
    m_list->SetTrack(track);
}

void CElstView::ShowTrack(int track) {
    if (track == kNoTrack || track == m_track) return;
    CMidDoc* doc = GetMidDoc();
    // Thrown before the title or the index changes, so a bad track number leaves the view as it
    // was.
    if (!doc || !doc->m_Song.GetTrack(track)) throw std::invalid_argument("no such track");
    if (CFrameWnd* frame = GetParentFrame()) doc->SetFrameTitle(*frame, doc->EventListLabel(track));
    SetTrackIndex(track);
    m_list->Refill();
}

std::unique_ptr<CCoordMap> CElstView::GetViewDC() {
    auto map = std::make_unique<CCoordMap>();
    // The map takes ownership of the device context, so the caller has only the map to keep.
    map->KeepDC(std::make_unique<QtImageDC>(&m_measureImage));
    ApplyMapping(*map);
    return map;
}

std::unique_ptr<DeviceContext> CElstView::CreateFeedbackDC() { return FeedbackOverlay::Of(viewport()).CreateDC(); }

void CElstView::Invalidate(const RECT* rect, bool erase) {
    // A null rect stands for the whole window.
    if (rect) InvalidateRect(rect, erase);
    else CWnd::Invalidate(erase);
}

}  // namespace lyr
