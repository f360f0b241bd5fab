#pragma once
// "Note Properties": one tab per kind the stem carries (staccato, tenuto,
// fermata, accent, broken beam). A mark's tab holds its slider (a percentage)
// with its mirror, its description, "Don't use", "Apply to all" and the
// future-files box, "Back to default" and "Reset defaults"; the beam's tab
// only the two sides of the larger beam count. The dialog keeps the defaults
// of new marks (document settings bytes 104 to 107) on OK: a kind's chosen
// byte with its future-files box, else its factory byte after "Reset defaults".

#include <array>
#include <vector>

#include "notation/edit/tools/ToolDialogs.h"
#include "platform/ui/Dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabBar;

namespace lyr {

class CStemPropDlg : public CDialog {
public:
    explicit CStemPropDlg(NoteValues& values, QWidget* parent = nullptr);

    QTabBar* Tabs() const { return m_tabs; }
    QSlider* Slider() const { return m_slider; }

protected:
    void OnOK() override;

private:
    struct Tab {
        int kind = 0;
        int value = 0;
        bool dontUse = false, applyToAll = false, future = false;
    };
    void SaveShown();
    void ShowTab(int index);
    void DontUseToggled();
    Tab& Shown() { return m_tabStates[static_cast<std::size_t>(m_shown)]; }

    NoteValues& m_values;
    std::vector<Tab> m_tabStates;
    std::array<std::uint8_t, kNoteMarks> m_defaults{};
    std::array<bool, kNoteMarks> m_reset{};
    int m_shown = -1;
    QTabBar* m_tabs;
    QSlider* m_slider;
    QLineEdit* m_edit;
    QLabel* m_percent;
    QLabel* m_description;
    QCheckBox* m_dontUse;
    QCheckBox* m_applyToAll;
    QCheckBox* m_future;
    QPushButton* m_back;
    QPushButton* m_resetButton;
    QRadioButton* m_leftBeam;
    QRadioButton* m_rightBeam;
};

}  // namespace lyr
