#pragma once
// A level stave for the page stave table of a test: five lines `spacing`
// apart from `top`, sampled at `samples` columns spread evenly from `left`
// to `right`, with `stroke` as the black length of its plain columns.

#include "recognition/analysis/PageStaveTable.h"

namespace lyr::test {

inline PageStaveEntry LevelStave(int left, int right, int top, int spacing, int stroke, int samples = 2) {
    PageStaveEntry e;
    e.m_nLeftX = left;
    e.m_nRightX = right;
    e.m_nSpacing = spacing;
    e.m_nPlainColumnBlack = stroke;
    e.m_nSamples = samples;
    for (int i = 0; i < samples; ++i) {
        e.m_aSamples[i].m_nX = left + (right - left) / (samples - 1) * i;
        for (int line = 0; line < 5; ++line) e.m_aSamples[i].m_aY[line] = top + spacing * line;
    }
    return e;
}

}  // namespace lyr::test
