#pragma once
// The "MIDI To VOV" dialog: the options of a MIDI-to-notation conversion
// (staff voicing, quantisation, density). Its rules are the conversion's
// options model; the dialog shows them and hands the choices back on OK.

#include "midi/playback/convert/ConversionOptions.h"
#include "platform/ui/Dialog.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

namespace lyr {

class CMidiToVovDlg : public CDialog {
public:
    // `choices` holds the caller's values (smooth voices, divide by beats,
    // the number of systems-per-page counts, whether the song has one track).
    explicit CMidiToVovDlg(const ConversionChoices& choices, QWidget* parent = nullptr);

    ConversionChoices m_choices;

    QCheckBox* SmoothVoicesBox() const { return m_smooth; }
    QCheckBox* ByChannelBox() const { return m_byChannel; }
    QCheckBox* TupletsBox() const { return m_tuplets; }
    QCheckBox* DivideBox() const { return m_divide; }
    QCheckBox* NoneBox() const { return m_none; }
    QComboBox* NoteOnCombo() const { return m_noteOn; }
    QComboBox* DurationCombo() const { return m_duration; }
    QComboBox* VoicesCombo() const { return m_voices; }
    QComboBox* MeasuresCombo() const { return m_measures; }
    QComboBox* SystemsCombo() const { return m_systems; }
    QLabel* DurationLabel() const { return m_durationLabel; }
    QRadioButton* ModeButton(int mode) const { return mode == 1 ? m_modes[1] : m_modes[0]; }
    QRadioButton* AdjustButton(int adjust) const;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    // The model's choices and what it enables, into the controls.
    void ShowChoices();

    ConversionOptionsModel m_model{m_choices};
    QCheckBox* m_smooth;
    QCheckBox* m_byChannel;
    QCheckBox* m_tuplets;
    QCheckBox* m_divide;
    QCheckBox* m_none;
    QComboBox* m_noteOn;
    QComboBox* m_duration;
    QComboBox* m_voices;
    QComboBox* m_measures;
    QComboBox* m_systems;
    QLabel* m_noteOnLabel;
    QLabel* m_durationLabel;
    QRadioButton* m_modes[2];
    QRadioButton* m_adjusts[3];
};

// Runs the dialog on the choices; true on OK with the user's choices in them.
bool RunMidiToVovDialog(ConversionChoices& choices, QWidget* parent = nullptr);

// The conversion's options as the program asks for them: this dialog.
ConversionOptions& ProgramConversionOptions();

}  // namespace lyr
