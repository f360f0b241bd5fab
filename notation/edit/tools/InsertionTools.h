#pragma once
// The insertion routines of the palette tools that the symbol dispatch
// reaches but the editing tools own (clefs, barlines, signatures, marks,
// lines, glyph symbols, tempo marks, arpeggios, glissandi, Delete Any and
// Properties clicks). The editing tools install them; until then each
// answers -1 (not handled).
//
// Every routine takes the document's score object with cursor row 0 on the
// staff clicked, the tool and the rectangle in page units (a click is the
// rectangle's top-left) and answers a repaint code: 0 nothing, 1 the current
// record, 2 the staff, 3 the system, 4 everything.

#include "platform/core/Geometry.h"
#include "platform/core/HookSlot.h"

namespace lyr {

class CEMFEditScore;

class InsertionTools {
public:
    virtual ~InsertionTools() = default;
    virtual int DeleteAnyAt(CEMFEditScore&, int /*x*/, int /*y*/) { return -1; }
    virtual int PropertiesAt(CEMFEditScore&, int /*x*/, int /*y*/) { return -1; }
    virtual int InsertClef(CEMFEditScore&, int /*tool*/, const RECT&) { return -1; }
    virtual int InsertBarline(CEMFEditScore&, int /*tool*/, const RECT&) { return -1; }
    virtual int EndingToolClick(CEMFEditScore&, int /*tool*/, const RECT&) { return -1; }
    virtual int InsertRepeatSign(CEMFEditScore&, int /*tool*/, const RECT&) { return -1; }
    virtual int InsertTimeSignature(CEMFEditScore&, int /*tool*/, const RECT&) { return -1; }
    virtual int InsertKeySignature(CEMFEditScore&, int /*tool*/, const RECT&) { return -1; }
    virtual int InsertTempo(CEMFEditScore&, int /*tool*/, const RECT&) { return -1; }
    virtual int InsertHairpin(CEMFEditScore&, int /*tool*/, const RECT&) { return -1; }
    virtual int InsertSlur(CEMFEditScore&, int /*tool*/, const RECT&) { return -1; }
    virtual int InsertTrill(CEMFEditScore&, int /*tool*/, const RECT&) { return -1; }
    virtual int InsertGuitarChord(CEMFEditScore&, int /*tool*/, const RECT&) { return -1; }
    virtual int InsertPedal(CEMFEditScore&, int /*tool*/, const RECT&) { return -1; }
    virtual int ArpeggioTool(CEMFEditScore&, int /*tool*/, const RECT&) { return -1; }
    virtual int InsertGlissando(CEMFEditScore&, int /*tool*/, const RECT&) { return -1; }
    virtual int InsertDynamic(CEMFEditScore&, int /*tool*/, const RECT&) { return -1; }
    virtual int GlyphSymbolTool(CEMFEditScore&, int /*tool*/, const RECT&) { return -1; }
    virtual int LineSymbolTool(CEMFEditScore&, int /*tool*/, const RECT&) { return -1; }
    virtual int MetronomeMarkTool(CEMFEditScore&, int /*tool*/, const RECT&) { return -1; }
};

HookSlot<InsertionTools>& InsertionToolsSlot();
inline InsertionTools& InsertionCalls() { return *InsertionToolsSlot().Get(); }

}  // namespace lyr
