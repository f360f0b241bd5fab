#pragma once
// What becomes of freshly scanned pages: freed, opened in a new image
// document, or saved as one TIFF file and recognised into a score.

#include <vector>

#include "imaging/interface/ImageHandle.h"

namespace lyr {

class CWinApp;
class ScanDialogs;

// Scanned page images in scanning order, each in a handle of its own (the
// image interface's polarity). Whatever is left in the list when it goes is
// freed.
struct PageList {
    PageList() = default;
    ~PageList();
    PageList(const PageList&) = delete;
    PageList& operator=(const PageList&) = delete;

    std::vector<ImageHandle> slots;
};

// Frees the pages from the last to the first; the list is empty. 1.
int FreePageList(PageList& pages);

// A new image document of the pages in order; pages beyond what it holds
// (32) are freed. The list is empty afterwards. 0 for an empty list (or
// when no document could be made, the pages then stay), else 1.
int OpenPagesAsImageDocument(CWinApp& app, PageList& pages);

// Asks for a TIFF file, writes the pages into it (uncompressed or CCITT G4,
// by the filter chosen) and frees them, then, with `startRecognition`,
// recognises the file into the active score or a new one. Before that, when
// scores are open, they are closed: after the Close Documents question when
// the active document is a score (or there is none), else without asking.
// 0 when nothing was saved (the pages stay in the list), else 1.
int RecognizeImages(CWinApp& app, PageList& pages, bool startRecognition, ScanDialogs& dialogs);

}  // namespace lyr
