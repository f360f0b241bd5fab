#pragma once
// The Transpose sheet: a Type page (to a clef, to a key or by half steps,
// with its options) and a Limits page (which measures, part and voice). It
// is filled from the stored options and the score; OK stores the options in
// the "Transp" block and leaves the choices for the Transpose command.

#include <QDialog>
#include <algorithm>
#include <QWidget>

#include "document/StructureChoices.h"
#include "tools/transpose/TransposeOptions.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QScrollBar;
class QSpinBox;
class QTabWidget;

namespace lyr {

class CEMFScore;
class CTransposePreview;
class CTransposeTypePage;

class CTransposeLimitsPage : public QWidget {
public:
    // Measures as displayed; the first and last selected measure are used when stems are selected.
    CTransposeLimitsPage(CEMFScore& score, const TransposeChoices& choices, QWidget* parent = nullptr);

    int range = 0;  // 0 entire score, 1 selected area, 2 measures
    int fromMeasure = 1, toMeasure = 1;
    int partIndex = 0;   // 0 all parts, else the staff entry + 1
    int voiceIndex = 0;  // 0 all voices, 1..4
    int firstMeasure = 1, lastMeasure = 1;

    void SetTypePage(CTransposeTypePage* page) { m_type = page; }
    void ReadControls();
    void FillControls();
    void ApplyEnabling();
    // The line of the cursor staff's part.
    int CursorLine() const { return std::min(m_cursorStaff + 1, std::max(PartLines() - 1, 0)); }
    int PartLines() const;
    // The part a line stands for (the cursor staff's part for "All Parts").
    int PartOfLine(int line) const;
    // False, with the reason, when the measures lie outside their ranges.
    bool Validate(std::string& reason) const;

    QRadioButton* RangeButton(int kind) const { return m_ranges[kind]; }
    QSpinBox* FromSpin() const { return m_from; }
    QSpinBox* ThroughSpin() const { return m_through; }
    QComboBox* PartCombo() const { return m_parts; }
    QComboBox* VoiceCombo() const { return m_voices; }

private:
    void PartChanged();

    CEMFScore& m_score;
    CTransposeTypePage* m_type = nullptr;
    int m_cursorStaff = 0;
    QRadioButton* m_ranges[3] = {};
    QSpinBox* m_from;
    QSpinBox* m_through;
    QComboBox* m_parts;
    QComboBox* m_voices;
};

class CTransposeTypePage : public QWidget {
public:
    CTransposeTypePage(CEMFScore& score, CTransposeLimitsPage& limits, QWidget* parent = nullptr);

    int mode = 0, direction = 1, halfSteps = 0, enharmonic = 0, octaves = 0, adjustStems = 0;
    int transposeSymbols = 1, askChord = 0, moveRests = 0, strategy = 1;
    int key = 0, clef = 1;

    int GetMode() const;
    void SetMode(int value);
    int GetMoveNotes();
    void SetMoveNotes(int value);
    int GetKey() const;
    void SetKey(int value);
    int GetClef() const;
    void SetClef(int value);

    // Copies of the options to the page and back (through the page's own setters and getters).
    void Load(const TransposeOptions& options);
    void Store(TransposeOptions& options);
    // Sets the controls from the values (after Load and the key and clef in force).
    void Start();
    void ReadControls();
    void ApplyEnabling();

    QRadioButton* ModeButton(int m) const { return m_modes[m]; }
    QScrollBar* Bar() const { return m_bar; }
    QCheckBox* MoveNotesBox() const { return m_moveNotes; }
    QRadioButton* DirectionButton(int index) const { return m_directions[index]; }
    QSpinBox* HalfStepSpin() const { return m_halfSteps; }
    QSpinBox* OctaveSpin() const { return m_octaves; }
    QCheckBox* SymbolsBox() const { return m_symbols; }
    QCheckBox* AskChordBox() const { return m_askChord; }
    QComboBox* StrategyCombo() const { return m_strategy; }
    QLabel* MajorName() const { return m_major; }
    QLabel* MinorName() const { return m_minor; }
    CTransposePreview* Preview() const { return m_preview; }

private:
    void ModeClicked(int newMode);
    void BarAction(int action);
    void BarMoved();
    void ShowKeyNames();

    CEMFScore& m_score;
    CTransposeLimitsPage& m_limits;
    int m_keyModeKey = 0, m_keyModePart = 0, m_clefModeClef = 1, m_clefModePart = 0;
    bool m_started = false;
    QRadioButton* m_modes[3] = {};
    QButtonGroup* m_modeGroup;
    QScrollBar* m_bar;
    QLabel* m_major;
    QLabel* m_minor;
    CTransposePreview* m_preview;
    QCheckBox* m_moveNotes;
    QRadioButton* m_directions[3] = {};  // up, down, closest
    QSpinBox* m_halfSteps;
    QCheckBox* m_enharmonic;
    QSpinBox* m_octaves;
    QCheckBox* m_stems;
    QCheckBox* m_symbols;
    QCheckBox* m_askChord;
    QComboBox* m_strategy;
    QCheckBox* m_rests;
};

class CTransposeSheet : public QDialog {
public:
    CTransposeSheet(CEMFScore& score, const TransposeChoices& choices, QWidget* parent = nullptr);

    CTransposeTypePage& TypePage() const { return *m_type; }
    CTransposeLimitsPage& LimitsPage() const { return *m_limits; }
    QTabWidget* Tabs() const { return m_tabs; }

    // After OK: the choices for the command (the options are stored by then).
    void ReadChoices(TransposeChoices& choices) const;

    // OK: refused with the reason while the measures lie outside their ranges.
    void accept() override;

private:
    QTabWidget* m_tabs;
    CTransposeLimitsPage* m_limits;
    CTransposeTypePage* m_type;
};

// Runs the sheet modally; true for OK with `choices` filled and the options stored.
bool RunTransposeSheet(CEMFScore& score, TransposeChoices& choices, QWidget* parent = nullptr);

}  // namespace lyr
