#pragma once
// The Midi devices dialog: which inputs are listened to and which outputs
// are played to, as two multiple-selection lists. OK stores both masks in
// the profile ("Midi Devs").

#include <cstdint>
#include <vector>

#include "midi/views/dialogs/DeviceChoice.h"
#include "platform/ui/Dialog.h"

class QListWidget;

namespace lyr {

class CMidiDevicesDlg : public CDialog {
public:
    explicit CMidiDevicesDlg(QWidget* parent = nullptr);

    // Set before DoModal; after OK, the choice (bit n: device n).
    std::uint32_t m_inputMask = 0;
    std::uint32_t m_outputMask = 0;

    QListWidget* m_pInputs;
    QListWidget* m_pOutputs;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnOutputsChanged();
    static std::vector<bool> Selection(const QListWidget& list);
    static void Select(QListWidget& list, const std::vector<bool>& selected);

    std::vector<DeviceItem> m_inputItems;
    std::vector<DeviceItem> m_outputItems;
    bool m_bApplying = false;
};

}  // namespace lyr
