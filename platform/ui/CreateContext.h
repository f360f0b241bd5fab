#pragma once
// What a frame, splitter or view is created with: the view kind to make, the
// document it shows, the template, the view it was split from and the frame.

#include <functional>

namespace lyr {

class CDocTemplate;
class CDocument;
class CFrameWnd;
class CView;

// Makes a new view object (nullptr when it cannot).
using ViewFactory = std::function<CView*()>;

struct CCreateContext {
    ViewFactory m_pNewViewClass;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

}  // namespace lyr
