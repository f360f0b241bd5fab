#pragma once
// The bits of the palette manager's tool state word, the one word that holds
// the edit mode. The palette manager (document/palettes) owns the word; the
// document's mode commands, the score view, the editing routines (through the
// notation layer's tool state hooks) and recognition (which writes its
// symbols in Insert) read and set it by these names.
//
// The tool-class bits form kClassMask: every mode change replaces the bits
// under that mask, so at most one of them is set. The other bits ride along.

namespace lyr::editmode {

// The stem direction of inserted notes: kStemDown follows the mouse over the
// staff; Edit > Special > Flip Stem with nothing selected toggles both bits of
// kForcedStem, and kFlipStem alone drives the menu's check.
inline constexpr int kFlipStem = 0x1;
inline constexpr int kStemDown = 0x2;
inline constexpr int kForcedStem = kFlipStem | kStemDown;
// The cursor fell back to the arrow, or is a mode cursor the image pane shows too.
inline constexpr int kArrowShown = 0x4;

// The tool classes.
inline constexpr int kNoteEdit = 0x8;  // note editing on existing stems: set with Change while Shift is held in the score view
inline constexpr int kInsert = 0x10;   // the state at start
inline constexpr int kChange = 0x20;
inline constexpr int kDeleteGroup = 0x40;
inline constexpr int kDeleteAny = 0x80;
inline constexpr int kSelect = 0x100;
inline constexpr int kSelectRight = 0x200;  // the select sub-mode of a right-button press
inline constexpr int kVoice = 0x400;        // a touched stem takes the current voice
inline constexpr int kZoom = 0x800;
inline constexpr int kPaste = 0x1000;         // pending: the next click places the clipboard
inline constexpr int kPasteReplace = 0x2000;  // pending, replacing what is there
inline constexpr int kEditShape = 0x8000;     // records and curve grips are dragged
inline constexpr int kProperties = 0x100000;
inline constexpr int kHand = 0x200000;
inline constexpr int kClassMask = 0x30BFF8;

// Beside the classes.
inline constexpr int kRestoring = 0x4000;        // a saved tool state is being restored: no tool dialogs
inline constexpr int kHiddenSymbols = 0x10000;   // Hidden Symbols mode: hidden records are shown, new ones hidden
inline constexpr int kOpenAtStartup = 0x20000;   // the palettes open at start-up (View > Open at Startup)

}  // namespace lyr::editmode
