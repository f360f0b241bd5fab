/*
 * Works out the shape, name and colour of one piano key from its number and paints it. SetKey
 * derives the fields the other methods read, so the key number must be changed through it and not
 * by writing m_key. ExtentInLane turns those fields into a rectangle whose x is in device pixels
 * and whose y is logical, which is why Draw maps only y. Draw also ties a clickable item to the
 * key, and the item holds the key's address until the destructor removes it. Black keys overlap
 * white ones, so a caller has to draw the white keys first.
 */
#include "midi/sequencer/items/KeyBoardKey.h"

#include <array>
#include <cstdio>

#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/items/CoordMap.h"
#include "midi/sequencer/items/KeyItem.h"
#include "midi/sequencer/items/MidItemList.h"
#include "midi/sequencer/items/MidiView.h"
#include "platform/gfx/GdiGeometry.h"

namespace lyr {

namespace {

constexpr std::array<const char*, 12> kPitchNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                     "F#", "G",  "G#", "A",  "A#", "B"};
constexpr int kNameCapacity = 64;
constexpr COLORREF kNameOnBlack = 0xFAFAFA;
constexpr COLORREF kNameOnWhite = 0x0A0A0A;
// The name's baseline above the key's row, logical units.
constexpr std::int32_t kNameBaseline = 42;

// The name as it fits in `width` pixels: whole, or cut on the right with
// "..." after what is left of it.
std::string FittedName(DeviceContext& out, const std::string& name, int width) {
    // If the name can't be measured it is returned whole.
    SIZE size{};
    if (!out.GetTextExtent(name, &size) || size.cx <= width) return name;
    std::string kept = name;
    // The last cut tried is "..." alone, once every letter is gone; if even that is too wide the
    // result is empty and Draw writes no name. Spaces before the dots are dropped, so "Low Tom"
    // can become "Low..." but not "Low ...".
    while (!kept.empty()) {
        kept.pop_back();
        while (!kept.empty() && kept.back() == ' ') kept.pop_back();
        const std::string cut = kept + "...";
        if (out.GetTextExtent(cut, &size) && size.cx <= width) return cut;
    }
    return {};
}

}  // namespace

// pitchClass may be a whole key number, as 61 gives 1 and so "C#", but it must not be negative:
// the remainder would keep the sign and index outside the table.
const char* PitchClassName(int pitchClass) { return kPitchNames[static_cast<std::size_t>(pitchClass % 12)]; }

CKeyBoardKey::CKeyBoardKey(int key) { SetKey(key); }

CKeyBoardKey::CKeyBoardKey(const CKeyBoardKey& other)
    : CMidiItemOwner(other),
      m_key(other.m_key),
      m_rowY(other.m_rowY),
      m_black(other.m_black),
      m_pitchClass(other.m_pitchClass),
      m_octave(other.m_octave) {}

CKeyBoardKey::~CKeyBoardKey() { RemoveObjectItems(*this); }

CMidiObject* CKeyBoardKey::NewCopy() const { return new CKeyBoardKey(*this); }

bool CKeyBoardKey::SetKey(int key) {
    // Only the low seven bits count, so 128 wraps to 0 and the key stays within 0 to 127. Key 61
    // then gets row y 128, pitch class 1 and octave 5.
    m_key = static_cast<std::uint8_t>(key & 0x7F);
    m_rowY = (m_key - 60) * kKeyRowHeight;
    m_pitchClass = m_key % 12;
    m_octave = static_cast<std::uint8_t>(m_key / 12);
    switch (m_pitchClass) {
        case 1:
        case 3:
        case 6:
        case 8:
        case 10: m_black = 1; break;
        default: m_black = 0; break;
    }
    return m_black != 0;
}

// White keys are taller than a row and meet without gaps: with C at y 0, C covers 0 to 192, D 192
// to 448, E 448 to 640, and F starts at 640. A black key is one row high and centred on the border
// between its neighbours, C# from 128 to 256 around 192. Changing one offset opens a gap or an
// overlap.
RECT CKeyBoardKey::ExtentInLane(std::int32_t left, std::int32_t right) const {
    if (m_black) return RECT{left, m_rowY + 128, left + (right - left) * 3 / 4, m_rowY};
    switch (m_pitchClass) {
        case 0:
        case 5: return RECT{left, m_rowY + 192, right, m_rowY};
        case 4:
        case 11: return RECT{left, m_rowY + 128, right, m_rowY - 64};
        default: return RECT{left, m_rowY + 192, right, m_rowY - 64};  // 2, 7 and 9
    }
}

RECT CKeyBoardKey::GetExtentRect(const MidiView* view) const {
    const std::int32_t left = view ? view->KeyboardLeft() : 0;
    return ExtentInLane(left, left + (view ? view->KeybWidth : 0));
}

