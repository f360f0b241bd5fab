#pragma once
// The state every device context keeps the same way: selected objects,
// attributes, the viewport origin, the current position and the clipping
// area, with the stack of SaveDC. Device contexts derive from it and add the
// drawing; they learn of state changes through the hooks below.

#include <vector>

#include "platform/gfx/ClipRegion.h"
#include "platform/gfx/DeviceContext.h"

namespace lyr {

struct DCState {
    PenDesc pen{};
    BrushDesc brush{};
    FontDesc font{};
    COLORREF textColour = 0x000000;
    COLORREF bkColour = 0xFFFFFF;
    int bkMode = gdi::OPAQUE;
    unsigned align = gdi::TA_LEFT | gdi::TA_TOP;
    int rop = gdi::R2_COPYPEN;
    POINT origin{};
    POINT position{};
    ClipRegion clip;  // device pixels
};

class StatefulDC : public DeviceContext {
public:
    PenDesc SelectPen(const PenDesc& pen) override;
    BrushDesc SelectBrush(const BrushDesc& brush) override;
    bool SelectFont(const FontDesc& font, FontDesc* previous) override;
    PenDesc GetPen() const override { return m_state.pen; }
    BrushDesc GetBrush() const override { return m_state.brush; }
    FontDesc GetFont() const override { return m_state.font; }

    COLORREF SetTextColor(COLORREF colour) override;
    COLORREF GetTextColor() const override { return m_state.textColour; }
    COLORREF SetBkColor(COLORREF colour) override;
    COLORREF GetBkColor() const override { return m_state.bkColour; }
    int SetBkMode(int mode) override;
    int GetBkMode() const override { return m_state.bkMode; }
    unsigned SetTextAlign(unsigned align) override;
    unsigned GetTextAlign() const override { return m_state.align; }
    int SetROP2(int mix) override;
    int GetROP2() const override { return m_state.rop; }

    POINT SetViewportOrg(int x, int y) override;
    POINT GetViewportOrg() const override { return m_state.origin; }

    int SaveDC() override;
    bool RestoreDC(int saved) override;

    int GetClipBox(RECT* out) const override;
    int IntersectClipRect(const RECT& rect) override;
    int ExcludeClipRect(const RECT& rect) override;

    POINT MoveTo(int x, int y) override;

protected:
    explicit StatefulDC(const RECT& device);

    const DCState& State() const { return m_state; }
    // The drawable area, device pixels.
    RECT Device() const { return m_device; }
    // A new device area (a memory DC's bitmap): the clip starts over.
    void ResetDevice(const RECT& device);
    void SetPosition(POINT position) { m_state.position = position; }
    // Logical to device.
    RECT ToDevice(const RECT& logical) const;
    POINT ToDevice(POINT logical) const;

    // Called after the font or the clipping area changed (also by RestoreDC).
    virtual void FontChanged() {}
    virtual void ClipChanged() {}

private:
    RECT m_device;
    DCState m_state;
    std::vector<DCState> m_saved;
};

}  // namespace lyr
