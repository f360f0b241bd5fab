#pragma once
// The console's buttons where its skin has no picture for them: the mute,
// solo and lock toggles light as a small lamp, and the transport buttons
// show their glyph on a raised face. A picture in the skin wins.

#include <QColor>
#include <QString>

#include "app/console/MCButton.h"

namespace lyr {

class ConsoleToggle : public CMCToggleButton {
public:
    explicit ConsoleToggle(QColor lit) : m_lit(lit) {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_lit;
};

class ConsoleTransportButton : public CMCButton {
public:
    // One glyph per state (0 to 2).
    ConsoleTransportButton(QString glyph0, QString glyph1, QString glyph2);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_glyphs[3];
};

}  // namespace lyr
