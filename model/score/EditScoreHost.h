#pragma once
// What the edit score asks of the view that edits it and of its document:
// whether the M key is held in the view (trills, hairpins and slurs are then
// placed as drawn), and the document's tempo display value changed with
// the score part's initial time signature. Without them the flag is 0 and
// nothing is stored.

namespace lyr {

class EditScoreViewLink {
public:
    virtual ~EditScoreViewLink() = default;
    // 1 while the M key is held in the view, else 0.
    virtual int MKeyPlacementFlag() const = 0;
};

class EditScoreDocLink {
public:
    virtual ~EditScoreDocLink() = default;
    // Stores the score's tempo value and brings playback and views up to date.
    virtual void StoreTempo(int tempo, int hint) = 0;
};

}  // namespace lyr
