#pragma once
// The flat score-building interface: plain functions through which
// recognition, MIDI conversion, NIFF import, the store's point-based inserts
// and the structure dialogs build notation. Each takes the score data block
// to work on, finds the score object of the open document that owns it and
// runs one layout or edit on cursor row 0. Nothing is kept between calls.
//
// The calls marked "null allowed" take a null block for the active one of
// the current score context. A block no open document owns has no score
// object: those calls then answer -1 and change nothing (the others their
// own failure, 0). The engines reach these calls through the store's
// ScoreApiHooks (store/hooks/ScoreApiHooks.h), installed at start-up.

#include <cstdint>

#include "store/blocks/ScoreBlocks.h"
#include "store/hooks/ScoreApiHooks.h"

namespace lyr {

// Null allowed. Measures of the whole score.
int ScoreApiCountMeasures(ScoreData context, int row);
// On row 0 of the current score context (the context argument is not used):
// a 42-byte "tieb" (marks with a high nibble) or "tie-" behind the note under
// the page point, or the note at the offset, and behind the ties that note
// already has; its playback rendered again. The new offset in the low 16
// bits, 0xFFFF there when row 0 holds no staff or no note is found.
std::int32_t ScoreApiInsertTieAtPoint(ScoreData context, std::int32_t point, int marks);
std::int32_t ScoreApiInsertTieAfterNote(ScoreData context, int note, int marks);
// The record at the offset of the row removed: the offset, else 0.
int ScoreApiDeleteRecord(ScoreData context, int row, int offset);
// The "tieb" and "tie-" records with the id removed from the row's staff, the
// marks of the note before each cleared: bit 0 a start removed, bit 1 an end.
int ScoreApiRemoveTieRecords(ScoreData context, int row, int tieId);
// The whole tie removed, also when its halves lie in neighbouring systems
// (or pages); row 0 back on its chord, stem and note. 1, or 0 on a failed
// seek (what was removed stays removed).
int ScoreApiRemoveTie(ScoreData context, int tieId);
// Null allowed. The beam group at the chord: mode 2 for direction -1, 3 for
// 1, 1 otherwise. LayoutBeam's answer.
int ScoreApiLayoutBeam(ScoreData context, int chord, int direction);
// Null allowed. The arpeggio at the offset applied again; -1 for a negative offset.
int ScoreApiLayoutArpeggio(ScoreData context, int offset);
// Null allowed. The tie between the page points (x1, y1) and (x2, y2) shaped
// below (non-zero) or above the notes: ShapeTie's answer (notation/edit/operations/Ties.h).
int ScoreApiShapeTie(ScoreData context, int startOffset, int endOffset, int x1, int y1, int x2, int y2, int below);
// Null allowed. The chord laid out again (mode 1).
int ScoreApiLayoutChord(ScoreData context, int chord);
// Null allowed. Every chord (all non-zero) or the selected ones of row 0's
// staff to the system end; the number laid out.
int ScoreApiRelayoutRowChords(ScoreData context, int unused, int all);
// Null allowed. The box of the chord or rest at the offset placed at x.
int ScoreApiLayoutVerticalEvent(ScoreData context, int offset, int x);
// Null allowed. The signature at the offset of the row laid out at staff x;
// the offset given, -1 when it is negative.
int ScoreApiLayoutClef(ScoreData context, int offset, int x, int row);
int ScoreApiLayoutKeySignature(ScoreData context, int offset, int x, int row);
int ScoreApiLayoutTimeSignature(ScoreData context, int offset, int x, int row);
// Null allowed. The tie from the note at (or first after) `first` to the
// note at `second` (-1: its partner); see ScoreApiHooks::LinkStems.
int ScoreApiLinkStems(ScoreData context, int first, int second, int direction, int* out);
// Null allowed. The slur pair shaped; see ScoreApiHooks::ShapeSlur.
int ScoreApiShapeSlur(ScoreData context, int start, int end, const RECT* area, int side, const std::int16_t* ends);
// 1 when "Sound tone when inserting notes" is on and a note insertion by the
// user is under way, else 0.
int ScoreApiSoundOnInsert();

// Raised by the note insertion routine while it runs.
class NoteInsertionScope {
public:
    NoteInsertionScope();
    ~NoteInsertionScope();
    NoteInsertionScope(const NoteInsertionScope&) = delete;
    NoteInsertionScope& operator=(const NoteInsertionScope&) = delete;
};

// The calls above as the store's hook table.
class EditingScoreApi : public ScoreApiHooks {
public:
    int CountMeasures(ScoreData data, int row) override;
    std::int32_t InsertTieAtPoint(ScoreData data, std::int32_t point, int marks) override;
    std::int32_t InsertTieAfterNote(ScoreData data, int note, int marks) override;
    int DeleteRecord(ScoreData data, int row, int offset) override;
    int RemoveTieRecords(ScoreData data, int row, int tieId) override;
    int RemoveTie(ScoreData data, int tieId) override;
    int LayoutBeam(ScoreData data, int chord, int direction) override;
    int LayoutArpeggio(ScoreData data, int offset) override;
    int ShapeTie(ScoreData data, int startOffset, int endOffset, int x1, int y1, int x2, int y2, int below) override;
    int LayoutChord(ScoreData data, int chord) override;
    int RelayoutRowChords(ScoreData data, int unused, int all) override;
    int LayoutVerticalEvent(ScoreData data, int offset, int x) override;
    int LayoutClef(ScoreData data, int offset, int x, int row) override;
    int LayoutKeySignature(ScoreData data, int offset, int x, int row) override;
    int LayoutTimeSignature(ScoreData data, int offset, int x, int row) override;
    int LinkStems(ScoreData data, int first, int second, int direction, int* out) override;
    int ShapeSlur(ScoreData data, int start, int end, const RECT* area, int side, const std::int16_t* ends) override;
    int SoundOnInsert() override;
};
ScoreApiHooks& EditingScoreApiCalls();

}  // namespace lyr
