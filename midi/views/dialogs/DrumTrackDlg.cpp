/*
 * Edits a plan of drum segments, each a pattern name with a first and last measure, on the
 * dialog's own copy. The plan is the master: a button or field changes m_plan, ShowPlan then
 * rebuilds the list from it, and UpdateControls sets the fields and buttons for the current
 * segment. Measures count from 0 in the plan and from 1 on screen, so each crossing adds or
 * subtracts 1. m_bReady is false while the list is being rebuilt, which keeps the list's own
 * signals from changing the plan. RunDrumTrackDialog copies the result back on OK.
 */
#include "midi/views/dialogs/DrumTrackDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

#include "midi/playback/drums/DrumData.h"
#include "midi/playback/drums/DrumStyleFolders.h"
#include "midi/views/dialogs/SpinBar.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

namespace {

// The highest measure the fields accept, counted from 1 as shown.
constexpr int kLastMeasure = 999;

// Rows compare by their text upper-cased in the name columns, by number in
// the others.
class StyleRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Used by sortItems. As text, 10 would sort before 9, so the beats and measures columns are
    // compared as numbers. A row outside a tree has no sort column and is compared by column 0.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column <= 1) return text(column).toUpper().toLatin1() < other.text(column).toUpper().toLatin1();
        return text(column).toInt() < other.text(column).toInt();
    }
};

int Value(const QLineEdit* edit, int fallback) {
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// One step of a spin between its bounds: the up arrow (+1) counts toward
// `upper`, which may be the smaller of the two.
int StepWithin(int value, int direction, const CDrumTrackDlg::SpinBounds& bounds) {
    // With lower 3 and upper 12 an up step takes 7 to 8; with lower 12 and upper 3 it takes 7 to
    // 6. std::clamp needs its limits in ascending order, hence the min and max, and a step beyond
    // either end stays at that end.
    const int toward = bounds.upper >= bounds.lower ? direction : -direction;
    return std::clamp(value + toward, std::min(bounds.lower, bounds.upper), std::max(bounds.lower, bounds.upper));
}

}  // namespace

