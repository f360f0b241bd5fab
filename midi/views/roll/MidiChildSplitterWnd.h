#pragma once
// The window of a piano roll: the piano roll above and, below it, a view
// that follows its scrolling and zoom (by default an empty piano roll; the
// graphical controllers later), in a static splitter of two rows. The panes
// keep the height ratio the user gave them as the window is sized,
// minimised and restored.

#include <functional>

#include "midi/views/roll/MidiChildWnd.h"
#include "platform/ui/SplitterWnd.h"

namespace lyr {

class CView;

class CMidiSplitter : public CSplitterWnd {
public:
    // Called when the user moved the bar.
    std::function<void()> m_onRowsResized;

protected:
    void OnRowsResized() override {
        if (m_onRowsResized) m_onRowsResized();
    }
};

// The lower pane of the piano-roll windows: the view made for it, and the
// link that lets it follow the piano roll above.
struct MidiLowerPane {
    ViewFactory make;
    std::function<void(CView& upper, CView& lower)> link;
};
// The one the windows use (settable by the layers that bring their own).
MidiLowerPane& MidiLowerPaneFactory();

class CMidiChildSplitterWnd : public CMidiChildWnd {
public:
    CMidiChildSplitterWnd();

    // The piano roll of the context's view kind above (three quarters of
    // the height), the lower pane below (a quarter), linked; false when the
    // splitter or a pane cannot be made.
    bool OnCreateClient(CCreateContext* pContext) override;
    CMidiSplitter* GetSplitter() const { return m_wndSplitter; }
    bool IsCreated() const { return m_bCreated; }

    // The lower pane's share of `total` pixels when the panes stand at
    // `top` and `bottom` (all to the top while the bottom has none).
    static int BottomShare(int total, int top, int bottom);

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    // The framework's close: no modified-flag handling.
    void OnClose() override;

private:
    // The panes' heights as the user last left them.
    void RememberPaneHeights();

    CMidiSplitter* m_wndSplitter;  // a child widget: Qt deletes it with the frame
    bool m_bCreated = false;
    int m_nLastHeight = 0;
    int m_nTop = 0;
    int m_nBottom = 0;
};

}  // namespace lyr
