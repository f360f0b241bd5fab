#pragma once
// The mark lists of the dynamics recogniser: one list per dynamic mark (pp
// to sf) with its references, largest distance, size gates and letter-shape
// checks, written as 'dyns' records; and the sign lists of the two pedal
// signs, written as 'pedl' records. The localizer holds one set of them.

#include <array>
#include <cstdint>

#include "recognition/localizer/DynamicsRecognizer.h"

namespace lyr {

class CDynamicsList : public CDynamicsRecognizer {
public:
    CDynamicsList() = default;
    CDynamicsList(int toolId, std::array<int, 6> references, int maxDistance);

    // 'dyns' records with the code of the list's tool and its velocity.
    int WriteAll(ScoreData data, int row) override;

    // Letter checks; each may move the box's right edge.
    bool HasTwoStrokes(const AnalysisPage& runs, RECT& box, int stave) const;
    bool HasTwoStrokesRightHalf(const AnalysisPage& runs, RECT& box, int stave) const;
    bool HasTwoStrokesLeftPart(const AnalysisPage& runs, RECT& box, int stave) const;
    bool HasThreeArches(const AnalysisPage& runs, RECT& box, int stave) const;
    bool HasForteStroke(const AnalysisPage& runs, RECT& box, int stave) const;
    bool HasForteProfile(const AnalysisPage& runs, const RECT& box, int stave) const;
    bool HasFortePianoSplit(const AnalysisPage& runs, const RECT& box, int stave) const;
    bool HasSforzatoSplit(const AnalysisPage& runs, const RECT& box, int stave) const;
};

// Each Test: the size gates, the distance, then the letter checks.
class CPianissimoList : public CDynamicsList {
public:
    CPianissimoList();
    int Test(const AnalysisPage& runs, const RECT& box, int stave, CDynamicsRecognizer& recognizer) override;
};
class CPianoList : public CDynamicsList {
public:
    CPianoList();
    int Test(const AnalysisPage& runs, const RECT& box, int stave, CDynamicsRecognizer& recognizer) override;
};
class CMezzoPianoList : public CDynamicsList {
public:
    CMezzoPianoList();
    int Test(const AnalysisPage& runs, const RECT& box, int stave, CDynamicsRecognizer& recognizer) override;
};
class CFortePianoList : public CDynamicsList {
public:
    CFortePianoList();
    int Test(const AnalysisPage& runs, const RECT& box, int stave, CDynamicsRecognizer& recognizer) override;
};
class CMezzoForteList : public CDynamicsList {
public:
    CMezzoForteList();
    int Test(const AnalysisPage& runs, const RECT& box, int stave, CDynamicsRecognizer& recognizer) override;
};
class CForteList : public CDynamicsList {
public:
    CForteList();
    int Test(const AnalysisPage& runs, const RECT& box, int stave, CDynamicsRecognizer& recognizer) override;
};
class CFortissimoList : public CDynamicsList {
public:
    CFortissimoList();
    int Test(const AnalysisPage& runs, const RECT& box, int stave, CDynamicsRecognizer& recognizer) override;
};
class CSforzatoList : public CDynamicsList {
public:
    CSforzatoList();
    int Test(const AnalysisPage& runs, const RECT& box, int stave, CDynamicsRecognizer& recognizer) override;
};
class CSforzandoList : public CDynamicsList {
public:
    CSforzandoList();
    int Test(const AnalysisPage& runs, const RECT& box, int stave, CDynamicsRecognizer& recognizer) override;
};

// Glyph signs written through the single-byte mark tags.
class CSignList : public CDynamicsRecognizer {
public:
    CSignList() = default;
    CSignList(int toolId, std::array<int, 6> references, int maxDistance);
    int WriteAll(ScoreData data, int row) override;
};

// The wide pedal sign ('pedl' code 1).
class CPedalRecognizer : public CSignList {
public:
    CPedalRecognizer();
    int Test(const AnalysisPage& runs, const RECT& box, int stave, CDynamicsRecognizer& recognizer) override;
};

// The compact pedal sign ('pedl' code 0).
class CPedalRecognizerAlt : public CSignList {
public:
    CPedalRecognizerAlt();
    int Test(const AnalysisPage& runs, const RECT& box, int stave, CDynamicsRecognizer& recognizer) override;
};

// The nine dynamics lists come first, in the order they are tried.
inline constexpr int kDynamicMarkLists = 9;

struct DynamicsMarkLists {
    CPianissimoList pianissimo;
    CPianoList piano;
    CMezzoPianoList mezzoPiano;
    CFortePianoList fortePiano;
    CMezzoForteList mezzoForte;
    CForteList forte;
    CFortissimoList fortissimo;
    CSforzatoList sforzato;
    CSforzandoList sforzando;
    CPedalRecognizer pedal;
    CPedalRecognizerAlt pedalAlt;

    // In the order they are tried.
    std::array<CDynamicsRecognizer*, 11> All() {
        return {&pianissimo, &piano, &mezzoPiano, &fortePiano, &mezzoForte, &forte,
                &fortissimo, &sforzato, &sforzando, &pedal, &pedalAlt};
    }
    void RemoveAll() {
        for (CDynamicsRecognizer* list : All()) list->RemoveAll();
    }
    // The match stage paints the lists out of the page: the two pedal signs,
    // then the dynamics in the order they are tried.
    void MarkAreas(CSymbolEraser& eraser);
    // The write stage's two steps: the pedal signs, then the dynamics.
    int WritePedals(ScoreData data, int row);
    int WriteDynamics(ScoreData data, int row);
};

}  // namespace lyr
