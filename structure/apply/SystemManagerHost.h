#pragma once
// What the System Manager's apply needs from the score document that owns
// the score: its work copies (each one undo step), the starting signatures
// of staves a system gains, the question before an apply that may lose
// notes, and the views. The dialog answers it over the document; tests
// answer it with a document of their own and scripted answers.

#include <cstdint>
#include <span>

namespace lyr {

class CEMFScore;

// The loss question's buttons, in order.
enum class LossAnswer { NewScore, Apply, Cancel };

class SystemManagerHost {
public:
    virtual ~SystemManagerHost() = default;
    // Points `work` at a fresh copy of the score; false: the edit cannot be made.
    virtual bool BeginWorkCopy(CEMFScore& work) = 0;
    // Commits the work copy as one undo step; false when it was refused or
    // abandoned (WorkCopyAbandoned tells which).
    virtual bool CommitWorkCopy(CEMFScore& work) = 0;
    virtual bool WorkCopyAbandoned() const = 0;
    // Row 0's system of the score: staves of the parts marked `added` take
    // the starting clef, key and time of a neighbouring staff of a part
    // marked `kept` (indexed by part).
    virtual void CompleteShownStaves(CEMFScore& score, std::span<const std::uint8_t> kept,
                                     std::span<const std::uint8_t> added) = 0;
    // "OK-New", "OK" or "Cancel"; `dontAskAgain` gets the box's state.
    virtual LossAnswer AskDataLoss(bool& dontAskAgain) = 0;
    // While an apply runs (a File New meanwhile reads the System Manager's template).
    virtual void SetApplying(bool /*on*/) {}
    virtual void UpdateViews() {}
};

}  // namespace lyr
