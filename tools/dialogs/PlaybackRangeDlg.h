#pragma once
// The value dialog of hairpins, crescendo and tempo-change lines, tempo words,
// dynamics and slurs: a start and an end slider over one range (the start
// hidden for one value), tied as the caller says, with their read-only
// mirrors; the apply-to-all box with the caller's question; the future-files
// box; for slurs a "None" box that disables the end slider; "Back to
// default" shows the remembered values, "Reset Defaults" makes the factory
// pair the one remembered. Everything reaches the caller's values on OK only.

#include "notation/edit/tools/ToolDialogs.h"
#include "platform/ui/Dialog.h"

class QCheckBox;
class QLineEdit;
class QSlider;

namespace lyr {

class CPlaybackRangeDlg : public CDialog {
public:
    explicit CPlaybackRangeDlg(SpannerValues& values, QWidget* parent = nullptr);

    QSlider* StartSlider() const { return m_start; }
    QSlider* EndSlider() const { return m_end; }

protected:
    void OnOK() override;

private:
    void Moved(bool start);
    void BackToDefault();
    void ResetDefaults();
    void NoneToggled();

    SpannerValues& m_values;
    int m_defaultStart, m_defaultEnd;
    bool m_defaultNone;
    bool m_reset = false;
    QSlider* m_start;
    QSlider* m_end;
    QLineEdit* m_startMirror;
    QLineEdit* m_endMirror;
    QCheckBox* m_applyToAll;
    QCheckBox* m_future;
    QCheckBox* m_none;
};

}  // namespace lyr
