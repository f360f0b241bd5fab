#pragma once
// The three zone lists of the localizer: boxes that other recognisers have
// already claimed, against which later ones snap or clip their own boxes.
// They are never sorted and never written.

#include "recognition/localizer/CandidateList.h"

namespace lyr {

class CZoneList : public CCandidateList {
public:
    int Sort() override { return GetCount(); }
    int WriteAll(ScoreData, int) override { return GetCount(); }
};

// Cancelling naturals found at barlines by the key-signature test.
class CKeyChangeZoneList : public CZoneList {};
// Boxes of symbols the zone scanner and the chord diagrams leave alone.
class CSymbolZoneList : public CZoneList {};
// Text zones reported by text recognition.
class CTextZoneList : public CZoneList {};

}  // namespace lyr
