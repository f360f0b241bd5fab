#pragma once
// The image document kind: its template (resource 130) with the image
// document, its plain MDI child frame and the image view, and its menu.

#include <memory>

#include "platform/ui/MDIChildWnd.h"

namespace lyr {

class CDocTemplate;

// The document window of image views; it adds nothing to the framework's.
class CImageFrame : public CMDIChildWnd {};

inline constexpr unsigned kImageTemplateResource = 130;

std::unique_ptr<CDocTemplate> MakeImageDocTemplate();

}  // namespace lyr
