/*
 * Shows a score's structure as a graph of linked columns that the user rearranges, and hands the
 * result back once it passes the checks. Edits go to m_working, copied from m_collected on opening
 * and on Reset; OnOK copies it back. The view's mouse events arrive through eventFilter and become
 * press, drag and release steps sharing m_drag, m_last and m_nDragFlags, while edit buttons and
 * menu entries go through OnCommand. A change that affects rows is followed by a recount before
 * the scroll bar is updated, because its range depends on the row count.
 */
#include "structure/dialogs/ScoreStructureDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>

#include "notation/edit/tools/TempoWarning.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinDefs.h"
#include "structure/arranger/StructureEdits.h"
#include "structure/dialogs/ItemPropertiesDlg.h"
#include "structure/dialogs/StructureView.h"

namespace lyr {

using namespace structure;
using namespace structurecmd;

namespace {

// The graph's size: 395 x 212 dialog units of the dialog's font.
constexpr int kViewWidth = 592;
constexpr int kViewHeight = 344;

constexpr const char* kMixedVoices = "Mixing of voices from different sources is impossible.";

// A position without an item leaves the whole model unselected.
void SelectOnly(CStructureModel& model, ItemPos pos) {
    model.ClearSelection(-1);
    if (StructureItem* item = model.At(pos)) item->flags |= kSelected;
}

}  // namespace

// One flag for the whole run of the program, not one per dialog, so its value carries over to the
// next opening.
bool& MixedVoicesNoticeWanted() {
    static bool wanted = true;
    return wanted;
}

CScoreStructureDlg::CScoreStructureDlg(QWidget* parent)
    : CDialog(parent),
      m_pView(new CStructureView(this)),
      m_pScrollBar(new QScrollBar(Qt::Vertical, this)),
      m_pHeadings(new QWidget(this)),
      m_pShowVoices(new QCheckBox(QStringLiteral("Show &Voices"), this)),
      m_pItemMenu(new QMenu(QStringLiteral("Item"), this)),
      m_pInsertMenu(new QMenu(QStringLiteral("Insert"), this)) {
    setWindowTitle(QStringLiteral("Score Structure"));
    m_pView->setFixedSize(kViewWidth, kViewHeight);
    // The view keeps working on this one object, so Reset and a refused drag assign into m_working
    // instead of putting another model in its place.
    m_pView->SetModel(&m_working);
    m_pView->installEventFilter(this);
    m_pScrollBar->setObjectName(QStringLiteral("1168"));
    m_pScrollBar->setFixedHeight(kViewHeight);
    // Qt sends this signal for user actions after moving the slider position but before the value
    // follows, which lets OnScrollAction replace the position with its own.
    QObject::connect(m_pScrollBar, &QScrollBar::actionTriggered, this, [this](int action) { OnScrollAction(action); });

    m_pHeadings->setFixedWidth(kViewWidth);
    const char* headings[] = {"VOV Documents", "Score Parts", "Parts", "Voices"};
    for (std::size_t i = 0; i < m_headings.size(); ++i) {
        m_headings[i] = new QLabel(QString::fromLatin1(headings[i]), m_pHeadings);
        // Object names carry the control numbers, here 1088 to 1091; Button finds the push buttons
        // by the same scheme.
        m_headings[i]->setObjectName(QString::number(1088 + static_cast<int>(i)));
    }
    m_pHeadings->setFixedHeight(m_headings[0]->sizeHint().height());

    auto* buttons = new QVBoxLayout;
    const std::pair<int, const char*> commands[] = {{kAdd, "&Add"},     {kRemove, "Re&move"}, {kDuplicate, "&Duplicate"},
                                                    {kReset, "&Reset"}, {kArrange, "Arran&ge"}, {kJoin, "&Join"}};
    for (const auto& [id, text] : commands) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        button->setObjectName(QString::number(id));
        button->setAutoDefault(false);
        // The id is copied through an init-capture because C++17 does not let a lambda capture a
        // structured binding by name.
        QObject::connect(button, &QPushButton::clicked, this, [this, id = id] { OnCommand(id); });
        buttons->addWidget(button);
    }
    m_pShowVoices->setObjectName(QString::number(kShowVoices));
    QObject::connect(m_pShowVoices, &QCheckBox::clicked, this, [this] { OnCommand(kShowVoices); });
    buttons->addWidget(m_pShowVoices);
    buttons->addStretch();
    auto* apply = new QPushButton(QStringLiteral("Apply to &New"), this);
    apply->setObjectName(QString::number(IDOK));
    // The one default button; the others have auto-default switched off, so Enter applies instead
    // of running an edit command.
    apply->setDefault(true);
    QObject::connect(apply, &QPushButton::clicked, this, [this] { OnOK(); });
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QString::number(IDCANCEL));
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    buttons->addWidget(apply);
    buttons->addWidget(cancel);

    auto* hint = new QLabel(QStringLiteral("Drag & drop to reorder or reconnect. | Ctrl + Click or Shift + Click for "
                                           "multiselection. | Right click for other functions menu."),
                            this);
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(0);
    grid->addWidget(m_pHeadings, 0, 0);
    grid->addWidget(m_pView, 1, 0);
    grid->addWidget(m_pScrollBar, 1, 1);
    grid->setColumnMinimumWidth(2, 12);
    grid->addLayout(buttons, 0, 3, 2, 1);
    grid->addWidget(hint, 2, 0, 1, 4);

    auto add = [this](QMenu* menu, const char* text, int id) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setData(id);
        QObject::connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    };
    add(m_pItemMenu, "&Insert", kAdd);
    add(m_pItemMenu, "&Remove", kRemove);
    add(m_pItemMenu, "&Duplicate", kDuplicate);
    m_pItemMenu->addSeparator();
    add(m_pItemMenu, "&Properties", kProperties);
    add(m_pInsertMenu, "&Document", kInsertDocument);
    add(m_pInsertMenu, "&Score Part", kInsertScorePart);
    add(m_pInsertMenu, "&Part", kInsertPart);
}

