#pragma once
// The chord editor: "Add Guitar Chords" (with a library: a Label page and a
// Frets page; OK is "Add" and appends the chord to the library, the sheet
// stays open until "Done") and "Change Guitar Chord" (the Frets page alone;
// OK ends it). The owner copies a chord into Chord() before DoModal and
// reads it after. The sheet is resizable; the pages' previews stretch.

#include <QDialog>

#include "model/elements/GuitarChordElement.h"
#include "platform/ui/Dialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace lyr {

class CChordLabelPanel;
class CChordPreview;
class CGuchLibrary;

// Shows the small "Ready" notice for `milliseconds` (held to 100..5000);
// IDOK when its timer closed it.
int ShowReadyNotice(int milliseconds, QWidget* parent = nullptr);

class CGuchEditSheet : public CDialog {
public:
    // `library` null: Change mode.
    CGuchEditSheet(const QString& caption, QWidget* parent, int startPage, CGuchLibrary* library);
    ~CGuchEditSheet() override;

    CGuitarChordElement& Chord() { return m_chord; }
    bool AddMode() const { return m_library != nullptr; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QTabWidget* Tabs() const { return m_tabs; }
    // The pages' previews (the Label page's is null in Change mode).
    CChordPreview* LabelPreview() const { return m_labelPreview; }
    CChordPreview* FretsPreview() const { return m_fretsPreview; }

    // After every change: asks (queued) for "Add" to follow the library.
    void PostChanged();
    // "Add" is enabled exactly when the library lacks the chord.
    void UpdateAddButton();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QWidget* MakeLabelPage();
    QWidget* MakeFretsPage();
    // The pages' controls from the chord (after Clear and Paste, and on opening).
    void FillFrets();
    void Redraw();
    void ChooseTool(int tool);

    CGuitarChordElement m_chord;
    CGuchLibrary* m_library;
    int m_startPage;
    QTabWidget* m_tabs;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    CChordLabelPanel* m_label = nullptr;
    CChordPreview* m_labelPreview = nullptr;
    CChordPreview* m_fretsPreview = nullptr;
    QComboBox* m_sizes = nullptr;
    QComboBox* m_positions = nullptr;
    QLineEdit* m_fretsLabel = nullptr;
    QToolButton* m_tools[3] = {};
    QToolButton* m_paste = nullptr;
    bool m_filling = false;
};

}  // namespace lyr
