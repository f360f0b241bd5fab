/*
 * Holds the pages of an image document and carries out the edits on the current one. MapCommands
 * ties command ids to handlers; a typical edit saves a copy with SaveUndo, changes the page in
 * place or swaps the pointer in its slot, then sets the modified flag and redraws the views. There
 * is one undo and one redo image, both belonging to the current page, so moving to another page or
 * deleting one discards them. Pages, undo, redo and floating images are owned raw pointers, and
 * each image must have one owner at a time.
 */
#include "imaging/ui/ImageDoc.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImageEdits.h"
#include "imaging/library/ImageInvert.h"
#include "imaging/library/ImagingEntryPoints.h"
#include "imaging/library/Rotation.h"
#include "imaging/library/ShearRotation.h"
#include "imaging/library/Threshold.h"
#include "imaging/ui/ImageFrameHooks.h"
#include "imaging/ui/ImageSettings.h"
#include "imaging/ui/ImageView.h"
#include "imaging/ui/RotateDlg.h"
#include "imaging/ui/ThresholdDlg.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/WinDefs.h"

namespace lyr {
namespace {

// Takes the pointer by reference and leaves it null, so freeing the same member twice does no
// harm.
void FreeImage(ImageObject*& image) {
    if (image != nullptr) ImgDelete(image);
    image = nullptr;
}

}  // namespace

// The caller owns the copy. Null for a null source or a failed copy, whose half-made image is
// deleted here.
ImageObject* WholeCopyOf(const ImageObject* image) {
    if (image == nullptr) return nullptr;
    ImageObject* copy = ImgNew();
    if (copy != nullptr && ImgCopy(copy, image) != 0) {
        ImgDelete(copy);
        return nullptr;
    }
    return copy;
}

CImageDoc::CImageDoc() {
    const ImageDocumentBytes settings = ImageDocumentSettingsBytes();
    m_nWidth = settings[imagesettings::kWidth];
    m_nSelectionMode = ReadSettingsDWord(settings, imagesettings::kSelectionMode);
    m_nPenColour = ReadSettingsDWord(settings, imagesettings::kPenColour);
    MapCommands();
}

CImageDoc::~CImageDoc() {
    // The settings object is a view of shared bytes, so these assignments are what carries the
    // values over to the next document.
    const ImageDocumentBytes settings = ImageDocumentSettingsBytes();
    settings[imagesettings::kTool] = static_cast<std::uint8_t>(m_nTool);
    settings[imagesettings::kWidth] = static_cast<std::uint8_t>(m_nWidth);
    WriteSettingsDWord(settings, imagesettings::kSelectionMode, m_nSelectionMode);
    WriteSettingsDWord(settings, imagesettings::kPenColour, m_nPenColour);
    DeleteContents();
}

void CImageDoc::MapCommands() {
    MapCommand(imagecmd::kDeletePage, [this] { OnDeletePage(); });
    MapUpdate(imagecmd::kDeletePage, [this](CCmdUI& ui) { ui.Enable(m_nPageCount > 1); });
    MapCommand(imagecmd::kNextPage, [this] { OnNextPage(); });
    MapUpdate(imagecmd::kNextPage, [this](CCmdUI& ui) { ui.Enable(m_nCurrent + 1 < m_nPageCount); });
    MapCommand(imagecmd::kPreviousPage, [this] { OnPreviousPage(); });
    MapUpdate(imagecmd::kPreviousPage, [this](CCmdUI& ui) { ui.Enable(m_nCurrent > 0); });
    MapCommand(ID_EDIT_UNDO, [this] { OnUndo(); });
    MapUpdate(ID_EDIT_UNDO, [this](CCmdUI& ui) { ui.Enable(m_pUndo != nullptr); });
    MapCommand(ID_EDIT_REDO, [this] { OnRedo(); });
    MapUpdate(ID_EDIT_REDO, [this](CCmdUI& ui) { ui.Enable(m_pRedo != nullptr); });
    // Inverting and rotating wait until no piece floats. Rotate may end in CropToRect, which would
    // put the floating piece in the page's place.
    const auto noFloating = [this](CCmdUI& ui) { ui.Enable(m_pFloating == nullptr); };
    MapCommand(imagecmd::kInvert, [this] { OnInvert(); });
    MapUpdate(imagecmd::kInvert, noFloating);
    MapCommand(imagecmd::kRotateAny, [this] { OnRotateAny(); });
    MapUpdate(imagecmd::kRotateAny, noFloating);
    MapCommand(imagecmd::kRotateLeft, [this] { OnRotateLeft(); });
    MapUpdate(imagecmd::kRotateLeft, noFloating);
    MapCommand(imagecmd::kRotateRight, [this] { OnRotateRight(); });
    MapUpdate(imagecmd::kRotateRight, noFloating);
    // The tool number is the offset from the first id: 98 selects tool 2.
    MapCommandRange(imagecmd::kToolFirst, imagecmd::kToolLast,
                    [this](UINT id) { SetTool(static_cast<int>(id - imagecmd::kToolFirst)); });
    MapUpdateRange(imagecmd::kToolFirst, imagecmd::kToolLast, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetRadio(static_cast<int>(ui.m_nID - imagecmd::kToolFirst) == m_nTool);
    });
    // The update handler passes the width both ways. With nothing selected the box is set from
    // m_nWidth; with a listed item selected m_nWidth follows the box, raised to at least 1.
    MapUpdate(imagecmd::kWidthBox, [this](CCmdUI&) {
        ImageFrameHooks* frame = ImageFrameSlot().Get();
        const int selected = frame->WidthBoxSelection();
        if (selected < 0) {
            frame->SelectWidthBoxItem(WidthBoxItemOf(m_nWidth));
        } else if (selected < static_cast<int>(std::size(kWidthBoxWidths))) {
            m_nWidth = std::max(1, kWidthBoxWidths[selected]);
        }
    });
    MapCommand(imagecmd::kPenBlack, [this] {
        m_nPenColour = kPenBlack;
        ImageFrameSlot().Get()->UpdatePenButton(m_nPenColour);
    });
    MapUpdate(imagecmd::kPenBlack, [this](CCmdUI& ui) { ui.SetRadio(m_nPenColour == kPenBlack); });
    MapCommand(imagecmd::kPenWhite, [this] {
        m_nPenColour = kPenWhite;
        ImageFrameSlot().Get()->UpdatePenButton(m_nPenColour);
    });
    MapUpdate(imagecmd::kPenWhite, [this](CCmdUI& ui) { ui.SetRadio(m_nPenColour == kPenWhite); });
    MapCommand(imagecmd::kPenSwitch, [this] {
        // Flips the 24 colour bits, so 0x000000 becomes 0xFFFFFF and the next switch turns it
        // back.
        m_nPenColour ^= 0xFFFFFF;
        ImageFrameSlot().Get()->UpdatePenButton(m_nPenColour);
    });
    MapUpdate(imagecmd::kPenSwitch, [this](CCmdUI& ui) { ui.SetCheck(m_nPenColour == kPenBlack ? 1 : 0); });
    MapCommand(imagecmd::kTransparent, [this] {
        m_nSelectionMode = kSelectionTransparent;
        UpdateAllViews(nullptr);
    });
    MapUpdate(imagecmd::kTransparent, [this](CCmdUI& ui) {
        ui.Enable(IsCurrentPageBilevel());
        ui.SetRadio(m_nSelectionMode == kSelectionTransparent);
    });
    MapCommand(imagecmd::kOpaque, [this] {
        m_nSelectionMode = kSelectionOpaque;
        UpdateAllViews(nullptr);
    });
    MapUpdate(imagecmd::kOpaque, [this](CCmdUI& ui) {
        ui.Enable(IsCurrentPageBilevel());
        ui.SetRadio(m_nSelectionMode == kSelectionOpaque);
    });
    MapCommand(imagecmd::kImageInfo, [this] { OnImageInfo(); });
    MapCommand(imagecmd::kConvertToBw, [this] { OnConvertToBw(); });
    MapUpdate(imagecmd::kConvertToBw, [this](CCmdUI& ui) { ui.Enable(!IsCurrentPageBilevel()); });
}

