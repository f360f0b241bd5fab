#pragma once
// The image document: the pages of one image file (TIFF, BMP, or a PDF after
// conversion) or of a scan, a floating selection, a one-step undo and redo,
// and the editing settings of its views' tools. Every change of page content
// is made here; the view draws and turns the mouse into these calls.
//
// Pages are imaging-library images (a set bilevel bit is black).

#include <QImage>

#include <array>
#include <cstdint>
#include <string>

#include "imaging/library/ImageObject.h"
#include "imaging/ui/ImageCommandIds.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/ui/Document.h"

namespace lyr {

class CImageView;

// Selection modes: how a floating selection is merged into the page.
inline constexpr std::uint32_t kSelectionOpaque = 0x00CC0020;       // SRCCOPY
inline constexpr std::uint32_t kSelectionTransparent = 0x008800C6;  // SRCAND: only black lands
inline constexpr COLORREF kPenBlack = 0x000000;
inline constexpr COLORREF kPenWhite = 0xFFFFFF;

// The image tools (command = tool + 96).
enum ImageTool : int { kToolNone = 0, kToolSelection = 1, kToolLine = 2, kToolBrush = 3, kToolDeskew = 4, kToolZoom = 5 };

// The save formats (shared with the imaging library's loaders and savers).
inline constexpr int kSaveTiffNone = 1;
inline constexpr int kSaveTiffG4 = 4;
inline constexpr int kSaveTiffPackBits = 32773;
inline constexpr int kSaveBmp = 1024;
inline constexpr int kLoadedCompressedBmp = 1025;

// The most pages a document holds.
inline constexpr int kMaxImagePages = 32;

class CImageDoc : public CDocument {
public:
    CImageDoc();
    ~CImageDoc() override;

    ImageObject* GetCurrentPage() const;
    ImageObject** GetCurrentPageSlot();
    ImageObject* GetPage(int index) const;
    bool SetCurrentPage(int index);
    void SetTool(int tool);
    // Takes the image over; false (the image stays the caller's) with 32 pages or none.
    bool AppendPage(ImageObject** image);
    // A copy of the image as page `index` (count appends).
    bool ReplacePage(int index, const ImageObject* image);
    bool NormalizePages();
    bool IsCurrentPageBilevel() const;
    bool AreAllPagesBilevel() const;
    bool SaveUndo();
    bool DropFloating();
    bool LiftSelection(int left, int top, int right, int bottom);
    bool CropToRect(int left, int top, int right, int bottom, bool saveUndo);
    bool CopyToClipboard(int left, int top, int right, int bottom);
    bool PasteFromClipboard();
    // Replaces the image in the slot by the pixels of a page bitmap (1 bit
    // when the current page is bilevel, else gray), with the resolution in
    // pixels per metre. The slot keeps its image on failure.
    bool PageFromBitmap(ImageObject** slot, const QImage& bitmap, std::int32_t xPelsPerMeter,
                        std::int32_t yPelsPerMeter);
    bool Rotate(int degrees, bool expand, bool saveUndo);
    bool DeskewByLine(int x1, int y1, int x2, int y2);
    bool CheckSaveFormat(bool reset, bool report);
    bool AskSaveFileName(std::string& path, bool replace);

    ImageObject* GetFloating() const { return m_pFloating; }
    int GetTool() const { return m_nTool; }
    int GetPageCount() const { return m_nPageCount; }
    int GetCurrentIndex() const { return m_nCurrent; }
    int GetWidth() const { return m_nWidth; }
    COLORREF GetPenColour() const { return m_nPenColour; }
    std::uint32_t GetSelectionMode() const { return m_nSelectionMode; }
    int GetSaveFormat() const { return m_nSaveFormat; }
    void SetSaveFormat(int format) { m_nSaveFormat = format; }
    bool HasUndo() const { return m_pUndo != nullptr; }
    bool HasRedo() const { return m_pRedo != nullptr; }
    // Its file has gone into a recognition: File > Recognize offers the open
    // images not recognised yet, not this one again.
    bool WasRecognised() const { return m_bRecognised; }
    void MarkRecognised() { m_bRecognised = true; }

    // The commands, also reached through the command route.
    void OnNextPage();
    void OnPreviousPage();
    void OnDeletePage();
    void OnUndo();
    void OnRedo();
    void OnInvert();
    void OnRotateLeft();
    void OnRotateRight();
    void OnRotateAny();
    void OnConvertToBw();
    void OnImageInfo();

    void DeleteContents() override;
    bool OnOpenDocument(const std::string& path) override;
    bool DoSave(const std::string& path, bool bReplace = true) override;
    // After opening a file with more pages than are held, the path stays empty.
    void SetPathName(std::string path) override;

    // The first view (null without one).
    CImageView* FirstImageView() const;

private:
    void MapCommands();
    // Both one-step images go (the page they belong to changed).
    void DiscardUndoRedo();
    bool OpenPdf(const std::string& path);

    std::array<ImageObject*, kMaxImagePages> m_pages{};
    ImageObject* m_pFloating = nullptr;
    ImageObject* m_pUndo = nullptr;
    ImageObject* m_pRedo = nullptr;
    int m_nPageCount = 0;
    int m_nCurrent = 0;
    int m_nTool = kToolSelection;
    int m_nWidth = 4;
    COLORREF m_nPenColour = kPenBlack;
    std::uint32_t m_nSelectionMode = kSelectionOpaque;
    int m_nSaveFormat = 0;
    bool m_bClearPathAfterOpen = false;
    bool m_bRecognised = false;
};

// A heap copy of an image (pixels, palette, resolution); null on failure.
ImageObject* WholeCopyOf(const ImageObject* image);

// A new image of the library from a page bitmap's pixels: 1 bit (set bits
// black) for a bilevel result, 8-bit gray otherwise. Null on failure.
ImageObject* ImageFromPageBitmap(const QImage& bitmap, bool bilevel, std::int32_t xPelsPerMeter,
                                 std::int32_t yPelsPerMeter);

// A free path beside `path` with the extension `extension` ("tif"): the
// path itself when no file has it, else "name-2.tif", "name-3.tif"...
std::string FreeSiblingPath(const std::string& path, const std::string& extension);

}  // namespace lyr
