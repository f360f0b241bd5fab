#include "midi/views/controls/ChanComboBox.h"

#include <QAbstractItemView>
#include <QPainter>

#include <algorithm>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/MidiView.h"
#include "midi/views/controls/ChannelEntry.h"
#include "platform/gfx/qt/QtWidgetDC.h"
#include "platform/ui/VirtualKeys.h"

namespace lyr {
namespace {

constexpr int kChannelCount = 16;

// The entries of the drop-down list, drawn as the face is.
class ChannelEntryDelegate : public QStyledItemDelegate {
public:
    explicit ChannelEntryDelegate(CChanComboBox& combo) : QStyledItemDelegate(&combo), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        auto* widget = const_cast<QWidget*>(option.widget);
        if (!widget) return;
        QtWidgetDC dc(widget, *painter, option.rect);
        const QRect r = option.rect;
        ChannelEntryLook look;
        look.channel = m_combo.EntryNumber(index.row());
        look.inverted = (option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) != 0;
        const CMidiTrack* track = m_combo.ListedTrack();
        look.colour = track && look.channel > 0 ? track->GetColor(look.channel - 1) : 0;
        FontDesc own{m_combo.font().family().toStdString()};
        own.height = QFontMetrics(m_combo.font()).height();
        look.font = m_combo.UsesWindowFont() ? &own : nullptr;
        DrawChannelEntry(dc, RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, look);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), m_combo.ItemHeight());
    }

private:
    CChanComboBox& m_combo;
};

}  // namespace

CChanComboBox::CChanComboBox() { setItemDelegate(new ChannelEntryDelegate(*this)); }

bool CChanComboBox::Create(const RECT& rect, CWnd* parent, CMidiEvent* event, int field, MidiView* owner,
                           int track) {
    if (!CMidFieldComboBox::Create(rect, parent, event, field, owner, track)) return false;
    SetDlgCtrlID(kEditorId);
    setMaxVisibleItems(18);
    m_itemHeight = std::max(1, static_cast<int>(rect.bottom - rect.top) - 5);
    m_editsEvent = event != nullptr;
    Fill(1);
    SelectRow(1);
    m_ready = true;
    return true;
}

bool CChanComboBox::CreateInBar(CWnd* parent, MidiView* owner, int width, int itemHeight) {
    const int track = owner ? owner->m_track : 0;
    if (!CMidFieldComboBox::Create(RECT{0, 0, width, itemHeight}, parent, nullptr, 1, owner, track)) return false;
    SetDlgCtrlID(kBarId);
    setMaxVisibleItems(18);
    m_itemHeight = std::max(1, itemHeight - 5);
    Fill(1);
    SelectRow(0);
    m_ready = true;
    return true;
}

void CChanComboBox::Resize(int width, int h) {
    m_itemHeight = std::max(3, h - 5);
    setGeometry(0, 0, width, h);
}

const CMidiTrack* CChanComboBox::ListedTrack() {
    const CMidDoc* document = m_document ? m_document : CMidDoc::GetCurrent();
    if (!document) return nullptr;
    const CMidiSong& song = document->m_Song;
    const int last = song.GetLastTrack();
    if (last == MidiView::kNoTrack) return nullptr;
    track = std::clamp(track, 0, last);
    return song.GetTrack(track);
}

void CChanComboBox::Fill(int first) {
    ListedTrack();
    setUpdatesEnabled(false);
    clear();
    for (int number = first; number <= kChannelCount; ++number) addItem(QString(), number);
    setUpdatesEnabled(true);
}

int CChanComboBox::EntryNumber(int row) const {
    return row >= 0 && row < count() ? itemData(row).toInt() : 0;
}

void CChanComboBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QtWidgetDC dc(this, painter, rect());
    ChannelEntryLook look;
    look.channel = EntryNumber(currentIndex());
    const CMidiTrack* listed = ListedTrack();
    look.colour = listed && look.channel > 0 ? listed->GetColor(look.channel - 1) : 0;
    FontDesc own{font().family().toStdString()};
    own.height = QFontMetrics(font()).height();
    look.font = UsesWindowFont() ? &own : nullptr;
    DrawChannelEntry(dc, RECT{0, 0, width(), height()}, look);
}

bool CChanComboBox::StepRecording() const {
    if (!m_document || !ColumnEditor::view) return false;
    const MidiRecording& recorder = m_document->Transport().Recorder();
    return recorder.IsRecording() && !recorder.IsPaused() && recorder.IsStepMode();
}

bool CChanComboBox::PreTranslateMessage(const KeyMsg& msg) {
    const bool keyMessage = msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR;
    const bool stepKey = (msg.nChar >= VK_NUMPAD0 && msg.nChar <= VK_DIVIDE) || msg.nChar == VK_LEFT ||
                         msg.nChar == VK_RIGHT || msg.nChar == VK_DELETE;
    if (keyMessage && stepKey && StepRecording()) {
        if (auto* owner = dynamic_cast<CWnd*>(ColumnEditor::view)) owner->SendMessage(msg.message, msg.nChar, 0);
        return true;
    }
    return CMidFieldComboBox::PreTranslateMessage(msg);
}

}  // namespace lyr
