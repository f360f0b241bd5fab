#pragma once
// A traced beam piece as the tests of beam segments and beam groups build it.

#include "recognition/notes/StemPart.h"

namespace lyr::test {

inline CLocStemPart Piece(int x1, int y1, int x2, int y2, int thick, int beams = 1, double gradient = 0.0) {
    CLocStemPart p;
    p.m_bFound = 1;
    p.m_x1 = x1;
    p.m_y1 = y1;
    p.m_x2 = x2;
    p.m_y2 = y2;
    p.m_nThick = thick;
    p.m_nBeams = beams;
    p.m_dGradient = gradient;
    return p;
}

}  // namespace lyr::test
