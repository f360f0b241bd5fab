#include "midi/sequencer/items/KeyItem.h"

#include <memory>

#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/CoordMap.h"
#include "midi/sequencer/items/KeyBoardKey.h"
#include "midi/sequencer/items/MidiView.h"

namespace lyr {

namespace {

// The key last sounded by a press or a drag over the keyboard (-1: none).
int g_lastKey = -1;
// A key item is being resized: moves over other keys sound nothing.
bool g_keyResizing = false;

}  // namespace

int KeyRouteSlot(int channelSlot) { return channelSlot >= 1 && channelSlot <= 16 ? channelSlot : 1; }

CKeyItem::~CKeyItem() {
    if ((m_flags & (kItemArmed | kItemDragging)) && m_dragMode != kHitBody) g_keyResizing = false;
}

CKeyBoardKey* CKeyItem::Key() const { return static_cast<CKeyBoardKey*>(GetObject()); }

void CKeyItem::Sound(MidiView& view) {
    CKeyBoardKey* key = Key();
    CMidiPlayer* player = view.NotePlayer();
    CMidiTrack* track = MidiCalls().GetTrack(view.m_track);
    if (!key || !player || !track || view.m_track == MidiView::kNoTrack) return;
    if (g_lastKey == key->m_key) return;  // still sounding: not restarted
    const std::uint16_t route = track->m_awRoutes[static_cast<std::size_t>(KeyRouteSlot(view.m_channelSlot) - 1)];
    player->StartNotePreview(static_cast<std::uint8_t>(route & 0x0F), key->m_key, kKeyPreviewVelocity,
                             static_cast<std::uint8_t>(route >> 4), true);
    g_lastKey = key->m_key;
}

int CKeyItem::OnLButtonDown(MidiView& view, unsigned keys, int x, int y, int hit) {
    const int answer = CMidItem::OnLButtonDown(view, keys, x, y, hit);
    if (answer != kItemHandled) return answer;
    Sound(view);
    if (m_dragMode == kHitBody && !(m_flags & kItemCornerPending)) {
        // A press on the key only sounds it: no drag, so that moving on plays the keys passed.
        m_flags &= static_cast<std::uint16_t>(~kItemArmed);
        m_dragMode = 0;
        view.ReleaseCapture();
    } else {
        g_keyResizing = true;
    }
    return answer;
}

int CKeyItem::OnMouseMove(MidiView& view, unsigned keys, int x, int y, int hit) {
    if ((keys & kKeyLButton) && !(m_flags & (kItemArmed | kItemDragging))) {
        // Dragging over the keyboard sounds each key passed; it arms no resize.
        if (g_keyResizing || HitTest(x, y) == kHitNone) return kItemNotHandled;
        Sound(view);
        return kItemHandled;
    }
    return CMidItem::OnMouseMove(view, keys, x, y, hit);
}

int CKeyItem::OnLButtonUp(MidiView& view, unsigned keys, int x, int y, int hit) {
    const std::uint16_t flagsBefore = m_flags;
    const int answer = CMidItem::OnLButtonUp(view, keys, x, y, hit);
    if (g_lastKey >= 0) {
        if (CMidiPlayer* player = view.NotePlayer()) player->StopNotePreview(0, 0);
        g_lastKey = -1;
    }
    if (flagsBefore & (kItemArmed | kItemDragging)) g_keyResizing = false;
    return ApplyResize(answer, flagsBefore, view);
}

int CKeyItem::ApplyResize(int answer, std::uint16_t flagsBefore, MidiView& view) {
    if (view.m_drawingSuspended) return 0;
    if (!(flagsBefore & kItemDragging) || answer != kItemHandled) return answer;
    const std::int64_t width = m_rect.right - m_rect.left, height = m_rect.bottom - m_rect.top;
    const std::int64_t newWidth = m_outline.right - m_outline.left, newHeight = m_outline.bottom - m_outline.top;
    const bool widthChanged = newWidth != width && width > 0;
    const bool heightChanged = newHeight != height && height > 0 && newHeight > 0;
    if (widthChanged) {
        const auto lane = static_cast<std::int32_t>(view.KeybWidth * newWidth / width);
        view.SetChainViewXOrg(lane);
        view.SetKeybWidth(lane);
    }
    if (heightChanged) {
        // The device y that stays put: the top of a key resized at its bottom
        // edge, the bottom of one resized at its top.
        const std::int32_t fixed =
            static_cast<std::int32_t>(m_rect.top + height * (m_rect.top - m_outline.top) / (newHeight - height));
        view.ScaleRows(fixed, height, newHeight, kKeyRowHeight);
    }
    if (!widthChanged && !heightChanged) return kItemHandled;
    if (widthChanged) {
        view.UpdateHScroll(0, 1);
        if (view.ViewOption() != 0) view.SendXMapping(3);
        view.PlaceCornerPanel();
    }
    view.Invalidate(nullptr, true);
    view.UpdateWindow();
    return kItemHandled;
}

}  // namespace lyr
