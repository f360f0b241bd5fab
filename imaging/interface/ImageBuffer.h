#pragma once
// The holder through which documents, views, dialogs and preview controls
// keep one page image: the image in the layer's polarity (ImageHandle.h), its
// zoom, a reduced display copy while the zoom is below 100 %, where it is
// drawn (display rectangle, target units) and its own extent (image
// rectangle, image pixels). Every operation records its result in Status().
//
// The holder owns both images and frees them on Free, before loading another
// and when it goes. It is never copied by assignment.

#include <cstdint>
#include <filesystem>
#include <string>

#include "imaging/interface/ImageHandle.h"
#include "platform/core/Geometry.h"
#include "platform/gfx/GdiTypes.h"

namespace lyr {

class DeviceContext;

class ImageBuffer {
public:
    ImageBuffer();
    virtual ~ImageBuffer();
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;

    int Status() const { return m_nStatus; }
    int Zoom() const { return m_nZoom; }
    ImageObject* Image() const { return m_pImage; }
    const ImageObject* ReducedCopy() const { return m_pReduced; }
    // The holder's image field as a handle: operations on it change the held image.
    ImageHandle Handle() { return m_handle; }
    // Takes over an image (the holder frees the one it held); the rectangles
    // follow it. The application's scan loop hands acquired pages over so.
    void Adopt(ImageObject* image);
    // Gives the image up without freeing it; the holder is empty afterwards.
    ImageObject* Detach();

    int Free();

    // Page `page` (1-based) of a BMP or TIFF file; gray pages are made bilevel
    // (asking for the level when `confirm` is set). 0, −1 (no path, the file
    // cannot be opened or memory fails), −2010 (format not detected), −2006
    // (no such page); the holder is emptied first once the file opens.
    int LoadFromFile(const std::filesystem::path& path, int page, bool confirm);
    // As LoadFromFile, the page kept in its own depth: a gray page stays gray.
    int LoadPageInItsDepth(const std::filesystem::path& path, int page);
    // Writes the image with a format code of ImagingEntryPoints.h (1 or 40
    // TIFF uncompressed, 4 CCITT G4, 32773 PackBits, 1024 BMP). With `append`
    // and an existing TIFF file at the path, the image becomes its last page
    // (the old pages as they are, gray ones included). A G4 save of an image
    // that is not bilevel, or any failed write, answers −1 and leaves the file
    // as it was. 0 or −1.
    int SaveToFile(const std::filesystem::path& path, std::int32_t format, bool append);

    // 0, or −1 without image.
    int GetInfo(int* width, int* height, int* bitsPerPixel);
    // Bits per pixel; the size into *size.
    int GetSize(SIZE* size);
    bool IsBilevel() const;
    // The DIB's info header and pixel rows (the caller guarantees an image).
    std::uint8_t* GetBitmapInfo() const;
    std::uint8_t* GetBits() const;

    int GetDisplayRect(RECT* out);
    int GetImageRect(RECT* out);
    // Display rectangle = rect moved by (dx, dy); the zoom follows its width.
    int SetDisplayRect(const RECT* rect, int dx, int dy);
    void UpdateRects();
    // Nothing when the zoom is unchanged and a reduced copy exists.
    int SetZoom(int zoom);
    // Fits the image into a client area of that size, centred across its
    // free direction; the display rectangle and zoom into the out-pointers.
    int FitToWindow(const RECT& client, RECT* displayOut, int* zoomOut);
    // Draws the part of the image the DC's clip box shows. zoom −1 draws at
    // the holder's own scale. `client` is the client rectangle of the window
    // the DC paints (null for printers and memory DCs, which draw the whole
    // image). Below 100 % the reduced copy goes unscaled; with `clamp` the
    // source is kept inside it.
    int Draw(DeviceContext& dc, int zoom, bool clamp, const RECT* client);
    // Fills the client area around the display rectangle; 0 without client.
    int FillBackground(DeviceContext& dc, const BrushDesc& brush, const RECT* client);

    // A white bilevel image (only 1 bit per pixel; else −1, the holder empty).
    int CreateBlank(int width, int height, int bitsPerPixel);
    // A copy of the handle's image (palette entries 0 and 1 as the source's).
    int AttachCopy(ImageHandle source);
    // AttachCopy of the other's image, with its zoom and both rectangles.
    int CopyFrom(ImageBuffer& other);
    // Copies the source's bilevel pixels with its top-left at (x, y); x is
    // taken down to a multiple of 8.
    int PasteImage(ImageBuffer& source, int x, int y);
    void ToDisplayPolarity();
    void UpdateReducedCopy();
    // RotateImage, keeping palette entries 0 and 1.
    int Rotate(double degrees, bool exact);
    // Writes a palette entry from a COLORREF (its top byte into the reserved
    // byte); answers −1, which callers ignore.
    int SetPaletteEntry(int index, COLORREF colour);
    // Stored for the owners; the holder does not read them. −1 colours mean
    // white (colour B) and black (colour A).
    int SetColors(int value, COLORREF colourB, COLORREF colourA);
    int SetUserValue(int value);
    int Touch() { return 1; }
    // Shows the Image Info dialog for the image (ImageInfoHook.h): folder is
    // the path up to its last '/' ("Current" without one), name and upper-
    // case extension the rest. 1, or 0 without pixels.
    int ShowImageInfo(const std::string& path, int value);

    COLORREF ColourA() const { return m_colourA; }
    COLORREF ColourB() const { return m_colourB; }
    int ColourValue() const { return m_nColourValue; }
    int UserValue() const { return m_nUserValue; }
    std::uint32_t RasterOp() const { return m_nRasterOp; }
    void SetRasterOp(std::uint32_t rop) { m_nRasterOp = rop; }

private:
    void FreeImages();

    int Load(const std::filesystem::path& path, int page, bool bilevel, bool confirm);

    int m_nStatus = 0;
    int m_nZoom = 100;
    ImageObject* m_pImage = nullptr;
    ImageObject* m_pReduced = nullptr;
    ImageHandle m_handle = &m_pImage;
    COLORREF m_colourA = 0;
    COLORREF m_colourB = 0;
    int m_nColourValue = 0;
    RECT m_display{};
    RECT m_imageRect{};
    int m_nUserValue = 0;
    std::uint32_t m_nRasterOp = gdi::SRCCOPY;
};

}  // namespace lyr