// Null when no push button has that number, which includes kShowVoices, as that control is a check
// box.
QPushButton* CScoreStructureDlg::Button(int id) const { return findChild<QPushButton*>(QString::number(id)); }

bool CScoreStructureDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_working.CopyItemsFrom(m_collected);
    m_working.RecountRows();
    // The graph takes its size first, since the heading positions and the scroll range below are
    // read from it.
    m_pView->TakeClientSize();
    const StructureGraph& graph = m_pView->Graph();
    for (std::size_t i = 0; i < m_headings.size(); ++i) {
        m_headings[i]->setGeometry(graph.HeadingLeft(0, static_cast<int>(i)), 0, graph.HeadingWidth(), m_pHeadings->height());
    }
    UpdateScrollBar();
    m_pShowVoices->setChecked(m_working.m_nColumns == kColumnCount);
    UpdateButtons();
    OnCommand(kArrange);
    return true;
}

void CScoreStructureDlg::Beep() { QApplication::beep(); }

void CScoreStructureDlg::Refresh() {
    // Rows come first, because the scroll range is computed from m_nRows.
    m_working.RecountRows();
    UpdateScrollBar();
    m_pView->Redraw();
    UpdateButtons();
}

void CScoreStructureDlg::UpdateScrollBar() {
    StructureGraph& graph = m_pView->Graph();
    const int rows = m_working.m_nRows;
    // The range and value set below are the dialog's own, so the bar must not report them as
    // changes.
    const QSignalBlocker quiet(m_pScrollBar);
    if (graph.Scrollable(rows)) {
        const int limit = graph.ScrollLimit(rows);
        // The graph may have become shorter than the place it is scrolled to. If the limit falls
        // from 200 to 120, a scroll of 180 becomes 120, and the bar then gets that value.
        if (graph.scroll > limit) {
            graph.scroll = limit;
            m_pView->Redraw();
        }
        m_pScrollBar->setRange(0, limit);
        m_pScrollBar->setPageStep(graph.viewHeight);
        m_pScrollBar->setSingleStep(kRowHeight);
        m_pScrollBar->setValue(graph.scroll);
        m_pScrollBar->setEnabled(true);
        return;
    }
    // Everything fits, so the graph returns to the top; otherwise its first rows would stay hidden
    // with the bar disabled.
    if (graph.scroll != 0) {
        graph.scroll = 0;
        m_pView->Redraw();
    }
    m_pScrollBar->setRange(0, 0);
    m_pScrollBar->setEnabled(false);
}

void CScoreStructureDlg::UpdateButtons() {
    const StructureCommandStates states = CommandStates(m_working);
    Button(kAdd)->setEnabled(states.add);
    Button(kRemove)->setEnabled(states.remove);
    Button(kDuplicate)->setEnabled(states.duplicate);
    Button(kJoin)->setEnabled(states.join);
}

// True when the graph had to scroll. The bar is not moved here, so callers go on to
// UpdateScrollBar. An empty model is counted as one row for the limit.
bool CScoreStructureDlg::MakeRowVisible(int row) {
    StructureGraph& graph = m_pView->Graph();
    // Never past the graph's end, even for a pointer below it.
    const int to = std::clamp(graph.ShowingRow(row), 0, graph.ScrollLimit(std::max(m_working.m_nRows, 1)));
    if (to == graph.scroll) return false;
    graph.scroll = to;
    m_pView->Redraw();
    return true;
}

