#pragma once
// A drop-down list of colours: nine standard colours drawn as swatches and
// a last item, "Other...", that holds any other colour (drawn as its swatch
// in the closed box, as the text in the open list).

#include <QComboBox>

#include "platform/gfx/GdiTypes.h"

namespace lyr {

inline constexpr COLORREF kStandardColours[] = {0x000000, 0x0000FF, 0x00C000, 0xFF0000, 0x808080,
                                                0x800080, 0x00FFFF, 0xFFFF00, 0xC080FF};
inline constexpr int kOtherColourItem = 9;

class CColorComboBox : public QComboBox {
public:
    explicit CColorComboBox(QWidget* parent = nullptr);

    // The colour becomes the last item's; the first item holding it is
    // selected (a standard colour's item, else "Other..."). The index.
    int SelectColor(COLORREF colour);
    COLORREF ItemColour(int index) const;
    COLORREF SelectedColour() const { return ItemColour(currentIndex()); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace lyr
