#pragma once
// The "PASTE SPECIAL" dialog: how the clipboard's MIDI events are pasted
// (into a new track, added to the events there, replacing them, or moving
// them later to make room), onto which track, how many times and from when.
// The repetitions spin keeps 1 to 100; the start time steps by the snap
// step and goes to the nearest grid point, as a typed time does when the
// edit is left.

#include <cstdint>
#include <string>

#include "midi/document/MidiDialogs.h"
#include "platform/ui/Dialog.h"

class QComboBox;
class QRadioButton;

namespace lyr {

class CCheckedEdit;
class CMidDoc;
class CSpinBar;

class CPasteSpecialDlg : public CDialog {
public:
    explicit CPasteSpecialDlg(CMidDoc& document, QWidget* parent = nullptr);
    ~CPasteSpecialDlg() override;

    // Set before the dialog runs, read back after OK.
    int m_nRepetitions = 0;
    std::string m_timeText;
    int m_nPasteMode = -1;  // PasteSpecialFields::Mode
    int m_nTrackMode = -1;  // 0 start from the track, 1 all to the track
    int m_nTrack = 0;       // the target track's number

    CCheckedEdit* TimeEdit() const { return m_time; }
    CCheckedEdit* RepetitionsEdit() const { return m_repetitions; }
    CSpinBar* TimeSpin() const { return m_timeSpin; }
    CSpinBar* RepetitionsSpin() const { return m_repetitionsSpin; }
    QComboBox* TrackCombo() const { return m_tracks; }
    QRadioButton* PasteModeButton(int mode) const;
    QRadioButton* TrackModeButton(int mode) const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void FillTracks();
    void StepRepetitions(int direction);
    void StepTime(int direction);
    void SnapTypedTime();

    CMidDoc& m_document;
    QRadioButton* m_pasteModes[4] = {};
    QRadioButton* m_trackModes[2] = {};
    QComboBox* m_tracks;
    CCheckedEdit* m_repetitions;
    CSpinBar* m_repetitionsSpin;
    CCheckedEdit* m_time;
    CSpinBar* m_timeSpin;
};

// Runs the dialog on the fields; true on OK with the choice in them.
bool RunPasteSpecialDialog(CMidDoc& document, PasteSpecialFields& fields, QWidget* parent = nullptr);

}  // namespace lyr
