#pragma once
// The INSTRUMENT SETTINGS dialog: how instrument and drum numbers are named
// on each output port and bank (the instrument and drum naming systems and
// the channels that play drums), the custom names saved to and loaded from
// ".CIF" files, and the Custom Instrument Names editor. It edits copies of
// the output slots' records; the caller keeps them only after OK.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "midi/sequencer/InstrumentNames.h"
#include "platform/ui/Dialog.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace lyr {

class CMidPortComboBox;
class DigitsEdit;
struct BankNaming;

class CInstrumentSettingsDlg : public CDialog {
public:
    static constexpr int kChannels = 16;

    explicit CInstrumentSettingsDlg(QWidget* parent = nullptr);

    // Set before DoModal: the slots' copies, the port (-1: all devices) and
    // the bank (-1: all banks) it opens on.
    std::vector<CMidiOutDeviceSettings> m_slots;
    int m_port = -1;
    int m_bank = -1;
    int m_allBanks = 0;

    CMidPortComboBox* m_pPort;
    QLabel* m_pBankLabel;
    DigitsEdit* m_pBank;
    QScrollBar* m_pBankSpin;
    QCheckBox* m_pAll;
    QComboBox* m_pInstruments;
    QComboBox* m_pDrumKits;
    std::array<QRadioButton*, kChannels> m_instrumentRadios{};
    std::array<QRadioButton*, kChannels> m_drumRadios{};
    QPushButton* m_pSave;
    QPushButton* m_pLoad;
    QPushButton* m_pEdit;

    // The bank one step up (the spin's upper arrow) or down.
    void StepBank(bool up);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void LoadBankState();
    void UpdateBankControls();
    void OnPortChanged();
    void OnAllClicked();
    void OnBankLeft(unsigned value);
    BankNaming Chosen() const;
    // The port the naming is read from while all devices are chosen.
    int ShownPort() const { return m_port == -1 ? m_currentPort : m_port; }
    void OnSave();
    void OnLoad();
    void ShowCustomChosen();

    int m_currentPort = 0;
};

}  // namespace lyr