CDrumTrackDlg::CDrumTrackDlg(const DrumSegmentList& plan, QWidget* parent)
    : CDialog(parent),
      m_plan(plan),
      m_styles(new QTreeWidget(this)),
      m_from(new QLineEdit(this)),
      m_fromSpin(new CSpinBar(this)),
      m_insert(new QPushButton(QStringLiteral("Insert"), this)),
      m_planList(new QListWidget(this)),
      m_delete(new QPushButton(QStringLiteral("X"), this)),
      m_begin(new QLineEdit(this)),
      m_beginSpin(new CSpinBar(this)),
      m_end(new QLineEdit(this)),
      m_endSpin(new CSpinBar(this)),
      m_deleteAll(new QPushButton(QStringLiteral("Delete all"), this)),
      m_insertSilents(new QPushButton(QStringLiteral("Insert Silents"), this)),
      m_swapPrevious(new QPushButton(QStringLiteral("Swap with prev."), this)),
      m_swapNext(new QPushButton(QStringLiteral("Swap with next"), this)) {
    setWindowTitle(QStringLiteral("Automatic Drum Track"));
    SetDlgItemID(m_styles, 1173);
    SetDlgItemID(m_from, 2022);
    SetDlgItemID(m_fromSpin, 2026);
    SetDlgItemID(m_insert, 2012);
    SetDlgItemID(m_planList, 2019);
    SetDlgItemID(m_delete, 3);
    SetDlgItemID(m_begin, 2027);
    SetDlgItemID(m_beginSpin, 2029);
    SetDlgItemID(m_end, 2028);
    SetDlgItemID(m_endSpin, 2030);
    SetDlgItemID(m_deleteAll, 1174);
    SetDlgItemID(m_insertSilents, 2015);
    SetDlgItemID(m_swapPrevious, 2016);
    SetDlgItemID(m_swapNext, 2017);
    // Keeps these buttons from becoming the dialog's default button, the one Enter presses, when
    // they have the focus.
    for (QPushButton* button : {m_insert, m_delete, m_deleteAll, m_insertSilents, m_swapPrevious, m_swapNext})
        button->setAutoDefault(false);

    m_styles->setHeaderLabels({QStringLiteral("Drum pattern"), QStringLiteral("Style"), QStringLiteral("Beats"),
                               QStringLiteral("Measures")});
    m_styles->setRootIsDecorated(false);
    m_styles->setColumnWidth(0, 130);
    m_styles->setColumnWidth(1, 100);
    m_styles->setColumnWidth(2, 50);
    m_styles->setColumnWidth(3, 58);
    m_styles->header()->setSectionsClickable(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_styles, 0, 0, 1, 6);
    grid->addWidget(new QLabel(QStringLiteral("from measure no."), this), 1, 0);
    grid->addWidget(m_from, 1, 1);
    grid->addWidget(m_fromSpin, 1, 2);
    grid->addWidget(m_insert, 1, 3);
    grid->addWidget(m_insertSilents, 1, 4);
    grid->addWidget(m_planList, 2, 0, 4, 4);
    grid->addWidget(m_delete, 2, 4);
    grid->addWidget(m_deleteAll, 2, 5);
    grid->addWidget(m_swapPrevious, 3, 4);
    grid->addWidget(m_swapNext, 3, 5);
    grid->addWidget(new QLabel(QStringLiteral("Begin:"), this), 4, 4);
    auto* begin = new QHBoxLayout;
    begin->addWidget(m_begin);
    begin->addWidget(m_beginSpin);
    grid->addLayout(begin, 4, 5);
    grid->addWidget(new QLabel(QStringLiteral("End:"), this), 5, 4);
    auto* end = new QHBoxLayout;
    end->addWidget(m_end);
    end->addWidget(m_endSpin);
    grid->addLayout(end, 5, 5);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, 6, 0, 1, 6);

    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    // Sorting runs on a header click instead of through setSortingEnabled, so each click sorts
    // ascending.
    QObject::connect(m_styles->header(), &QHeaderView::sectionClicked, this, [this](int column) { SortStyles(column); });
    QObject::connect(m_insert, &QPushButton::clicked, this, [this] { InsertFrom(false); });
    QObject::connect(m_insertSilents, &QPushButton::clicked, this, [this] { InsertFrom(true); });
    // Here and in the handlers below, the plan changes first and the list is then redrawn from it;
    // the list's rows are not edited directly.
    QObject::connect(m_delete, &QPushButton::clicked, this, [this] {
        m_plan.DeleteCurrent();
        ShowPlan();
    });
    QObject::connect(m_deleteAll, &QPushButton::clicked, this, [this] {
        m_plan.DeleteAll();
        ShowPlan();
    });
    QObject::connect(m_swapPrevious, &QPushButton::clicked, this, [this] {
        m_plan.SwapWithPrevious();
        ShowPlan();
    });
    QObject::connect(m_swapNext, &QPushButton::clicked, this, [this] {
        m_plan.SwapWithNext();
        ShowPlan();
    });
    // Clearing and refilling the list also moves its current row. Without the test, ShowPlan would
    // overwrite the plan's selection with those passing rows.
    QObject::connect(m_planList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_bReady) return;
        m_plan.Select(row);
        UpdateControls();
    });
    QObject::connect(m_begin, &QLineEdit::editingFinished, this, [this] { BeginChanged(); });
    QObject::connect(m_end, &QLineEdit::editingFinished, this, [this] { EndChanged(); });
    // Stays within 1 to 999: an up step at 999 gives 1000, which is clamped back.
    m_fromSpin->SetOnStep([this](int direction) {
        m_nFrom = std::clamp(FromValue() + direction, 1, kLastMeasure);
        m_from->setText(QString::number(m_nFrom));
    });
    // setText doesn't emit editingFinished, so the change has to be passed to BeginChanged by
    // hand. The same holds for the end spin.
    m_beginSpin->SetOnStep([this](int direction) {
        m_begin->setText(QString::number(StepWithin(Value(m_begin, 1), direction, m_beginBounds)));
        BeginChanged();
    });
    m_endSpin->SetOnStep([this](int direction) {
        m_end->setText(QString::number(StepWithin(Value(m_end, 1), direction, m_endBounds)));
        EndChanged();
    });
}

bool CDrumTrackDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const DrumStyleRow& style : ListDrumStyles()) {
        // Constructed with the tree as parent, the row is appended to it and owned by it.
        auto* row = new StyleRow(m_styles);
        row->setText(0, QString::fromStdString(style.name));
        row->setText(1, QString::fromStdString(style.styleName));
        row->setText(2, QString::number(style.beats));
        row->setText(3, QString::number(style.measures));
    }
    SortStyles(0);
    m_from->setText(QString::number(m_nFrom));
    m_plan.Normalize(true);
    ShowPlan();
    // Set last: from here on, selecting a row and editing a field reach the plan.
    m_bReady = true;
    return true;
}

// When no row has that name the selection stays as it was.
bool CDrumTrackDlg::SelectStyle(const QString& name) {
    const QList<QTreeWidgetItem*> found = m_styles->findItems(name, Qt::MatchExactly, 0);
    if (found.isEmpty()) return false;
    m_styles->setCurrentItem(found.front());
    return true;
}

// sortItems also makes `column` the tree's sort column, which is what StyleRow's comparison reads.
void CDrumTrackDlg::SortStyles(int column) { m_styles->sortItems(column, Qt::AscendingOrder); }

