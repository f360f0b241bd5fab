#pragma once
// What a score made from the New Document settings starts with: the clefs
// and keys of its staff template, end barlines on every staff and the
// initial time signature.

namespace lyr {

class CEMFScore;

// Staff template t (ApplyStaffTemplate) on every system of row 0's score
// part. Row 0 is put back. 1.
int ApplyToPartSystems(CEMFScore& score, int t);
// For every page and system of row 0's score part: the start and end
// barlines of the first staff's system (on every staff). Row 0 is put back. 1.
int AddEndBarlinesToPart(CEMFScore& score);
// Common time on every staff of the score part's first system, four line
// spacings right of the staff's left end. Row 0 is put back. 1.
int InsertDefaultTimeSignature(CEMFScore& score);

}  // namespace lyr
