#pragma once
// The METRONOME SETTINGS dialog: the metronome, step and synchro switches,
// the count-in measures, the output port and channel, and the primary and
// secondary beats' switches, keys and volumes.

#include "midi/document/MidiDeviceDialogs.h"
#include "platform/ui/Dialog.h"

class QCheckBox;
class QComboBox;
class QScrollBar;

namespace lyr {

class CMidPortComboBox;
class DigitsEdit;

class CMetronomeDlg : public CDialog {
public:
    explicit CMetronomeDlg(QWidget* parent = nullptr);

    // Set before DoModal; after OK, the choice.
    MetronomeFields m_fields;

    QCheckBox* m_pMetronomeOn;
    QCheckBox* m_pStepOn;
    QCheckBox* m_pSynchroOn;
    QCheckBox* m_pPrimaryOn;
    QCheckBox* m_pSecondaryOn;
    DigitsEdit* m_pLeadIn;
    DigitsEdit* m_pPrimaryVolume;
    DigitsEdit* m_pSecondaryVolume;
    QScrollBar* m_pLeadInArrows;
    QScrollBar* m_pPrimaryArrows;
    QScrollBar* m_pSecondaryArrows;
    CMidPortComboBox* m_pPort;
    QComboBox* m_pChannel;
    QComboBox* m_pPrimaryKey;
    QComboBox* m_pSecondaryKey;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    // Both key lists in the naming of the port's channel, the keys kept.
    void FillKeys();
    void ShowSwitches();
    int ShownPort() const;

    int m_metronomeOn = 0;
    int m_stepOn = 0;
    int m_synchroOn = 0;
    int m_primaryOn = 0;
    int m_secondaryOn = 0;
    // The port could not be shown (no enabled device has it) and was not chosen.
    bool m_bPortKept = false;
};

}  // namespace lyr
