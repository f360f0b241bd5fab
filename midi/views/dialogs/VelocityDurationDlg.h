#pragma once
// The "Velocity and Duration" dialog: the percents by which the selected
// notes' velocities and lengths are scaled, and the fixed point of the
// length change. Each percent has an edit and a scroll bar (0 to 200,
// widened to a value typed beyond it); a percent is never 0.

#include "midi/document/MidiDialogs.h"
#include "midi/views/dialogs/DialogRules.h"
#include "platform/ui/Dialog.h"

class QRadioButton;
class QScrollBar;

namespace lyr {

class CCheckedEdit;

class CVelocityDurationDlg : public CDialog {
public:
    explicit CVelocityDurationDlg(QWidget* parent = nullptr);

    // Set before the dialog runs, read back after OK.
    int m_nDuration = 0;
    int m_nVelocity = 0;
    int m_nFixedPoint = -1;  // 0 left, 1 centre, 2 right

    CCheckedEdit* VelocityEdit() const { return m_velocity.edit; }
    CCheckedEdit* DurationEdit() const { return m_duration.edit; }
    QScrollBar* VelocityBar() const { return m_velocity.bar; }
    QScrollBar* DurationBar() const { return m_duration.bar; }
    QRadioButton* FixedPointButton(int point) const;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    struct Percent {
        CCheckedEdit* edit = nullptr;
        QScrollBar* bar = nullptr;
        PercentScale scale;
    };
    QWidget* MakePercentRow(Percent& percent, const QString& label);
    // The value onto the bar (its range widened as needed) and into the edit.
    void Commit(Percent& percent, int value);
    void OnLeave(Percent& percent);

    Percent m_velocity;
    Percent m_duration;
    QRadioButton* m_points[3] = {};
};

// Runs the dialog on the fields; true on OK with the choice in them.
bool RunVelocityDurationDialog(VelocityDurationFields& fields, QWidget* parent = nullptr);

}  // namespace lyr