// Text that is no number falls back to the last accepted start measure, and the result is held to
// 1 to 999.
int CDrumTrackDlg::FromValue() { return std::clamp(Value(m_from, m_nFrom), 1, kLastMeasure); }

// Measure 5 on screen goes to the plan as 4, and silence goes as a segment without a name. With no
// pattern chosen nothing is inserted, though the field has by then been rewritten with the
// accepted number.
void CDrumTrackDlg::InsertFrom(bool silence) {
    m_nFrom = FromValue();
    m_from->setText(QString::number(m_nFrom));
    if (silence) {
        m_plan.InsertFrom(std::string(), m_nFrom - 1);
    } else {
        const QTreeWidgetItem* row = m_styles->currentItem();
        if (!row) return;
        m_plan.InsertFrom(row->text(0).toStdString(), m_nFrom - 1);
    }
    ShowPlan();
}

void CDrumTrackDlg::ShowPlan() {
    // The former state is restored at the end, not simply set to true, because OnInitDialog calls
    // this before the dialog is ready and must find it unchanged.
    const bool ready = m_bReady;
    m_bReady = false;
    m_planList->clear();
    for (const DrumSegment& segment : m_plan.Entries()) {
        // Serves just to format the list line; the pattern itself isn't loaded here.
        CDrumData line;
        line.SetName(segment.name);
        line.firstMeasure = segment.first;
        line.lastMeasure = segment.last;
        m_planList->addItem(QString::fromStdString(line.FormatSegmentLine()));
    }
    // Clearing the list lost its current row, so it is set again from the plan; with no current
    // segment none is chosen.
    if (m_plan.CurrentIndex() >= 0) m_planList->setCurrentRow(m_plan.CurrentIndex());
    m_bReady = ready;
    UpdateControls();
}

// Without a current segment, or on a silent one, both fields are hidden and their spins disabled.
// An open-ended segment shows its beginning but no end, since kOpenEnd is a marker and not a
// measure to display.
void CDrumTrackDlg::UpdateControls() {
    const DrumSegment* segment = m_plan.Current();
    const bool styled = segment && !segment->IsSilent();
    const bool open = segment && segment->last == DrumSegmentList::kOpenEnd;
    m_begin->setVisible(styled);
    m_beginSpin->setEnabled(styled);
    m_end->setVisible(styled && !open);
    m_endSpin->setEnabled(styled && !open);
    if (styled) {
        // The segment moves between the styles around it: not before the
        // previous style's start, nor past where the next style must end.
        const int nextEnd = m_plan.NextStyleEnd() + 1;
        // Both pairs are in screen numbers: a previous style starting at 3 in the plan gives the
        // limit 4. Their order doesn't matter for the clamping, but it decides which way the up
        // arrow counts in StepWithin.
        m_beginBounds = {nextEnd, m_plan.PreviousStyleStart() + 1};
        m_endBounds = {nextEnd, segment->first + 1};
        m_begin->setText(QString::number(segment->first + 1));
        if (!open) m_end->setText(QString::number(segment->last + 1));
    }
    m_swapPrevious->setEnabled(segment && !m_plan.IsFirst());
    m_swapNext->setEnabled(segment && !m_plan.IsLastOrNone());
}

// Runs on each editingFinished, so also when the field is left unaltered; the comparison then
// spares the plan and the list. The spin's bounds aren't applied to typed numbers, which are held
// to 1 to 999 here and handed to SetCurrentFirst: 5 typed becomes 4.
void CDrumTrackDlg::BeginChanged() {
    const DrumSegment* segment = m_plan.Current();
    if (!m_bReady || !segment || segment->IsSilent()) return;
    const int value = std::clamp(Value(m_begin, segment->first + 1), 1, kLastMeasure);
    if (value - 1 == segment->first) return;
    m_plan.SetCurrentFirst(value - 1);
    ShowPlan();
}

void CDrumTrackDlg::EndChanged() {
    const DrumSegment* segment = m_plan.Current();
    if (!m_bReady || !segment || segment->IsSilent() || segment->last == DrumSegmentList::kOpenEnd) return;
    // The end can't come before the segment's own beginning: with first = 4, a typed 3 is raised
    // to 5 and stored as last = 4, a segment one measure long.
    const int value = std::clamp(Value(m_end, segment->last + 1), segment->first + 1, kLastMeasure);
    if (value - 1 == segment->last) return;
    m_plan.SetCurrentLast(value - 1);
    ShowPlan();
}

// The dialog works on a copy, so a cancel leaves the caller's plan as it was, whatever was
// inserted or deleted meanwhile.
bool RunDrumTrackDialog(DrumSegmentList& plan, QWidget* parent) {
    CDrumTrackDlg dialog(plan, parent);
    if (dialog.DoModal() != IDOK) return false;
    plan = dialog.m_plan;
    return true;
}

}  // namespace lyr
