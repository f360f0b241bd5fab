#pragma once
// What the score document asks of the application around it: commands
// posted to the main window, image files opened in image documents, and the
// image file the application hands over to be recognised (a scan, an image
// already open). The fallback does this through the framework's application
// object and main window; tests install a recorder.

#include <string>
#include <vector>

#include "platform/core/HookSlot.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

class CEMFDoc;

// Commands the document posts after a recognition or a conversion.
namespace postcmd {
inline constexpr UINT kZoom25 = 276;
inline constexpr UINT kSystemReport = 61479;
}  // namespace postcmd

// The box under the hints and questions that are shown until it is ticked.
inline constexpr const char* kDoNotDisplayAgain = "Do not display this dialog box in the future";

// A question with buttons of its own and a "do not show again" box.
struct ButtonQuestion {
    std::string caption;
    std::string text;
    std::string check;  // the check box's text, empty for none
    std::vector<std::string> buttons;
    MsgIcon icon = MsgIcon::Question;
};

class DocumentShell {
public:
    virtual ~DocumentShell() = default;
    // Posts WM_COMMAND `id` to the main window (nothing without one).
    virtual void PostCommand(UINT id);
    // Opens the file through the image document template.
    virtual void OpenImageFile(const std::string& path);
    // The score document of the main frame's active frame, null when another kind is active.
    virtual CEMFDoc* ActiveScoreDocument();
    // Asks the question: the button chosen (0-based; -1 when closed
    // otherwise) and, in `checked`, whether the box was ticked.
    virtual int Ask(const ButtonQuestion& question, bool* checked);
    // Image Resolution Correction for a page of `name`: true for OK with the
    // new resolutions in dots per inch.
    virtual bool CorrectResolution(const std::string& name, int page, int* xDpi, int* yDpi);
};

HookSlot<DocumentShell>& DocumentShellSlot();
inline DocumentShell& Shell() { return *DocumentShellSlot().Get(); }

// The image file handed over for the next recognition, empty when none; the
// recognition set-up takes it and clears it.
std::string& ImageFileToRecognize();

}  // namespace lyr
