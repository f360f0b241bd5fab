#pragma once
// Drum Set: the General MIDI drum of each of the 25 staff positions of a
// percussion staff, edited on a working copy of the "DrumSet" block. OK asks
// before closing while a position has no drum; Default brings back the
// built-in map.

#include <cstdint>

#include "model/setup/DrumSetSettings.h"
#include "platform/ui/Dialog.h"

class QPushButton;

namespace lyr {

class CDrumMapCtrl;

class CDrumSetDlg : public CDialog {
public:
    CDrumSetDlg(const DrumSetBlock& block, std::uint32_t outputs, QWidget* parent = nullptr);

    CDrumMapCtrl* Map() const { return m_map; }
    QPushButton* DefaultButton() const { return m_default; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    DrumSetBlock m_block;
    CDrumMapCtrl* m_map;
    QPushButton* m_default;
};

// Runs the dialog on the block; on OK the block takes the new map.
bool RunDrumSetDialog(DrumSetBlock& block, std::uint32_t outputs, QWidget* parent = nullptr);

}  // namespace lyr
