#pragma once
// The eleven palettes as Qt tool windows of the main frame, driven by the
// palette manager; their context menu is the frame's View > Palettes menu.

#include <array>
#include <QPointer>

#include "document/palettes/PaletteBar.h"
#include "document/palettes/PaletteManager.h"

namespace lyr {

// Whether a window is a palette or lies on one (its control id, or that of
// the window of ours it lies in, is a palette id).
bool IsPaletteWindow(const QWidget* window);

class QtPaletteWindows : public PaletteWindows {
public:
    // Makes the bars (hidden) as tool windows of `frame`, hands itself to the
    // manager and shows the rehearsal buttons the option asks for.
    QtPaletteWindows(CPaletteManager& manager, QWidget* frame);
    ~QtPaletteWindows() override;
    QtPaletteWindows(const QtPaletteWindows&) = delete;
    QtPaletteWindows& operator=(const QtPaletteWindows&) = delete;

    CPaletteBar* GetPaletteBar(int paletteId) const;

    bool IsVisible(int palette) override;
    void Show(int palette, bool show) override;
    bool FrameCorner(int palette, int& x, int& y) override;
    void FloatAt(int palette, int x, int y) override;
    bool FrameSize(int palette, int& width, int& height) override;
    int ButtonsPerRow(int palette) override;
    void SetButtonsPerRow(int palette, int perRow) override;
    Area DesktopArea() override;
    void SetButtonState(int tool, bool checked, bool enabled) override;
    void ShowButton(int tool, bool show) override;
    bool ShiftCtrlHeld() override;
    bool TrackPalettesMenu(int x, int y) override;
    void FocusActiveView() override;

private:
    CPaletteBar* Bar(int palette) const;

    CPaletteManager& m_manager;
    QPointer<QWidget> m_frame;
    std::array<QPointer<CPaletteBar>, tool::kPaletteCount> m_bars;
};

}  // namespace lyr
