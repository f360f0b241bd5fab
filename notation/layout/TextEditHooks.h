#pragma once
// What text and lyric editing needs from the layers around notation layout:
//
// - the palette's tool state word (the score document core answers it;
//   model/score/EditModeBits.h names its bits); 0 with nothing installed;
//   and whether the right mouse button is held (never without it);
// - the editing tools' services: the style font scaled for a device and zoom,
//   the verse count of a row, ending an in-place edit, the lyric hyphen
//   repair, the text-style dialog and applying a style to the selected texts.
//   Until the editing tools install theirs, plain stand-ins answer: the font
//   at its stored height zoomed, the largest verse count of the row's chords,
//   the edit committed and closed, no repair, no dialog;
// - a client device context of the view the score is edited in, for
//   measuring (the view sets the provider on the edit state).

#include <memory>
#include <string>

#include "model/score/EditModeBits.h"
#include "platform/core/HookSlot.h"
#include "platform/gfx/GdiTypes.h"

namespace lyr {

class CEMFEditScore;
class CEMFScore;
class DeviceContext;
struct TextStyle;
struct ZoomRatio;

// The tool classes text and lyric entry tell apart (Edit Shape moves a text).
inline constexpr int kTextToolClasses = editmode::kInsert | editmode::kChange | editmode::kDeleteGroup | editmode::kEditShape;

class ToolStateHooks {
public:
    virtual ~ToolStateHooks() = default;
    virtual int ToolState() { return 0; }
    // Switches the tool class (one of the class bits) and refreshes the cursor.
    virtual void SetToolClass(int /*toolClass*/) {}
    // Replaces the bits of `mask` in the tool state word with `bits`; the
    // word before.
    virtual int ReplaceToolBits(int /*mask*/, int /*bits*/) { return 0; }
    // The palette flag byte of a tool (checked 0x20, enabled 0x40); 0 for none.
    virtual int ToolFlags(int /*tool*/) { return 0; }
    // The multi-measure rest tool's count and the custom rhythmic group's
    // numbers (its tuplet number in the time of `normal`), as last chosen.
    virtual int MultiRestCount() { return 2; }
    virtual void CustomRhythmicGroup(int& tuplet, int& normal) {
        tuplet = 3;
        normal = 1;
    }
    // The tool pick-up from a symbol: every tool unchecked, a tool checked
    // as a palette click would check it (no dialog asks for its values), the
    // values of the multi-measure rest, custom time signature and custom
    // rhythmic group tools set, and the cursor refreshed for the tool state.
    virtual void ResetToolFlags() {}
    virtual void CheckTool(int /*tool*/) {}
    virtual void SetMultiRestCount(int /*count*/) {}
    virtual void SetCustomTimeSignature(int /*numerator*/, int /*denominator*/) {}
    virtual void SetCustomRhythmicGroup(int /*tuplet*/, int /*normal*/) {}
    virtual void RefreshCursor() {}
};

HookSlot<ToolStateHooks>& ToolStateSlot();
inline ToolStateHooks& ToolState() { return *ToolStateSlot().Get(); }

class TextEditServices {
public:
    virtual ~TextEditServices() = default;
    // The style's font for a device at a zoom (null: 1:1); a height of 0 becomes -1.
    virtual FontDesc ScaleLogFont(const TextStyle& style, int row, DeviceContext* dc, const ZoomRatio* zoom);
    virtual int MaxLyricVerses(CEMFScore& score, int row);
    // Commits and closes an in-place edit; 0 when none was open.
    virtual int EndTextEdit(CEMFEditScore& score);
    virtual void FixLyricHyphens(CEMFEditScore& /*score*/, int /*row*/) {}
    // The text-style dialog on the score's styles with `preset` chosen: the
    // chosen index, -1 on Cancel or without a dialog.
    virtual int ChooseTextStyle(CEMFEditScore& /*score*/, int /*preset*/) { return -1; }
    virtual void ApplyToSelectedTexts(CEMFEditScore& /*score*/, int /*style*/) {}
};
HookSlot<TextEditServices>& TextEditServicesSlot();
inline TextEditServices& TextEditing() { return *TextEditServicesSlot().Get(); }

// A client device context of the editing view, prepared for drawing at 1:1.
class MeasuringDcProvider {
public:
    virtual ~MeasuringDcProvider() = default;
    virtual std::unique_ptr<DeviceContext> ClientDC() = 0;
};

}  // namespace lyr