void CScoreStructureDlg::OnScrollAction(int action) {
    static constexpr std::pair<int, GraphScroll> kActions[] = {
        {QAbstractSlider::SliderSingleStepSub, GraphScroll::LineUp}, {QAbstractSlider::SliderSingleStepAdd, GraphScroll::LineDown},
        {QAbstractSlider::SliderPageStepSub, GraphScroll::PageUp},   {QAbstractSlider::SliderPageStepAdd, GraphScroll::PageDown},
        {QAbstractSlider::SliderToMinimum, GraphScroll::Top},        {QAbstractSlider::SliderToMaximum, GraphScroll::Bottom},
        {QAbstractSlider::SliderMove, GraphScroll::Track},
    };
    const auto* found = std::find_if(std::begin(kActions), std::end(kActions), [action](const auto& pair) { return pair.first == action; });
    // Slider actions outside the table are ignored.
    if (found == std::end(kActions)) return;
    const GraphScroll kind = found->second;
    StructureGraph& graph = m_pView->Graph();
    const int to = graph.Scrolled(kind, m_pScrollBar->sliderPosition(), m_working.m_nRows);
    // What the bar settles on is ours, not the action's own step.
    m_pScrollBar->setSliderPosition(to);
    if (to == graph.scroll) return;
    graph.scroll = to;
    m_pView->Redraw();
}

// Only the horizontal position is tested, so a drag above or below the view still yields a row and
// can scroll the graph.
bool CScoreStructureDlg::InView(const QPoint& point) const { return point.x() >= 0 && point.x() < m_pView->width(); }

ItemCell CScoreStructureDlg::CellAt(const QPoint& point) const {
    // Callers take a negative column as no cell.
    if (!InView(point)) return {};
    return m_pView->Graph().HitTest(POINT{point.x(), point.y()}, m_working.m_nColumns);
}

// In m_nDragFlags bit 1 means the pressed item was already selected, and bit 2 that the drag has
// changed the model, so the release is not a click.
void CScoreStructureDlg::ClearDrag() {
    m_drag = {};
    m_last = {};
    m_nSelectedAtPress = 0;
    m_nDragFlags = 0;
}

bool CScoreStructureDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_pView) return CDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A double click is a second press.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) OnLButtonDown(mouse);
        if (mouse->button() == Qt::RightButton) OnRButtonDown(mouse);
        // Reported as handled, so the view's own mouse handlers do not see the press; the same
        // goes for moves and releases.
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if ((mouse->buttons() & Qt::LeftButton) != 0) OnMouseMove(mouse);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) OnLButtonUp(mouse);
        return true;
    }
    default:
        return CDialog::eventFilter(watched, event);
    }
}

void CScoreStructureDlg::OnLButtonDown(QMouseEvent* event) {
    // Done before the bounds test, so a press outside the view cannot continue an earlier drag.
    ClearDrag();
    m_bRefused = false;
    const QPoint point = event->position().toPoint();
    if (!InView(point)) return;
    const ItemCell cell = CellAt(point);
    const ItemPos pos = m_working.FindItemAtRow(cell.column, cell.row);
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    if (StructureItem* item = m_working.At(pos)) {
        m_drag = pos;
        m_last = cell;
        // Taken before the selection changes; the release needs it to know whether this was the
        // only selected item.
        m_nSelectedAtPress = m_working.CountSelected();
        m_nDragFlags = item->Selected() ? 1 : 0;
        // A selected item keeps the whole selection at the press, so that a group can be dragged.
        // Narrowing or clearing it waits for the release.
        if (!item->Selected()) {
            const ItemPos first = m_working.FirstSelected();
            // Shift extends only from a first selected item in the same column. Otherwise, and
            // also with Shift and Ctrl together, the press selects this item alone.
            if (shift && !ctrl && first.column == pos.column) {
                m_working.ClearSelection(-1);
                m_working.SelectRange(first, pos);
            } else if (ctrl && !shift) {
                m_working.ClearSelection(pos.column);
                item->flags |= kSelected;
            } else {
                SelectOnly(m_working, pos);
            }
        }
        m_pView->setCursor(Qt::SizeAllCursor);
    } else if (!ctrl) {
        m_working.ClearSelection(-1);
    }
    m_pView->Redraw();
}

