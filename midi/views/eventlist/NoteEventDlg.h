#pragma once
// The Note Event dialog: start, duration, velocity, channel ("Voice") and
// pitch of one note. It only shows, checks and answers the values; the
// note's own edit applies them. A typed change that does not read as a time,
// a duration or a velocity is taken back with a beep.

#include <QString>

#include <cstdint>
#include <functional>
#include <map>

#include "midi/sequencer/items/NoteEventDialog.h"
#include "platform/ui/Dialog.h"

class QLineEdit;
class QScrollBar;

namespace lyr {

class CChanComboBox;
class CMidNoteComboBox;
class CMidiEvent;

class CNoteEventDlg : public CDialog {
public:
    static constexpr UINT kStartId = 20872;
    static constexpr UINT kDurationId = 20873;
    static constexpr UINT kChannelId = 20876;
    static constexpr UINT kPitchId = 20877;
    static constexpr UINT kPitchSpinId = 20884;
    static constexpr UINT kVelocityId = 20885;
    // Entry k of the pitch list is pitch 107 - k.
    static constexpr int kHighestPitch = 107;

    CNoteEventDlg(QWidget* parent, const CMidiEvent* event);

    // Set by the caller before DoModal, read after OK.
    std::uint8_t m_pitch = 0;
    std::uint8_t m_channel = 0;
    std::uint8_t m_velocity = 0;
    std::int32_t m_start = 0;
    std::int32_t m_duration = 0;
    int m_track = 127;

    QLineEdit* m_velocityEdit;
    QScrollBar* m_pitchSpin;
    CMidNoteComboBox* m_pitchCombo;
    QLineEdit* m_startEdit;
    QLineEdit* m_durationEdit;
    CChanComboBox* m_channelCombo;

    // The channel chosen in the combo (its entry), as a selection change does.
    void OnChannelChanged(int channel);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // The warning of a rejected change.
    virtual void Beep();

private:
    // An edit whose every change must pass `check`, else it is taken back.
    void Validate(QLineEdit* edit, std::function<bool(const std::string&)> check);
    void LoadValues();
    // False when a field does not read (nothing is taken then).
    bool ReadValues();
    void OnPitchSpin(int action);

    const CMidiEvent* m_event;
    // The last text of each edit that its check passed, which a rejected
    // change returns to.
    std::map<QLineEdit*, QString> m_accepted;
    // The channel whose naming the pitch list shows.
    std::uint8_t m_previousChannel = 0;
    bool m_active = false;
};

// The program's Note Event dialog for the note bars' double click.
class ProgramNoteEventDialog : public NoteEventDialog {
public:
    bool Run(NoteEventFields& fields) override;
};

ProgramNoteEventDialog& ProgramNoteEventDialogBox();

}  // namespace lyr
