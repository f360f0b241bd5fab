#pragma once
// The "Set MIDI Play Range" dialog: play the whole song, or the measures
// from .. to (numbered as the caller shows them), and whether playback
// loops. A "to" below the "from" is refused on OK and the dialog stays.

#include "midi/document/MidiDialogs.h"
#include "platform/ui/Dialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lyr {

class CSpinBar;

class CPlayRangeDlg : public CDialog {
public:
    // `first` .. `last`: the measures allowed. A `from` below `first` opens
    // on the whole song with first .. last in the fields.
    CPlayRangeDlg(int first, int last, int from, int to, QWidget* parent = nullptr);

    int m_nFrom;
    int m_nTo;
    int m_nPlayAll;  // 0 the range, 1 the whole song
    int m_nLoop = 0;
    const int m_nFirst;
    const int m_nLast;

    QLineEdit* FromEdit() const { return m_from; }
    QLineEdit* ToEdit() const { return m_to; }
    QRadioButton* RangeButton() const { return m_range; }
    QRadioButton* AllButton() const { return m_all; }
    QCheckBox* LoopBox() const { return m_loop; }
    QPushButton* FirstButton() const { return m_toFirst; }
    QPushButton* LastButton() const { return m_toLast; }
    CSpinBar* FromSpin() const { return m_fromSpin; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    // The range's controls only while the range is chosen.
    void EnableRange();
    void Step(QLineEdit* edit, int direction);

    QLineEdit* m_from;
    QLineEdit* m_to;
    CSpinBar* m_fromSpin;
    CSpinBar* m_toSpin;
    QPushButton* m_toFirst;
    QPushButton* m_toLast;
    QRadioButton* m_range;
    QRadioButton* m_all;
    QCheckBox* m_loop;
};

// Runs the dialog on the fields; true on OK with the choice in them.
bool RunPlayRangeDialog(PlayRangeFields& fields, QWidget* parent = nullptr);

}  // namespace lyr
