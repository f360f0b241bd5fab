#pragma once
// Connected components of black pixels (shapes) and the lists that hold them
// in reading order.
//
// A shape is shared between lists by reference count: each list that stores
// it adds one to refs, each removal takes one away, and the removal that
// reaches 0 frees it. A shape no list holds (refs 0) belongs to whoever made
// it and is freed with FreeShape. Functions answer 0 or a pointer on success,
// −1 or null on failure, after a trace through the imaging library.

#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "ocr/engine/CharResult.h"

namespace lyr {

struct ShapePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Frees an image record and its pixels.
struct ImageDeleter {
    void operator()(ImageObject* image) const { ImgDelete(image); }
};
using OwnedImage = std::unique_ptr<ImageObject, ImageDeleter>;

struct Shapestruct {
    // Inclusive box of the pixels; all 0 while the shape is empty.
    std::int32_t xmin = 0;
    std::int32_t ymin = 0;
    std::int32_t xmax = 0;
    std::int32_t ymax = 0;
    std::vector<ShapePoint> points;  // in the order they were added
    OwnedImage image;                // the box with the pixels black, built on first request
    std::int32_t refs = 0;           // lists holding the shape
    std::unique_ptr<CharResult> result;
};

struct ShapeList {
    std::vector<Shapestruct*> items;  // reading order once a line is built
    OwnedImage image;                 // the union box with every shape's pixels, built on first request
};

// Frees a list (and the shapes only it held) at the end of a scope.
struct ShapeListDeleter {
    void operator()(ShapeList* list) const;
};
using OwnedShapeList = std::unique_ptr<ShapeList, ShapeListDeleter>;

// Shapes.
Shapestruct* NewShape();
int AddPoint(Shapestruct* shape, int x, int y);
int ShapePointCount(const Shapestruct* shape);
int ShapeCapacity(const Shapestruct* shape);
int ShapeLeft(const Shapestruct* shape);
int ShapeWidth(const Shapestruct* shape);
int ShapeHeight(const Shapestruct* shape);
// Appends source's pixels to target and extends target's box; source is unchanged.
int MixShapes(const Shapestruct* source, Shapestruct* target);
// A new shape of a's pixels followed by b's (refs 0, no image, no result).
Shapestruct* AddShapes(const Shapestruct* a, const Shapestruct* b);
// A deep copy with refs 0.
Shapestruct* CopyShape(const Shapestruct* shape);
void FreeShape(Shapestruct* shape);
// The cached bilevel image of the box; null when it cannot be made.
ImageObject* GetShapeImg(Shapestruct* shape);
// The classifier's record: made cleared on first request, or null when absent.
CharResult* NewShapeResult(Shapestruct* shape);
CharResult* ShapeResult(const Shapestruct* shape);
void FreeShapeResult(Shapestruct* shape);
// Pixels at most column x go to a new left shape, the others to a new right one.
int CutShapeAtX(const Shapestruct* shape, int x, Shapestruct** left, Shapestruct** right);

// Shape lists.
ShapeList* NewShapeList();
int ShapeListCount(const ShapeList* list);
Shapestruct* ShapeListGet(const ShapeList* list, int index);
int AddShape(ShapeList* list, Shapestruct* shape);
int ShapeListInsert(ShapeList* list, int index, Shapestruct* shape);
// Releases the shape at index and closes the gap; answers the new count.
int ShapeListRemove(ShapeList* list, int index);
int ShapeListReplace(ShapeList* list, int index, Shapestruct* shape);
// Appends other's shape at index to list, then removes it from other.
int ShapeListMoveFrom(ShapeList* list, ShapeList* other, int index);
// A new list sharing the shapes, and one of deep copies.
ShapeList* CopyShapeList(const ShapeList* list);
ShapeList* CloneShapeList(const ShapeList* list);
void TranslateShapeList(ShapeList* list, int dx, int dy);
// Union box of the shapes; all 0 for an empty list.
void ShapeListBox(const ShapeList* list, int* xmin, int* ymin, int* xmax, int* ymax);
ImageObject* ShapeListImg(ShapeList* list);
void FreeShapeList(ShapeList* list);

}  // namespace lyr
