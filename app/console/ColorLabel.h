#pragma once
// A track's number on the track's colour: the number plus one, right-aligned
// in two places, in white on dark colours and black on light ones.

#include <QFont>

#include <optional>
#include <string>

#include "app/console/NotifyingLabel.h"
#include "platform/gfx/GdiTypes.h"

namespace lyr {

class CMCColorLabel : public NotifyingLabel {
public:
    // The text shown for a number: number + 1 as "%2d" (at most three
    // characters), empty for a negative number.
    static std::string NumberText(int nNumber);
    // White when red + 2 x green + blue is at most 384, else black.
    static COLORREF TextColorOn(COLORREF colour);

    bool Create(int nNumber, COLORREF colour, const RECT& rect, CWnd* pParent, UINT nID);
    void SetColor(COLORREF colour);

    COLORREF GetColor() const { return m_crBack; }
    COLORREF GetTextColor() const { return m_crText; }
    int GetNumber() const { return m_nNumber; }

private:
    int m_nNumber = 0;
    std::optional<QFont> m_font;  // made once, at the first creation
    COLORREF m_crBack = 0;
    COLORREF m_crText = 0;
};

}  // namespace lyr
