// The piano roll's corner: the channel picker of the view's track, whose
// choice becomes the view's channel slot.

#include "midi/views/controls/ChanComboBox.h"
#include "midi/views/roll/MidView.h"

namespace lyr {

CChanComboBox* CMidView::ChannelCombo() const { return m_channelCombo.data(); }

void CMidView::MakeChannelCombo() {
    if (m_channelCombo || m_allTracks) return;
    auto* combo = new CChanComboBox;
    if (!combo->CreateInBar(this, this, KeybWidth, AxesWidth)) {
        delete combo;
        return;
    }
    // A click opens it; the roll keeps the keys.
    combo->setFocusPolicy(Qt::ClickFocus);
    QObject::connect(combo, &QComboBox::activated, viewport(), [this](int row) { OnChannelPicked(row); });
    m_channelCombo = combo;
    RefillChannelCombo();
}

void CMidView::PlaceChannelCombo() {
    if (m_channelCombo) m_channelCombo->Resize(KeybWidth, AxesWidth);
}

void CMidView::RefillChannelCombo() {
    if (!m_channelCombo) return;
    m_channelCombo->track = m_track == kNoTrack ? 0 : m_track;
    m_channelCombo->Fill(1);
    SyncChannelCombo();
}

void CMidView::SyncChannelCombo() {
    if (m_channelCombo) m_channelCombo->SelectRow(GetChannelSlot());
}

}  // namespace lyr