bool CKeyBoardKey::RowNamesKey(int row) const {
    // The range excludes its end: a first key of 35 with 47 names covers keys 35 to 81.
    const MidiNamingSystem system = MidiCalls().GetNamingSystem(row);
    return system.drumNameCount > 0 && system.drumFirstKey <= m_key &&
           m_key < system.drumFirstKey + system.drumNameCount;
}

std::string CKeyBoardKey::GetNameText(int row) const {
    std::string text;
    // The custom row is asked for its text even when its range leaves the key out.
    if (row == kCustomNamingRow || RowNamesKey(row)) {
        MidiCalls().GetDrumNameText(text, kNameCapacity, row, m_key);
        return text;
    }
    char buffer[16];
    if (!MidiCalls().GetNamingSystem(row).blankUnnamed)
        std::snprintf(buffer, sizeof buffer, "%3u", static_cast<unsigned>(m_key));
    else
        std::snprintf(buffer, sizeof buffer, "%s-%d", PitchClassName(m_pitchClass), m_octave);
    return buffer;
}

void CKeyBoardKey::Draw(MidiView& view, CCoordMap& dc, CMidItemList* items, const FontDesc& font,
                        const RECT& clip, std::int32_t laneLeft, std::int32_t laneRight, int row) {
    DeviceContext* out = dc.DC() ? dc.DC()->OutputDC() : nullptr;
    if (!out) return;
    const RECT extent = ExtentInLane(laneLeft, laneRight);
    const RECT device = NormalizedRect(RECT{extent.left, dc.MapY(extent.top), extent.right, dc.MapY(extent.bottom)});
    const PenDesc pen = out->SelectPen(PenDesc{gdi::PS_SOLID, 0, 0});
    const BrushDesc brush = out->SelectBrush(BrushDesc{gdi::BS_SOLID, m_black ? 0x000000u : 0xFFFFFFu});
    FontDesc previousFont;
    // Selected before the name is fitted, since FittedName measures with the DC's current font.
    const bool fontSelected = out->SelectFont(font, &previousFont);
    if (!IsEmptyRect(IntersectRects(device, NormalizedRect(clip)))) {
        out->Rectangle(device.left, device.top, device.right, device.bottom);
        if (items) {
            // Looking the item up first keeps one item per key and view over repeated paints. A
            // new one is linked to the key and added to the list; an old one only gets its
            // rectangle and flags refreshed, so that hits follow the pixels just drawn.
            CMidItem* item = FindViewItem(*this, &view);
            if (!item) {
                item = new CKeyItem(&view);
                item->Set(reinterpret_cast<std::uintptr_t>(this), this, nullptr);
                ChainItem(*this, item);
                items->Add(item, false);
            }
            item->m_rect = device;
            item->SetFlags(m_black ? kKeyItemFlagsBlack : kKeyItemFlagsWhite);
        }
    }
    if (m_pitchClass == 0 || RowNamesKey(row)) {
        // A name wider than the key loses its end, not its beginning: it is
        // drawn against the key's right edge.
        const std::string name = FittedName(*out, GetNameText(row), device.right - device.left - 4);
        if (!name.empty()) {
            const int mode = out->SetBkMode(gdi::TRANSPARENT);
            const COLORREF colour = out->SetTextColor(m_black ? kNameOnBlack : kNameOnWhite);
            const unsigned align = out->SetTextAlign(gdi::TA_RIGHT | gdi::TA_BASELINE);
            // The 2 pixels here are half of the 4 held back when the name was fitted; the other
            // half stays free at the left edge.
            out->TextOut(device.right - 2, dc.MapY(m_rowY + kNameBaseline), name);
            out->SetTextAlign(align);
            out->SetTextColor(colour);
            out->SetBkMode(mode);
        }
    }
    if (fontSelected) out->SelectFont(previousFont, nullptr);
    out->SelectBrush(brush);
    out->SelectPen(pen);
}

void CKeyBoardKey::DrawRowLine(CCoordMap& dc, const RECT& clip, std::int32_t left, std::int32_t right) const {
    DeviceContext* out = dc.DC() ? dc.DC()->OutputDC() : nullptr;
    if (!out) return;
    // The line itself has no height and would count as empty in the tests below, so a band one row
    // high around it is tested instead.
    const RECT band{left, m_rowY + 64, right, m_rowY - 64};
    if (!dc.RectVisibleLP(band)) return;
    RECT device{};
    dc.LPtoDPRect(band, &device);
    if (IsEmptyRect(IntersectRects(NormalizedRect(device), NormalizedRect(clip)))) return;
    const PenDesc pen = out->SelectPen(PenDesc{gdi::PS_SOLID, 0, 0});
    dc.MoveToLP(left, m_rowY);
    dc.LineToLP(right, m_rowY);
    out->SelectPen(pen);
}

}  // namespace lyr
