#pragma once
// The drum style definition dialog: the drum notes (MIDI channel 10) of
// one track of the MIDI document, or of all, within a range of measures
// become a new drum style, saved under the name given. An empty name, a
// name already taken (unless the user agrees to overwrite it) and a region
// without drum notes keep the dialog open.

#include <string>

#include "platform/ui/Dialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace lyr {

class CMidDoc;
class CSpinBar;

class CDrumStyleFromTrackDlg : public CDialog {
public:
    explicit CDrumStyleFromTrackDlg(CMidDoc& document, QWidget* parent = nullptr);

    int m_nBeginning = 1;  // 1-based
    int m_nLength = 1;
    int m_nTrack = -1;  // combo index
    std::string m_strName;
    int m_nStyle = 0;
    int Measures() const { return m_nMeasures; }

    QLineEdit* NameEdit() const { return m_name; }
    QComboBox* StyleCombo() const { return m_style; }
    QComboBox* TrackCombo() const { return m_track; }
    QLineEdit* BeginningEdit() const { return m_beginning; }
    QLineEdit* LengthEdit() const { return m_length; }
    QPushButton* GenerateButton() const { return m_generate; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // The spin ranges from the song: beginning 1..measures, length up to
    // what is left from the beginning; the fields kept within them.
    void UpdateRanges();
    static int FieldValue(const QLineEdit* edit, int fallback);

    CMidDoc& m_document;
    int m_nMeasures = 0;
    QLineEdit* m_name;
    QComboBox* m_style;
    QComboBox* m_track;
    QLineEdit* m_beginning;
    CSpinBar* m_beginningSpin;
    QLineEdit* m_length;
    CSpinBar* m_lengthSpin;
    QPushButton* m_generate;
};

// Runs the dialog on the document; true when a style was saved.
bool RunDrumStyleFromTrackDialog(CMidDoc& document, QWidget* parent = nullptr);

}  // namespace lyr