void CScoreStructureDlg::OnMouseMove(QMouseEvent* event) {
    if (!m_drag.Valid()) return;
    const ItemCell cell = CellAt(event->position().toPoint());
    // Movement within one cell is ignored, so each step is tried once and not for every pixel.
    if (cell.column < 0 || cell == m_last) return;
    bool moved = false;
    const int draggedRow = m_working.At(m_drag)->row;
    if (cell.column == m_drag.column && cell.row != draggedRow) {
        // The shift is relative to the item's present row: an item on row 3 dragged over row 5
        // asks for 2. A result of 0 means nothing moved, and the press can still end as a click.
        if (m_working.MoveSelection(m_drag.column, cell.row - draggedRow) != 0) {
            moved = true;
            m_nDragFlags |= 2;
            MakeRowVisible(m_working.At(m_drag)->row);
        }
    } else if (cell.column == m_drag.column - 1) {
        // Over the column to the left, the selected items are linked to the item under the
        // pointer, for instance parts to another score part. Empty space there changes nothing.
        if (const StructureItem* parent = m_working.At(m_working.FindItemAtRow(cell.column, cell.row))) {
            // Several items may change parent at once, so the whole model is kept to undo a
            // refused link.
            const CStructureModel saved = m_working;
            const std::int16_t id = parent->id;
            for (StructureItem& item : m_working.Items(m_drag.column)) {
                if (item.Selected()) item.parent = id;
            }
            // The new links are checked against the collected model, which the drag does not
            // change, and a code of 0 accepts them.
            if (m_working.CheckVoiceSources(m_collected).code == 0) {
                m_nDragFlags |= 2;
                m_pView->Redraw();
            } else {
                Beep();
                m_working = saved;
                // Ends the drag while the button is still down: later moves find no dragged item.
                // m_bRefused tells the release to show the notice.
                ClearDrag();
                m_bRefused = true;
                return;
            }
        }
    }
    m_last = cell;
    // A successful move has already scrolled to the dragged item, so MakeRowVisible is tried only
    // without one. When nothing moved or scrolled there is nothing to update.
    if (!moved && !MakeRowVisible(cell.row)) return;
    m_working.RecountRows();
    UpdateScrollBar();
    m_pView->Redraw();
}

void CScoreStructureDlg::OnLButtonUp(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // The release counts as a click only if the press hit an item, the pointer is still over a
    // cell and the drag changed nothing.
    if (StructureItem* item = m_working.At(m_drag); item && CellAt(point).column >= 0 && (m_nDragFlags & 2) == 0) {
        const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
        const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
        const bool wasSelected = (m_nDragFlags & 1) != 0;
        if (shift) {
            // The range chosen at the press stays.
        } else if (ctrl) {
            // The press selected an unselected item; a selected one is let go.
            if (wasSelected) item->flags &= static_cast<std::uint16_t>(~kSelected);
        } else {
            // A plain click on one of 3 selected items leaves that one selected; a second click on
            // it, now the only one, clears the selection.
            const bool onlySelected = wasSelected && m_nSelectedAtPress == 1;
            SelectOnly(m_working, m_drag);
            if (onlySelected) m_working.ClearSelection(-1);
        }
        m_pView->Redraw();
    }
    m_pView->unsetCursor();
    // Shown only now, with the cursor restored, because a message box opened in mid-drag could
    // swallow the release.
    if (m_bRefused) ShowNoticeUnlessDeclined(kMixedVoices, MixedVoicesNoticeWanted());
    m_bRefused = false;
    UpdateButtons();
    // Comes last, as the click handling above still needs the pressed item and its flags.
    ClearDrag();
}

void CScoreStructureDlg::OnRButtonDown(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (!InView(point)) return;
    const ItemCell cell = CellAt(point);
    const ItemPos pos = m_working.FindItemAtRow(cell.column, cell.row);
    if (StructureItem* item = m_working.At(pos)) {
        m_working.ClearSelection(pos.column);
        item->flags |= kSelected;
        m_pView->Redraw();
        // Paints at once, so the selection is on screen before the menu starts its own event loop.
        m_pView->repaint();
        m_pItemMenu->exec(event->globalPosition().toPoint());
    } else {
        m_pView->Redraw();
    }
    // The menu has returned and any chosen command has run, so the buttons are set for the
    // resulting model.
    UpdateButtons();
}

