#pragma once
// Track Properties: a track's name and a transposition, and the track
// commands that also close the dialog (New, Duplicate, Delete, Piano Roll,
// Event List). The dialog only exchanges its members; the track's
// properties command applies them.

#include <string>

#include "platform/ui/Dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lyr {

class CCheckedEdit;
class CSpinBar;

// Which of the dialog's controls can be used.
struct TrackPropertiesEnabling {
    bool transposition = false;  // the edit, its label and spin, and Piano Roll
    bool deleteTrack = false;
    bool duplicateTrack = false;
    bool newTrack = false;
};

// The tempo track (the song's first) is not transposed and stays; a song
// without a track 0 adds no tracks; a playing song keeps its tracks.
TrackPropertiesEnabling EnablingOf(bool tempoTrack, bool songHasTrackZero, int track, bool playing);

class CTrackPropertiesDlg : public CDialog {
public:
    enum Command : int { kPlain = 0, kNewTrack = 1, kDuplicate = 2, kDelete = 3, kPianoRoll = 4, kEventList = 5 };

    explicit CTrackPropertiesDlg(QWidget* parent = nullptr);

    int muted = 0;
    int tempoTrack = 0;
    std::string name;
    int transposition = 0;  // semitones, -64 to 64
    bool noTrackZero = false;
    int track = 0;
    bool playing = false;
    int command = kPlain;

    QLineEdit* Name() const { return m_name; }
    CCheckedEdit* Transposition() const { return m_transposition; }
    CSpinBar* Spin() const { return m_spin; }
    QPushButton* Button(Command which) const;
    QCheckBox* TempoCheck() const { return m_tempo; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void Enable(const TrackPropertiesEnabling& enabling);
    void OnTempoClicked();
    void Step(int by);
    void Choose(Command which);

    QLineEdit* m_name;
    CCheckedEdit* m_transposition;
    CSpinBar* m_spin;
    QLabel* m_transposeLabel;
    QCheckBox* m_muted;
    QCheckBox* m_tempo;
    QPushButton* m_buttons[6] = {};
};

}  // namespace lyr
