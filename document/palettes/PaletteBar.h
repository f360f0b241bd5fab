#pragma once
// A palette: a floating tool window holding a grid of checkable buttons, one
// per tool of the palette, `m_nButtonsPerRow` to a row, each showing its
// tool's picture with the tool's name as tooltip. A click chooses the tool
// through the palette manager; the context menu is View > Palettes.

#include <QWidget>

#include <vector>

#include "platform/ui/ControlBar.h"

class QContextMenuEvent;
class QGridLayout;
class QToolButton;

namespace lyr {

class CPaletteManager;

class CPaletteBar : public CWndOn<QWidget, CControlBar> {
public:
    CPaletteBar(CPaletteManager& manager, int palette, QWidget* parent);

    int Palette() const { return m_nPalette; }
    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    int ButtonsPerRow() const { return m_nButtonsPerRow; }
    // Re-lays the shown buttons out in rows of `perRow` (at least 1): ceil(shown / perRow) rows.
    void SetButtonsPerRow(int perRow);
    int RowCount() const;
    // The button of tool `id`, null when the tool is not on this palette.
    QToolButton* Button(int id) const;
    void SetButtonState(int id, bool checked, bool enabled);
    // Shows or hides a button; the shown ones are laid out again.
    void ShowButton(int id, bool show);

    void OnUpdateCmdUI(CFrameWnd*, bool) override {}

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Relayout();

    CPaletteManager& m_manager;
    int m_nPalette;
    int m_nButtonsPerRow = 2;
    QGridLayout* m_pGrid;
    std::vector<std::pair<int, QToolButton*>> m_buttons;
};

}  // namespace lyr
