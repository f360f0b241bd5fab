#pragma once
// The "Program Change" dialog: the program (by the track's instrument
// names), the voice (a channel of the track) and the time of a Program
// Change to insert. Unless the voice is fixed, each voice remembers the
// program last chosen for it; the time spin steps by the snap step, snapped
// up to the grid and kept within the song.

#include <array>
#include <cstdint>
#include <string>

#include "midi/sequencer/ProgramChangeFields.h"
#include "platform/ui/Dialog.h"

namespace lyr {

class CChanComboBox;
class CCheckedEdit;
class CInstrumentComboBox;
class CMidDoc;
class CSpinBar;

class CProgramChangeDlg : public CDialog {
public:
    CProgramChangeDlg(CMidDoc& document, int track, QWidget* parent = nullptr);

    int m_nProgram = 0;
    int m_nVoice = 0;
    std::array<std::uint8_t, 16> m_voicePrograms{};
    bool m_bFixedVoice = false;
    std::int32_t m_nTime = 0;
    std::int32_t m_nEarliest = 0;
    std::int32_t m_nLatest = 0;

    CChanComboBox* VoicePicker() const { return m_voices; }
    CInstrumentComboBox* InstrumentPicker() const { return m_instruments; }
    CCheckedEdit* TimeEdit() const { return m_time; }
    CSpinBar* TimeSpin() const { return m_timeSpin; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnVoiceChosen(int voice);
    void OnProgramChosen(int program);
    void StepTime(int direction);

    CMidDoc& m_document;
    int m_track;
    CChanComboBox* m_voices;
    CInstrumentComboBox* m_instruments;
    CCheckedEdit* m_time;
    CSpinBar* m_timeSpin;
};

// Runs the dialog for the track on the fields; true on OK with the choice in them.
bool RunProgramChangeDialog(CMidDoc& document, int track, ProgramChangeFields& fields, QWidget* parent = nullptr);

}  // namespace lyr
