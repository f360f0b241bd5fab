#pragma once
// The exceptions of symbol recognition. A recogniser that meets an element
// it cannot handle throws one of these kinds by value; the loop over stems,
// notes, staves or list entries catches `const CLocExc&` around that one
// element and goes on with the next. One handler type catches the family.

#include <string>

namespace lyr {

class CLocExc {
public:
    virtual ~CLocExc() = default;
    virtual std::string GetText() const;
};

class CLocExc_BadNum : public CLocExc {
public:
    explicit CLocExc_BadNum(int number) : m_nNumber(number) {}
    std::string GetText() const override;
    int m_nNumber;

protected:
    std::string Format(const char* kind) const;
};

class CLocExc_BadNumStave : public CLocExc_BadNum {
public:
    using CLocExc_BadNum::CLocExc_BadNum;
    std::string GetText() const override;
};

class CLocExc_BadNumStem : public CLocExc_BadNum {
public:
    using CLocExc_BadNum::CLocExc_BadNum;
    std::string GetText() const override;
};

class CLocExc_BadNumNote : public CLocExc_BadNum {
public:
    using CLocExc_BadNum::CLocExc_BadNum;
    std::string GetText() const override;
};

class CLocExc_BadStaveParamsTrBufNum : public CLocExc_BadNum {
public:
    using CLocExc_BadNum::CLocExc_BadNum;
    std::string GetText() const override;
};

class CLocExc_BadRect : public CLocExc {
public:
    CLocExc_BadRect(int left, int top, int right, int bottom)
        : m_nLeft(left), m_nTop(top), m_nRight(right), m_nBottom(bottom) {}
    std::string GetText() const override;
    int m_nLeft;
    int m_nTop;
    int m_nRight;
    int m_nBottom;
};

// The kinds that carry nothing: each answers its own name.
#define LYR_LOC_PLAIN_EXCEPTION(Kind)             \
    class Kind : public CLocExc {                 \
    public:                                       \
        std::string GetText() const override { return #Kind; } \
    };
LYR_LOC_PLAIN_EXCEPTION(CLocExc_BadStaveParams)
LYR_LOC_PLAIN_EXCEPTION(CLocExc_BadStaveParamsCut)
LYR_LOC_PLAIN_EXCEPTION(CLocExc_BadStaveParamsTrBuf)
LYR_LOC_PLAIN_EXCEPTION(CLocExc_NoMemory)
LYR_LOC_PLAIN_EXCEPTION(CLocExc_NoStemsInBeam)
LYR_LOC_PLAIN_EXCEPTION(CLocExc_NoEmptyStem)
LYR_LOC_PLAIN_EXCEPTION(CLocExc_NoTakenStem)
LYR_LOC_PLAIN_EXCEPTION(CLocExc_NoEmptyNote)
LYR_LOC_PLAIN_EXCEPTION(CLocExc_NoTakenNote)
LYR_LOC_PLAIN_EXCEPTION(CLocExc_NoEmptyNoteTry)
LYR_LOC_PLAIN_EXCEPTION(CLocExc_NotRecognizedBeam)
#undef LYR_LOC_PLAIN_EXCEPTION

// A work buffer of the candidate dispatcher could not be allocated. Not a
// CLocExc: no per-element handler catches it; the page driver ends the page.
class CLocLostLocalizerAllocateError {};

}  // namespace lyr
