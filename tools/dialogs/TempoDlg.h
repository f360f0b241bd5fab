#pragma once
// Tempo: a metronome mark's beats per minute (a slider in tens from 30 to
// 200 and a number box), the note value that counts as the beat, and
// whether the mark is shown, with the mark drawn as it will look (grey
// when hidden). Another base note keeps the speed: the number follows.
// Values are held within 30..200.

#include <QWidget>

#include "model/elements/TaggedElements.h"
#include "platform/ui/Dialog.h"

class QCheckBox;
class QComboBox;
class QSlider;
class QSpinBox;

namespace lyr {

class DeviceContext;

// The mark drawn through the device context inside the control less a
// margin; with no mark, the button-face colour.
class CTempoPreview : public QWidget {
public:
    explicit CTempoPreview(QWidget* parent = nullptr);

    const CTempoMarkElement* mark = nullptr;
    bool shown = true;  // the window-text colour, else grey

    void Draw(DeviceContext& dc, int width, int height) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CTempoDlg : public CDialog {
public:
    // The base notes' codes, by line: eighth, quarter, dotted quarter, half.
    static constexpr int kEighth = 5, kQuarter = 4, kDottedQuarter = 260, kHalf = 3;

    explicit CTempoDlg(QWidget* parent = nullptr);

    // The mark's private record (the caller fills it before DoModal) and
    // the visibility: 1 shown, 0 hidden, -1 no choice (checked, disabled).
    CTempoMarkElement mark;
    int visibility = 1;

    // The record's fields.
    int BeatUnit() const;
    int Bpm() const;
    void SetRecord(int beatUnit, int bpm);

    // What opening does (OnInitDialog), for the dialog's own tests: false
    // when there is no record (the dialog then cancels itself).
    bool Open();
    QSlider* Slider() const { return m_slider; }
    QSpinBox* Spin() const { return m_spin; }
    QComboBox* BaseNote() const { return m_baseNote; }
    QCheckBox* Visible() const { return m_visible; }
    CTempoPreview* Preview() const { return m_preview; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void Typed(const QString& text);
    void BaseNoteChosen(int line);
    void VisibilityToggled(bool checked);

    CTempoPreview* m_preview;
    QSlider* m_slider;
    QSpinBox* m_spin;
    QComboBox* m_baseNote;
    QCheckBox* m_visible;
};

// Runs the dialog on a beat unit and a tempo in beats of that unit per
// minute; true for OK with both (and the visibility, unless -1) changed.
bool RunTempoDialog(int& beatUnit, int& bpm, int& visibility, QWidget* parent = nullptr);

}  // namespace lyr