ImageObject* CImageDoc::GetCurrentPage() const { return GetPage(m_nCurrent); }

// Checked against the size of the array, not the page count: an empty document still gives slot 0,
// which holds null. Callers that need a page must test the slot's content too.
ImageObject** CImageDoc::GetCurrentPageSlot() {
    return m_nCurrent >= 0 && m_nCurrent < kMaxImagePages ? &m_pages[static_cast<std::size_t>(m_nCurrent)] : nullptr;
}

ImageObject* CImageDoc::GetPage(int index) const {
    return index >= 0 && index < m_nPageCount ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

bool CImageDoc::SetCurrentPage(int index) {
    if (index < 0 || index >= m_nPageCount) return false;
    m_nCurrent = index;
    return true;
}

void CImageDoc::SetTool(int tool) {
    m_nTool = tool;
    UpdateAllViews(nullptr);
}

// Takes over the image on success and nulls the caller's pointer. On false the image stays with
// the caller.
bool CImageDoc::AppendPage(ImageObject** image) {
    if (image == nullptr || *image == nullptr || m_nPageCount >= kMaxImagePages) return false;
    m_pages[static_cast<std::size_t>(m_nPageCount++)] = *image;
    *image = nullptr;
    DiscardUndoRedo();
    return true;
}

// An index equal to the page count appends: with three pages, 3 adds a fourth and 4 is refused.
// The caller keeps its image, since a copy is stored.
bool CImageDoc::ReplacePage(int index, const ImageObject* image) {
    if (index < 0 || index > m_nPageCount || index >= kMaxImagePages) return false;
    // Copied before the old page is freed, so a failed copy leaves the page as it was, and `image`
    // may even be the page being replaced.
    ImageObject* copy = WholeCopyOf(image);
    if (copy == nullptr) return false;
    ImageObject*& slot = m_pages[static_cast<std::size_t>(index)];
    if (index == m_nPageCount) {
        ++m_nPageCount;
        DiscardUndoRedo();
    } else {
        FreeImage(slot);
    }
    slot = copy;
    return true;
}

bool CImageDoc::IsCurrentPageBilevel() const {
    const ImageObject* page = GetCurrentPage();
    return page != nullptr && ImgGetBitCount(page) == 1;
}

// True for a document without pages.
bool CImageDoc::AreAllPagesBilevel() const {
    for (int i = 0; i < m_nPageCount; ++i) {
        if (ImgGetBitCount(m_pages[static_cast<std::size_t>(i)]) != 1) return false;
    }
    return true;
}

// Starts a new undo step, which ends the chance to redo. The old undo image goes before the copy
// is made, so after a failure there is nothing to undo. Must run before the page is changed.
bool CImageDoc::SaveUndo() {
    FreeImage(m_pRedo);
    FreeImage(m_pUndo);
    m_pUndo = WholeCopyOf(GetCurrentPage());
    return m_pUndo != nullptr;
}

void CImageDoc::DiscardUndoRedo() {
    FreeImage(m_pUndo);
    FreeImage(m_pRedo);
}

bool CImageDoc::DropFloating() {
    if (m_pFloating == nullptr) return false;
    FreeImage(m_pFloating);
    UpdateAllViews(nullptr);
    return true;
}

// The floating image is a cropped copy; the page's own pixels are not touched here. Right and
// bottom are exclusive: 10 to 60 lifts 50 columns.
bool CImageDoc::LiftSelection(int left, int top, int right, int bottom) {
    const ImageObject* page = GetCurrentPage();
    if (page == nullptr) return false;
    FreeImage(m_pFloating);
    SaveUndo();
    m_pFloating = ImgCrop(page, left, top, right - left, bottom - top);
    SetModifiedFlag();
    UpdateAllViews(nullptr);
    return m_pFloating != nullptr;
}

// A floating image, when there is one, becomes the page as it is and the rectangle only has to be
// non-empty; otherwise the page is cropped to the rectangle. If the crop fails, the old page stays
// in its slot.
bool CImageDoc::CropToRect(int left, int top, int right, int bottom, bool saveUndo) {
    if (left == right || top == bottom) return false;
    if (saveUndo && !SaveUndo()) return false;
    ImageObject** slot = GetCurrentPageSlot();
    if (slot == nullptr || *slot == nullptr) return false;
    ImageObject* result = m_pFloating;
    // Ownership passes to `result`, so the piece cannot end up both floating and in the page slot.
    m_pFloating = nullptr;
    if (result == nullptr) result = ImgCrop(*slot, left, top, right - left, bottom - top);
    if (result != nullptr) {
        FreeImage(*slot);
        *slot = result;
    }
    SetModifiedFlag();
    UpdateAllViews(nullptr);
    return result != nullptr;
}

// Bilevel pages are turned by ImgRotate when the page may grow and by a shear when it keeps its
// size. Other depths use ImgRotate in both cases and are cut back to the old size afterwards.
bool CImageDoc::Rotate(int degrees, bool expand, bool saveUndo) {
    if (saveUndo) SaveUndo();
    ImageObject* page = GetCurrentPage();
    bool ok = page != nullptr;
    if (ok && ImgGetBitCount(page) == 1) {
        if (expand) {
            ok = ImgRotate(page, degrees) == 0;
        } else {
            // The shear fills with set bits: turned on the inverted page they come out white.
            ok = ImgInvert(page) == 0;
            // The shear is passed the opposite sign and reports success as non-zero, unlike the
            // calls around it. It and the second inversion stand before `&& ok` so that they run
            // after a failure too; otherwise the page could be left inverted.
            ok = ImgRotateShear(page, -degrees, 1) != 0 && ok;
            ok = ImgInvert(page) == 0 && ok;
        }
    } else if (ok) {
        const int w0 = ImgGetWidth(page);
        const int h0 = ImgGetHeight(page);
        ok = ImgRotate(page, degrees) == 0;
        if (ok && !expand) {
            // Centres the old size in the turned page: 200 x 100 grown to 240 x 180 gives left 20
            // and top 40, so columns 20 to 219 and rows 40 to 139 remain.
            const int left = (ImgGetWidth(page) - w0) / 2;
            const int top = (ImgGetHeight(page) - h0) / 2;
            // No undo here: the page is already turned, and saving it now would overwrite the copy
            // of the page before the rotation.
            ok = CropToRect(left, top, left + w0, top + h0, false);
        }
    }
    SetModifiedFlag();
    UpdateAllViews(nullptr);
    return ok;
}

bool CImageDoc::DeskewByLine(int x1, int y1, int x2, int y2) {
    // A level line needs no turn and an upright one has no finite slope, so both only redraw.
    if (x1 == x2 || y1 == y2) {
        UpdateAllViews(nullptr);
        return false;
    }
    // Turns the line's slope into whole degrees. From (0, 0) to (100, 10) the angle is 5.71, e is
    // 354.29 and f is 354; Rotate then gets −354, the same turn as 6 degrees. A fraction of
    // exactly one half is rounded down.
    const double e = 360.0 - std::atan(static_cast<double>(y2 - y1) / (x2 - x1)) * 57.29577951308232;
    const double fraction = e - std::floor(e);
    const int f = static_cast<int>(fraction > 0.5 ? std::ceil(e) : std::floor(e));
    // The undo copy is made here and Rotate is told not to make another. Without a copy the page
    // is not turned.
    if (!SaveUndo()) return false;
    const bool ok = Rotate(-f, false, false);
    SetModifiedFlag();
    UpdateAllViews(nullptr);
    return ok;
}

void CImageDoc::OnNextPage() {
    if (m_nCurrent + 1 >= m_nPageCount) return;
    BusyStatus busy;
    // With a piece floating the views keep their selection, and the piece goes along to the next
    // page.
    if (m_pFloating == nullptr) {
        for (CView* view : GetViews()) {
            if (auto* imageView = dynamic_cast<CImageView*>(view)) imageView->DropSelection();
        }
    }
    // These images belong to the page being left; kept, an undo would put them into the new page's
    // slot.
    DiscardUndoRedo();
    ++m_nCurrent;
    // Transparent selection is offered for bilevel pages only. The mode stays opaque after a
    // return to a bilevel page.
    if (!IsCurrentPageBilevel()) m_nSelectionMode = kSelectionOpaque;
    UpdateAllViews(nullptr);
}

// Same steps and order as OnNextPage, one page down.
void CImageDoc::OnPreviousPage() {
    if (m_nCurrent <= 0) return;
    BusyStatus busy;
    if (m_pFloating == nullptr) {
        for (CView* view : GetViews()) {
            if (auto* imageView = dynamic_cast<CImageView*>(view)) imageView->DropSelection();
        }
    }
    DiscardUndoRedo();
    --m_nCurrent;
    if (!IsCurrentPageBilevel()) m_nSelectionMode = kSelectionOpaque;
    UpdateAllViews(nullptr);
}

// The last remaining page cannot be deleted. Later pages move down one slot, so deleting index 1
// of four leaves index 1 current with the former page 2 in it.
void CImageDoc::OnDeletePage() {
    if (m_nPageCount < 2) return;
    FreeImage(m_pages[static_cast<std::size_t>(m_nCurrent)]);
    for (int i = m_nCurrent; i + 1 < m_nPageCount; ++i) {
        m_pages[static_cast<std::size_t>(i)] = m_pages[static_cast<std::size_t>(i + 1)];
    }
    // The pointer in the last slot has been moved down or freed, so it is cleared to keep a single
    // owner.
    m_pages[static_cast<std::size_t>(--m_nPageCount)] = nullptr;
    // Deleting the last page goes back to the first, not to the one before it.
    if (m_nCurrent >= m_nPageCount) m_nCurrent = 0;
    // The one-step images belonged to the deleted page.
    DiscardUndoRedo();
    SetModifiedFlag();
    UpdateAllViews(nullptr);
}

// Exchanges pointers without copying pixels: the page becomes the redo image and the undo image
// becomes the page. Clearing m_pUndo afterwards leaves each image with one owner.
void CImageDoc::OnUndo() {
    ImageObject** slot = GetCurrentPageSlot();
    if (m_pUndo == nullptr || slot == nullptr) return;
    FreeImage(m_pRedo);
    m_pRedo = *slot;
    *slot = m_pUndo;
    m_pUndo = nullptr;
    UpdateAllViews(nullptr);
}

// The mirror of OnUndo: the page goes back to m_pUndo, so the two commands can alternate.
void CImageDoc::OnRedo() {
    ImageObject** slot = GetCurrentPageSlot();
    if (m_pRedo == nullptr || slot == nullptr) return;
    FreeImage(m_pUndo);
    m_pUndo = *slot;
    *slot = m_pRedo;
    m_pRedo = nullptr;
    UpdateAllViews(nullptr);
}

void CImageDoc::OnInvert() {
    ImageObject* page = GetCurrentPage();
    if (page == nullptr) return;
    BusyStatus busy;
    // ImgInvert works on the page in place, so the copy has to be taken first.
    SaveUndo();
    if (ImgInvert(page) == 0) {
        SetModifiedFlag();
        UpdateAllViews(nullptr);
    }
}

void CImageDoc::OnRotateLeft() {
    BusyStatus busy;
    Rotate(90, true, true);
}

void CImageDoc::OnRotateRight() {
    BusyStatus busy;
    Rotate(-90, true, true);
}

void CImageDoc::OnRotateAny() {
    CRotateDlg dialog;
    if (dialog.DoModal() != IDOK) return;
    if (dialog.m_nMode != CRotateDlg::kClip && dialog.m_nMode != CRotateDlg::kExpand) return;
    // The fraction is cut off towards zero: 12.7 turns by 12, and 0.9 or −0.9 does nothing.
    const int degrees = static_cast<int>(std::trunc(dialog.m_dAngle));
    if (degrees == 0) return;
    BusyStatus busy;
    Rotate(degrees, dialog.m_nMode == CRotateDlg::kExpand, true);
}

void CImageDoc::OnConvertToBw() {
    ImageObject** slot = GetCurrentPageSlot();
    if (slot == nullptr || *slot == nullptr || ImgGetBitCount(*slot) != 8) return;
    CThresholdDlg dialog;
    // The mask keeps the starting value between 0 and 255.
    dialog.m_nValue = AutoThreshold(*slot) & 0xFF;
    dialog.m_bShowText = false;
    // While a preview sits in the slot, this local is the sole holder of the original page. The
    // slot is put back right after each DoModal, before the answer is looked at, so every
    // threshold is computed from the original and not from an earlier preview.
    ImageObject* gray = *slot;
    bool previewed = false;
    for (;;) {
        const int answer = dialog.DoModal();
        // A preview page goes; the unthresholded page comes back.
        if (*slot != gray) {
            FreeImage(*slot);
            *slot = gray;
        }
        if (answer == CThresholdDlg::kPreview) {
            BusyStatus busy;
            ImageObject* preview = ImgNew();
            if (preview != nullptr && ImgThreshold(preview, gray, dialog.m_nValue) == 0) {
                *slot = preview;
            } else if (preview != nullptr) {
                ImgDelete(preview);
            }
            previewed = true;
            UpdateAllViews(nullptr);
            continue;
        }
        if (answer == IDOK) {
            BusyStatus busy;
            // The slot holds the original again at this point, so undo brings back the gray page
            // and not a preview.
            SaveUndo();
            ImageObject* bilevel = ImgNew();
            if (bilevel != nullptr && ImgThreshold(bilevel, gray, dialog.m_nValue) == 0) {
                FreeImage(*slot);
                *slot = bilevel;
                SetModifiedFlag();
                UpdateAllViews(nullptr);
            } else if (bilevel != nullptr) {
                ImgDelete(bilevel);
            }
        } else if (previewed) {
            // The views may still show the preview after a cancel; this draws the restored page.
            UpdateAllViews(nullptr);
        }
        return;
    }
}

// Frees the whole array whatever the page count. The pointers are null afterwards, so the
// destructor can run it again on an emptied document.
void CImageDoc::DeleteContents() {
    for (ImageObject*& page : m_pages) FreeImage(page);
    FreeImage(m_pFloating);
    DiscardUndoRedo();
    m_nPageCount = 0;
    m_nCurrent = 0;
}

// Views of other types are skipped; null when no image view is attached.
CImageView* CImageDoc::FirstImageView() const {
    for (CView* view : GetViews()) {
        if (auto* imageView = dynamic_cast<CImageView*>(view)) return imageView;
    }
    return nullptr;
}

}  // namespace lyr
