/*
 * Builds a palette window with a grid of buttons and keeps them in step with the palette manager.
 * A click goes to the manager, which decides the new state and passes it back to the buttons; the
 * bar itself holds no tool state. Changes to the row length or to which buttons are shown end in
 * Relayout, which fills the grid again from the button list.
 */
#include "document/palettes/PaletteBar.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QToolButton>

#include "document/palettes/PaletteManager.h"
#include "document/palettes/ToolImages.h"
#include "document/palettes/ToolNames.h"
#include "model/score/ViewSettings.h"

namespace lyr {

CPaletteBar::CPaletteBar(CPaletteManager& manager, int palette, QWidget* parent)
    : CWndOn(parent, Qt::Tool), m_manager(manager), m_nPalette(palette), m_pGrid(new QGridLayout(this)) {
    SetDlgCtrlID(static_cast<UINT>(tool::kFirstPaletteId + palette));
    // Keys stay with the score view: a palette is never the active window,
    // and its buttons take no focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    m_pGrid->setContentsMargins(2, 2, 2, 2);
    m_pGrid->setSpacing(0);
    // The option is read when the palettes are made, at start-up.
    const bool bFlat = (AppSettingsBlock().DWord(0) & kAppFlatBars) != 0;
    // Buttons are created in ascending tool id, and that order in the list is also their order in
    // the grid.
    for (int id = tool::kFirst; id <= tool::kLast; ++id) {
        if (tool::PaletteOfTool(id) != palette) continue;
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(bFlat);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIcon(ToolIcon(id));
        button->setText(QString::fromUtf8(tool::ToolName(id)));
        button->setToolTip(button->text());
        button->setChecked(manager.IsChecked(id));
        button->setEnabled(manager.IsEnabled(id));
        // The manager decides what is checked; the button only shows it.
        QObject::connect(button, &QToolButton::clicked, this, [this, id, button] {
            // Qt has already flipped a checkable button when it emits clicked. The flip is undone
            // first, so a selection that the manager turns down leaves no false picture on the
            // button.
            button->setChecked(m_manager.IsChecked(id));
            m_manager.SelectTool(id);
            raise();
            m_manager.ReturnFocus();
        });
        m_buttons.emplace_back(id, button);
    }
    Relayout();
}

void CPaletteBar::SetButtonsPerRow(int perRow) {
    m_nButtonsPerRow = perRow < 1 ? 1 : perRow;
    Relayout();
}

int CPaletteBar::RowCount() const {
    int shown = 0;
    // isHidden tells whether the button itself was hidden, so the count also holds while the whole
    // palette is out of sight.
    for (const auto& [id, button] : m_buttons)
        if (!button->isHidden()) ++shown;
    // Rounds up: 5 shown buttons at 2 per row give (5 + 1) / 2 = 3 rows.
    return (shown + m_nButtonsPerRow - 1) / m_nButtonsPerRow;
}

void CPaletteBar::Relayout() {
    // All buttons leave the grid before any is placed, because one hidden button shifts every
    // later one. The index counts shown buttons only, so a hidden one leaves no gap: index 3 at 2
    // per row is row 1, column 1.
    for (auto& [id, button] : m_buttons) m_pGrid->removeWidget(button);
    int index = 0;
    for (auto& [id, button] : m_buttons) {
        if (button->isHidden()) continue;
        m_pGrid->addWidget(button, index / m_nButtonsPerRow, index % m_nButtonsPerRow);
        ++index;
    }
    adjustSize();
}

void CPaletteBar::ShowButton(int id, bool show) {
    QToolButton* button = Button(id);
    // A button whose hidden state differs from `show` is already as wanted, so the grid is not
    // laid out again for nothing.
    if (button == nullptr || button->isHidden() != show) return;
    button->setHidden(!show);
    Relayout();
}

void CPaletteBar::contextMenuEvent(QContextMenuEvent* event) {
    m_manager.ShowPaletteMenu(tool::kFirstPaletteId + m_nPalette, event->globalPos().x(), event->globalPos().y());
    event->accept();
}

QToolButton* CPaletteBar::Button(int id) const {
    for (const auto& [tool, button] : m_buttons)
        if (tool == id) return button;
    return nullptr;
}

// Ids of other palettes are ignored, so the caller may offer every tool to every bar. setChecked
// does not emit clicked, so showing a state does not select the tool again.
void CPaletteBar::SetButtonState(int id, bool checked, bool enabled) {
    if (QToolButton* button = Button(id)) {
        button->setChecked(checked);
        button->setEnabled(enabled);
    }
}

}  // namespace lyr
