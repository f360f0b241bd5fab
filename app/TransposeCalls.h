#pragma once
// The program's transposition: the Transpose sheet behind the score tools'
// table, the run behind the structure commands (TransposeJob over the
// options the sheet stored), the paste adaptation behind the store's paste,
// and the options of a first start.

namespace lyr {

class CEMFScore;
class ClefRepitcher;
struct TransposeOutcome;
struct TransposeRequest;

TransposeOutcome RunTransposition(CEMFScore& score, const TransposeRequest& request);
ClefRepitcher& ProgramPasteAdaptation();

}  // namespace lyr
