#pragma once
// Measure Settings: one measure's tempo, time and key signature, punch
// marks, Fine, Segno and Coda, repeat, ending and jump. The dialog keeps its
// controls consistent (MeasureSettingsRules.h) and only exchanges the
// fields; the measure's edit writes them back.

#include <array>

#include "midi/document/MidiDialogs.h"
#include "midi/views/dialogs/MeasureSettingsRules.h"
#include "platform/ui/Dialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QListWidget;
class QRadioButton;

namespace lyr {

class CCheckedEdit;
class NumericScrollField;
class CSpinBar;

class CMeasureSettingsDlg : public CDialog {
public:
    explicit CMeasureSettingsDlg(QWidget* parent = nullptr);
    ~CMeasureSettingsDlg() override;

    MeasureSettingsFields fields;

    enum Check : int {
        kPunchIn, kPunchOut, kFine, kSegno, kCoda, kRepeatStart, kRepeatEnd, kEndingStart, kEndingEnd,
        kJump, kOnPass, kAlFine, kAlSegno, kAlCoda, kCheckCount
    };
    QCheckBox* CheckBox(Check which) const { return m_checks[which]; }
    QRadioButton* KindButton(int kind) const;
    CCheckedEdit* NumberEdit(MeasureNumber number) const { return m_numbers[static_cast<int>(number)].edit; }
    CSpinBar* NumberSpin(MeasureNumber number) const { return m_numbers[static_cast<int>(number)].spin; }
    QListWidget* PlayOnPasses() const { return m_passes; }
    NumericScrollField* Tempo() const { return m_tempo; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    struct NumberField {
        CCheckedEdit* edit = nullptr;
        CSpinBar* spin = nullptr;
    };

    void OnCheckClicked(Check which);
    // The jump's controls as the fields say.
    void ShowJump();
    void ShowNumber(MeasureNumber number);
    void TakeNumber(MeasureNumber number);
    void StepNumber(MeasureNumber number, int by);
    void RefreshPasses();
    std::uint32_t PassesMaskOfList() const;

    NumericScrollField* m_tempo;
    QComboBox* m_numerator;
    QComboBox* m_denominator;
    QComboBox* m_key;
    QButtonGroup* m_mode;
    QButtonGroup* m_kinds;
    QListWidget* m_passes;
    std::array<QCheckBox*, kCheckCount> m_checks{};
    std::array<NumberField, 3> m_numbers{};
};

}  // namespace lyr
