#pragma once
// The program's step-recording window: the Step Time Recording Keyboard,
// shown while step-time recording runs when the Application option 0x80 is
// set. It lights the keypad keys the user presses and hands every step key
// and every click on its picture to the piano roll being recorded into.

#include <memory>

#include "midi/document/StepWindow.h"

namespace lyr {

class CStepKeyboardWnd;

class StepKeyboardCalls final : public StepWindowSeam {
public:
    StepKeyboardCalls();
    ~StepKeyboardCalls() override;

    bool Enabled() override;
    bool Create(SIZE& size) override;
    void Place(const RECT& rect) override;
    // The keyboard shows the keys, not the recorder's values.
    void ShowKey(int position, int length, int held) override;
    void TakeInput(std::uint32_t message, std::uint32_t code) override;
    bool Destroy() override;
    void Disable() override;
    bool MainClientRect(RECT& rect) override;
    RECT WorkArea() override;

    CStepKeyboardWnd* Window() const { return m_window.get(); }

private:
    std::unique_ptr<CStepKeyboardWnd> m_window;
};

}  // namespace lyr
