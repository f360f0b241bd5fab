#pragma once
// The Drum Set dialog's drawing: the staff picture between the two columns
// of drum names with a line from every staff position to its drum, drawn
// through the device-context layer into a 460 x 400 image. The mouse
// reconnects lines by drag and drop, a right click unlinks a position and
// Shift+click sounds a drum on the drum channel.

#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "tools/dialogs/DrumMap.h"

namespace lyr {

class DeviceContext;

class CDrumMapCtrl : public QWidget {
public:
    // `outputs` is the timer module's output mask the drums sound on.
    explicit CDrumMapCtrl(std::uint32_t outputs, QWidget* parent = nullptr);

    // Takes the block's notes, the drum names and the staff picture; false
    // (and an empty control) without the picture.
    bool Init(std::span<const std::uint8_t> block);
    void ResetToDefaults();
    void StoreTo(DrumSetBlock& block) const { m_map.StoreTo(block); }
    bool IsComplete() const { return m_map.IsComplete(); }
    bool HitTest(POINT point, DrumMapItem* out) const { return m_map.HitTest(point, out); }

    const DrumMap& Map() const { return m_map; }
    // The picture as the last paint composed it.
    QImage Composed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Compose();
    void DrawLabel(DeviceContext& dc, const DrumMapItem& item, bool highlighted) const;

    DrumMap m_map;
    DrumMap::Sounder m_sounder;
    QImage m_picture;
    QImage m_background;
    QImage m_composed;
    std::array<std::string, DrumMap::kLastNote - DrumMap::kFirstNote + 1> m_names;
};

}  // namespace lyr
