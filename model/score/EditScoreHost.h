#pragma once
// What the edit score asks of the view that edits it and of its document:
// whether the M key is held in the view (trills, hairpins and slurs are then
// placed as drawn) and where a changed initial tempo is kept. Without a host
// the flag is 0 and nothing is stored.

namespace lyr {

class EditScoreHost {
public:
    virtual ~EditScoreHost() = default;
    // 1 while the M key is held in the view, else 0.
    virtual int MKeyPlacementFlag() const { return 0; }
    // The document's display value doubled or halved by a change of the
    // score part's initial 2/4 time signature.
    virtual void StoreTempo(int /*tempo*/, int /*hint*/) {}
};

}  // namespace lyr