void CScoreStructureDlg::OnCommand(int id) {
    switch (id) {
    case kAdd: {
        const ItemPos first = m_working.FirstSelected();
        // With nothing selected there is no place to insert at, so a menu opens under the button
        // and its choice comes back as one of the kInsert commands.
        if (!first.Valid()) {
            QPushButton* add = Button(kAdd);
            m_pInsertMenu->exec(add->mapToGlobal(QPoint(0, add->height())));
            return;
        }
        // The limit on parts is tested here and again for the Insert menu, as each path reaches
        // InsertAt on its own.
        if (first.column == kParts && static_cast<int>(m_working.Items(kParts).size()) >= kAddedPartsLimit) return;
        InsertAt(m_working.RowOfItem(first));
        return;
    }
    case kInsertDocument:
    case kInsertScorePart:
    case kInsertPart: {
        // The three ids follow the column order, so the difference is the column: kInsertDocument
        // gives 0 and kInsertScorePart 1.
        const int column = id - kInsertDocument;
        if (column == kParts && static_cast<int>(m_working.Items(kParts).size()) >= kAddedPartsLimit) return;
        InsertAt({column, 0});
        return;
    }
    case kRemove:
        if (RemoveSelected(m_working) > 0) Refresh();
        return;
    case kDuplicate:
        Duplicate();
        return;
    case kReset:
        m_working.CopyItemsFrom(m_collected);
        Refresh();
        // The restored items are laid out by the same command that ends the dialog's opening.
        OnCommand(kArrange);
        return;
    case kArrange:
        m_working.Arrange();
        m_working.RecountRows();
        UpdateScrollBar();
        m_pView->Redraw();
        return;
    case kJoin:
        Join();
        return;
    case kShowVoices:
        ShowVoices();
        return;
    case kProperties:
        ShowProperties();
        return;
    case IDOK:
        OnOK();
        return;
    default:
        return;
    }
}

void CScoreStructureDlg::InsertAt(ItemCell cell) {
    // A negative index means nothing was inserted, and the display is left as it is.
    if (InsertConnected(m_working, cell) < 0) return;
    if (cell.column == kDocuments) m_working.Arrange();
    Refresh();
}

void CScoreStructureDlg::Duplicate() {
    const ItemPos first = m_working.FirstSelected();
    const StructureItem* item = m_working.At(first);
    if (!item) return;
    // The copy is asked for one row below the original: from row 4 it goes to row 5. The item
    // pointer is not used after this call, which may have moved the items in memory.
    const int copy = m_working.DuplicateItem(first, {first.column, item->row + 1});
    if (copy < 0) return;
    // With the copy selected, another Duplicate starts from it and not from the original.
    SelectOnly(m_working, {first.column, copy});
    Refresh();
}

void CScoreStructureDlg::Join() {
    JoinSelected(m_working);
    Refresh();
}

void CScoreStructureDlg::ShowVoices() {
    // Voices is the last column, so lowering the column count by one hides it while its items stay
    // in the model.
    m_working.m_nColumns = m_pShowVoices->isChecked() ? kColumnCount : kColumnCount - 1;
    Refresh();
}

void CScoreStructureDlg::ShowProperties() {
    const ItemPos first = m_working.FirstSelected();
    if (!m_working.At(first)) return;
    CItemPropertiesDlg properties(this);
    properties.m_strName = m_working.At(first)->name;
    // Voices show their name read-only; items of the other columns can be renamed.
    properties.m_bNameEditable = first.column != kVoices;
    properties.m_strInfo = ItemInfo(m_working, first);
    if (properties.DoModal() != IDOK) return;
    // Looked up again by position after the modal dialog instead of holding a pointer across it. A
    // new name changes no rows, so a redraw is enough.
    if (StructureItem* item = m_working.At(first)) item->name = properties.m_strName;
    m_pView->Redraw();
}

void CScoreStructureDlg::OnOK() {
    // Sorted before the checks, so that a fault's position refers to the order the lists keep
    // afterwards.
    m_working.SortAll();
    StructureFault fault = m_working.Validate();
    // Runs only on a structure that is valid in itself, so the first fault found is the one
    // reported.
    if (fault.code == 0) fault = m_working.CheckVoiceSources(m_collected);
    if (fault.code == 0) {
        // The caller's model changes only here, after both checks; Cancel and a failed check leave
        // it as collected.
        m_collected = m_working;
        EndDialog(IDOK);
        return;
    }
    // Brings the faulty item into view before the message opens. A fault without an item scrolls
    // nothing, and the dialog stays open for correction.
    if (const StructureItem* item = m_working.At(fault.at); item && MakeRowVisible(item->row)) UpdateScrollBar();
    m_pView->Redraw();
    UpdateButtons();
    ShowMessage(Message{AfxGetAppName(), StructureFaultMessage(fault.code), MsgIcon::Exclamation, MsgButtons::Ok});
}

}  // namespace lyr
