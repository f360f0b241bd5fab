#pragma once
// The staff geometry of notation layout with the layout passes the element
// handles ask for recorded: which chords were laid out again and which
// records were placed, with their arguments.

#include <cstdint>
#include <vector>

#include "notation/layout/ElementGeometry.h"

namespace lyr::test {

class RecordingElementLayout : public LayoutElementGeometry {
public:
    struct Call {
        int row = -1;
        int offset = -1;
        int x = 0;
        bool flagA = false;
        bool flagB = false;
        std::uint32_t tag = 0;
    };

    int LayoutChord(CEMFScore*, int offset, int mode, int row) override {
        chords.push_back({row, offset, mode});
        return 0;
    }
    int PlaceGuitarChord(CEMFScore*, int row, int offset, int x, bool noShift, bool subtractStaffLeft) override {
        guitarChords.push_back({row, offset, x, noShift, subtractStaffLeft});
        return offset;
    }
    int PlaceTempoMark(CEMFScore*, int row, int offset, int x, bool keepX) override {
        tempoMarks.push_back({row, offset, x, keepX});
        return offset;
    }
    int PlaceGlyphSymbol(CEMFScore*, int row, std::uint32_t tag, int offset) override {
        glyphSymbols.push_back({row, offset, 0, false, false, tag});
        return offset;
    }

    std::vector<Call> chords;  // x holds the mode
    std::vector<Call> guitarChords;
    std::vector<Call> tempoMarks;
    std::vector<Call> glyphSymbols;
};

}  // namespace lyr::test
