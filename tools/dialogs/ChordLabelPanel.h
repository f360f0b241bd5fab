#pragma once
// The chord label panel of the Guitar Chord dialog and of the chord
// editor's Label page: root, bass, their accidentals, tonality, extension,
// augmentation, the long tonality form and the label preview, on a chord
// the owner gives. Every change the user makes is written into the chord
// (tools/libraries/ChordLabelRules.h) and, when the label changed, handed to
// `onLabelChanged`.

#include <QWidget>

#include <functional>

#include "tools/libraries/ChordLabelRules.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace lyr {

class CChordLabelPanel : public QWidget {
public:
    explicit CChordLabelPanel(QWidget* parent = nullptr);

    void SetChord(CGuitarChordElement* chord) { m_chord = chord; }
    // The controls from the chord (the tonality list in its display form).
    void Fill();
    // The label preview again.
    void RefreshPreview();

    std::function<void()> onLabelChanged;

private:
    ChordLabelFields Fields() const;
    void Show(const ChordLabelFields& fields);
    void FillTonalityList();
    // After any event: the fields into the chord.
    void Store(const ChordLabelFields& fields);
    void AccidentalClicked(ChordAccidental box, bool checked);

    CGuitarChordElement* m_chord = nullptr;
    bool m_filling = false;
    QComboBox* m_root;
    QCheckBox* m_rootSharp;
    QCheckBox* m_rootFlat;
    QComboBox* m_bass;
    QCheckBox* m_bassSharp;
    QCheckBox* m_bassFlat;
    QComboBox* m_tonality;
    QComboBox* m_extension;
    QComboBox* m_augmentation;
    QLineEdit* m_preview;
    QCheckBox* m_longForm;
};

}  // namespace lyr
