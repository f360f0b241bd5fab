#pragma once
// The chord preview: a chord's diagram drawn into the control, scaled by the
// chord's size, or the control's own text when it has no chord. Made
// editable, the mouse draws the diagram with the process-wide diagram tool
// (dot, mute, barre; a right click clears a string) and every change is
// handed to `onChanged`.

#include <QWidget>

#include <functional>

#include "platform/gfx/GdiTypes.h"
#include "tools/libraries/ChordDiagramEdits.h"

namespace lyr {

// The tool the diagram editors share; the dot tool whenever a page is made.
DiagramTool& CurrentDiagramTool();

class CChordPreview : public QWidget {
public:
    explicit CChordPreview(QWidget* parent = nullptr);

    // Null: no chord (the text shows). Redraws at once.
    void SetChord(CGuitarChordElement* chord);
    CGuitarChordElement* Chord() const { return m_chord; }
    void SetColours(COLORREF lines, COLORREF markers);
    void SetText(const QString& text);
    QString Text() const { return m_text; }
    void SetEditable(bool editable) { m_editable = editable; }

    std::function<void()> onChanged;
    // After the mute tool gave way to the dot tool.
    std::function<void()> onToolChanged;

    QSize sizeHint() const override { return {180, 180}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    RECT Client() const;
    void Changed();

    CGuitarChordElement* m_chord = nullptr;
    COLORREF m_lines;
    COLORREF m_markers;
    QString m_text;
    bool m_editable = false;
    int m_barreString = -1;  // the string a barre drag started on
};

}  // namespace lyr
