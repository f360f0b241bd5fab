/*
 * Fills a message window with a clickable keypad and sends each click on as a command message. The
 * constructor creates the window hidden, adds the regions from a table and sets the receiver;
 * clicks then reach OnNotify.
 */
#include "app/widgets/StepKeyboardWnd.h"

#include "app/AppStrings.h"
#include "platform/ui/VirtualKeys.h"

namespace lyr {
namespace {

constexpr int kKeypadPicture = 259;
constexpr int kFirstStepCommand = 310;
constexpr int kLastStepCommand = 327;

// Each row holds the four edges, the command, the key and the shift flag. Commands may repeat: 325
// belongs to both VK_RIGHT and VK_RETURN, while VK_LEFT gives 324 plain and 326 with Shift.
constexpr HotRegion kKeypad[] = {
    {150, 14, 199, 49, 310, VK_DIVIDE, 0},   {200, 14, 249, 49, 311, VK_MULTIPLY, 0},
    {250, 14, 298, 49, 312, VK_SUBTRACT, 0}, {101, 50, 149, 99, 313, VK_NUMPAD0 + 7, 0},
    {150, 50, 199, 99, 314, VK_NUMPAD0 + 8, 0},  {200, 50, 249, 99, 315, VK_NUMPAD0 + 9, 0},
    {101, 101, 149, 149, 320, VK_NUMPAD0 + 4, 0}, {150, 101, 199, 149, 321, VK_NUMPAD0 + 5, 0},
    {200, 101, 249, 149, 322, VK_NUMPAD0 + 6, 0}, {101, 150, 149, 199, 317, VK_NUMPAD0 + 1, 0},
    {150, 150, 199, 199, 318, VK_NUMPAD0 + 2, 0}, {200, 150, 249, 199, 319, VK_NUMPAD0 + 3, 0},
    {101, 200, 199, 234, 316, VK_NUMPAD0, 0}, {200, 200, 249, 234, 323, VK_DECIMAL, 0},
    {8, 53, 37, 80, 324, VK_LEFT, 0},         {58, 53, 87, 80, 325, VK_RIGHT, 0},
    {250, 126, 298, 234, 325, VK_RETURN, 0},  {8, 152, 37, 179, 326, VK_LEFT, 1},
    {58, 152, 87, 179, 327, VK_RIGHT, 1},     {250, 50, 298, 124, 327, VK_ADD, 0},
};

}  // namespace

CStepKeyboardWnd::CStepKeyboardWnd(QWidget* parent) : CMessageWnd(parent) {
    // On failure no regions are added and IsMade() stays false.
    if (!Create(ids::kStepKeyboardCaption, ids::kStepKeyboardCheck, kKeypadPicture, false)) return;
    for (const HotRegion& r : kKeypad) Picture().AddRegion(r.left, r.top, r.right, r.bottom, r.command, r.key, r.shift);
    Picture().SetCommandReceiver([this](int command) { OnNotify(command); });
}

void CStepKeyboardWnd::OnNotify(int code) {
    if (code < kFirstStepCommand || code > kLastStepCommand) return;
    KeyMsg msg;
    msg.message = WM_COMMAND;
    msg.nChar = static_cast<UINT>(code);
    msg.pWnd = this;
    // Sent through the same entry as real keys, so the keyboard hook sees the command first.
    PreTranslateMessage(msg);
}

}  // namespace lyr
