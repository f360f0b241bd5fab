/*
 * Builds and combines shapes as pixel lists with a running box, and keeps them in lists that share
 * them by count. AddPoint, MixShapes and AddShapes update the box before the pixels, because an
 * empty pixel list is what marks the box as not yet valid. List operations raise refs on storing
 * and go through Release on dropping. Images are painted from the pixels on first request and
 * cached in the shape or list. Memory is obtained before anything changes, so a failed call leaves
 * its arguments as they were.
 */
#include "ocr/engine/Shapes.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "imaging/library/ErrorReport.h"
#include "imaging/library/ImageCopy.h"

namespace lyr {

namespace {

constexpr int kListGrowth = 128;
constexpr int kFirstPointSlots = 128;

// Must run before the point is appended: the empty list tells it to start the box at this point
// instead of stretching it from 0.
void ExtendBox(Shapestruct* shape, int x, int y) {
    if (shape->points.empty()) {
        shape->xmin = shape->xmax = x;
        shape->ymin = shape->ymax = y;
        return;
    }
    shape->xmin = std::min(shape->xmin, x);
    shape->xmax = std::max(shape->xmax, x);
    shape->ymin = std::min(shape->ymin, y);
    shape->ymax = std::max(shape->ymax, y);
}

// An empty source is skipped, as its zero box would pull the target to the origin; an empty target
// takes the source's box whole. Call it before the pixels are joined.
void UniteBox(Shapestruct* target, const Shapestruct* source) {
    if (source->points.empty()) return;
    if (target->points.empty()) {
        target->xmin = source->xmin;
        target->ymin = source->ymin;
        target->xmax = source->xmax;
        target->ymax = source->ymax;
        return;
    }
    target->xmin = std::min(target->xmin, source->xmin);
    target->ymin = std::min(target->ymin, source->ymin);
    target->xmax = std::max(target->xmax, source->xmax);
    target->ymax = std::max(target->ymax, source->ymax);
}

// A cleared bilevel image of the box with the given shapes' pixels black.
ImageObject* PaintShapes(const Shapestruct* const* shapes, std::size_t count, int left, int top, int width, int height) {
    OwnedImage image(ImgNew());
    if (!image || ImgAlloc(image.get(), height, width, kImgBilevel) != 0) return nullptr;
    for (int y = 0; y < height; ++y) std::memset(ImgGetRow(image.get(), y), 0, static_cast<std::size_t>(image->m_nBytesPerLine));
    for (std::size_t k = 0; k < count; ++k) {
        for (const ShapePoint& p : shapes[k]->points) {
            // No bounds are checked, so the box passed in must cover each point. With left 3, x 13
            // is column 10: byte 1, mask 0x80 >> 2 = 0x20.
            const int column = p.x - left;
            std::uint8_t* row = ImgGetRow(image.get(), p.y - top);
            row[column / 8] = static_cast<std::uint8_t>(row[column / 8] | 0x80 >> (column % 8));
        }
    }
    return image.release();
}

void Release(Shapestruct* shape) {
    if (--shape->refs <= 0) FreeShape(shape);
}

// Room for one more item: lists grow by 128 slots.
bool MakeRoom(ShapeList* list) {
    // Room is reserved up front so that the push_back or insert that follows cannot throw; callers
    // raise refs only after this succeeds.
    if (list->items.size() < list->items.capacity()) return true;
    try {
        list->items.reserve(list->items.size() + kListGrowth);
    } catch (const std::bad_alloc&) {
        ImgTrace("AddShape", kTraceError, "Plus de memoire");
        return false;
    }
    return true;
}

}  // namespace

Shapestruct* NewShape() { return new (std::nothrow) Shapestruct{}; }

int AddPoint(Shapestruct* shape, int x, int y) {
    std::vector<ShapePoint>& points = shape->points;
    if (points.size() == points.capacity()) {
        try {
            // A new shape asks for 128 slots, then 256, 512 and so on. Reserving comes before
            // ExtendBox, so on failure neither box nor pixels have changed.
            points.reserve(points.empty() ? kFirstPointSlots : points.size() * 2);
        } catch (const std::bad_alloc&) {
            ImgTrace("AddPoint", kTraceError, "Plus de memoire");
            return -1;
        }
    }
    ExtendBox(shape, x, y);
    points.push_back({x, y});
    return 0;
}

int ShapePointCount(const Shapestruct* shape) { return static_cast<int>(shape->points.size()); }
int ShapeCapacity(const Shapestruct* shape) { return static_cast<int>(shape->points.capacity()); }
int ShapeLeft(const Shapestruct* shape) { return shape->xmin; }
// The box is inclusive, hence the 1: columns 3 to 7 are 5 wide. An empty shape therefore also
// answers 1.
int ShapeWidth(const Shapestruct* shape) { return shape->xmax - shape->xmin + 1; }
int ShapeHeight(const Shapestruct* shape) { return shape->ymax - shape->ymin + 1; }

int MixShapes(const Shapestruct* source, Shapestruct* target) {
    std::vector<ShapePoint>& points = target->points;
    const std::size_t total = points.size() + source->points.size();
    try {
        // Reserving the total first spares the insert below a reallocation and keeps target intact
        // when memory runs out.
        if (total > points.capacity()) points.reserve(total);
    } catch (const std::bad_alloc&) {
        ImgTrace("MixShapes", kTraceError, "Plus de memoire !");
        return -1;
    }
    UniteBox(target, source);
    points.insert(points.end(), source->points.begin(), source->points.end());
    return 0;
}

Shapestruct* AddShapes(const Shapestruct* a, const Shapestruct* b) {
    std::unique_ptr<Shapestruct> sum(NewShape());
    try {
        if (!sum) throw std::bad_alloc();
        sum->points.reserve(a->points.size() + b->points.size());
    } catch (const std::bad_alloc&) {
        ImgTrace("AddShapes", kTraceError, "Plus de memoire !");
        return nullptr;
    }
    UniteBox(sum.get(), a);
    sum->points.insert(sum->points.end(), a->points.begin(), a->points.end());
    UniteBox(sum.get(), b);
    sum->points.insert(sum->points.end(), b->points.begin(), b->points.end());
    return sum.release();
}

// The cached image and the result are copied when present, but refs is not. The owning pointer
// frees a half-made copy on an early return.
Shapestruct* CopyShape(const Shapestruct* shape) {
    std::unique_ptr<Shapestruct> copy(NewShape());
    if (!copy) return nullptr;
    try {
        copy->points.reserve(shape->points.size());
        copy->points = shape->points;
        if (shape->result) copy->result = std::make_unique<CharResult>(*shape->result);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    copy->xmin = shape->xmin;
    copy->ymin = shape->ymin;
    copy->xmax = shape->xmax;
    copy->ymax = shape->ymax;
    if (shape->image) {
        OwnedImage image(ImgNew());
        if (!image || ImgCopy(image.get(), shape->image.get()) != 0) return nullptr;
        copy->image = std::move(image);
    }
    return copy.release();
}

void FreeShape(Shapestruct* shape) { delete shape; }

ImageObject* GetShapeImg(Shapestruct* shape) {
    if (shape->image) return shape->image.get();
    const Shapestruct* self = shape;
    // An empty shape would still measure 1 × 1, so it is caught here and answered with null and a
    // trace. The finished image stays owned by the shape; callers must not free it.
    ImageObject* image = shape->points.empty()
        ? nullptr
        : PaintShapes(&self, 1, shape->xmin, shape->ymin, ShapeWidth(shape), ShapeHeight(shape));
    if (!image) {
        ImgTrace("GetShapeImg", kTraceError, "Erreur creation image");
        return nullptr;
    }
    shape->image.reset(image);
    return image;
}

CharResult* NewShapeResult(Shapestruct* shape) {
    // An existing record is returned as it stands, not cleared again; null means the allocation
    // failed.
    if (!shape->result) shape->result.reset(new (std::nothrow) CharResult{});
    return shape->result.get();
}

CharResult* ShapeResult(const Shapestruct* shape) { return shape->result.get(); }

void FreeShapeResult(Shapestruct* shape) { shape->result.reset(); }

// Both parts are new shapes with refs 0 that the caller owns, and either may be empty. With x 10,
// a pixel at 10 goes left and one at 11 right. The outputs are written only when both parts are
// complete; image and result are not carried over.
int CutShapeAtX(const Shapestruct* shape, int x, Shapestruct** left, Shapestruct** right) {
    std::unique_ptr<Shapestruct> leftPart(NewShape());
    std::unique_ptr<Shapestruct> rightPart(NewShape());
    if (!leftPart || !rightPart) return -1;
    for (const ShapePoint& p : shape->points) {
        if (AddPoint(p.x <= x ? leftPart.get() : rightPart.get(), p.x, p.y) != 0) return -1;
    }
    *left = leftPart.release();
    *right = rightPart.release();
    return 0;
}

ShapeList* NewShapeList() { return new (std::nothrow) ShapeList{}; }

int ShapeListCount(const ShapeList* list) { return static_cast<int>(list->items.size()); }

Shapestruct* ShapeListGet(const ShapeList* list, int index) {
    if (index < 0 || index >= ShapeListCount(list)) return nullptr;
    return list->items[static_cast<std::size_t>(index)];
}

int AddShape(ShapeList* list, Shapestruct* shape) {
    if (!MakeRoom(list)) return -1;
    list->items.push_back(shape);
    // Counted last: if there was no room, the shape still belongs to the caller.
    ++shape->refs;
    return 0;
}

int ShapeListInsert(ShapeList* list, int index, Shapestruct* shape) {
    // index may equal the count, which appends.
    if (index < 0 || index > ShapeListCount(list)) return -1;
    if (!MakeRoom(list)) return -1;
    list->items.insert(list->items.begin() + index, shape);
    ++shape->refs;
    return 0;
}

int ShapeListRemove(ShapeList* list, int index) {
    if (index >= 0 && index < ShapeListCount(list)) {
        Shapestruct* shape = list->items[static_cast<std::size_t>(index)];
        // The slot goes before the shape is released, so the list does not hold a pointer to freed
        // memory. An index out of range changes nothing.
        list->items.erase(list->items.begin() + index);
        Release(shape);
    }
    return ShapeListCount(list);
}

int ShapeListReplace(ShapeList* list, int index, Shapestruct* shape) {
    if (index < 0 || index >= ShapeListCount(list)) return -1;
    Shapestruct*& slot = list->items[static_cast<std::size_t>(index)];
    ++shape->refs;  // first, so that replacing a shape by itself keeps it
    Release(slot);
    slot = shape;
    return 0;
}

int ShapeListMoveFrom(ShapeList* list, ShapeList* other, int index) {
    Shapestruct* shape = ShapeListGet(other, index);
    // Added before removed: a shape held only by other goes from 1 to 2 and back to 1. Removing it
    // first would reach 0 and free it.
    if (!shape || AddShape(list, shape) != 0) return -1;
    ShapeListRemove(other, index);
    return 0;
}

namespace {

// An empty list with room for count shapes and two more; null after a trace.
ShapeList* ListWithRoom(std::size_t count, const char* function) {
    std::unique_ptr<ShapeList> list(NewShapeList());
    try {
        if (!list) throw std::bad_alloc();
        list->items.reserve(count + 2);
    } catch (const std::bad_alloc&) {
        ImgTrace(function, kTraceError, "Plus de memoire");
        return nullptr;
    }
    return list.release();
}

}  // namespace

ShapeList* CopyShapeList(const ShapeList* list) {
    // ListWithRoom has reserved the slots, so the loop cannot throw halfway with refs partly
    // raised.
    ShapeList* copy = ListWithRoom(list->items.size(), "CopyShapeList");
    if (!copy) return nullptr;
    for (Shapestruct* shape : list->items) {
        copy->items.push_back(shape);
        ++shape->refs;
    }
    return copy;
}

ShapeList* CloneShapeList(const ShapeList* list) {
    ShapeList* copy = ListWithRoom(list->items.size(), "CloneShapeList");
    if (!copy) return nullptr;
    for (const Shapestruct* shape : list->items) {
        Shapestruct* clone = CopyShape(shape);
        if (!clone) {
            FreeShapeList(copy);
            return nullptr;
        }
        // Set by hand because the clone is stored without AddShape; the new list is its one
        // holder.
        clone->refs = 1;
        copy->items.push_back(clone);
    }
    return copy;
}

// Moves the shapes themselves, so other lists sharing them see the move too; a CloneShapeList copy
// does not. A shape's cached image is laid out relative to its box and stays right.
void TranslateShapeList(ShapeList* list, int dx, int dy) {
    for (Shapestruct* shape : list->items) {
        for (ShapePoint& p : shape->points) {
            p.x += dx;
            p.y += dy;
        }
        shape->xmin += dx;
        shape->xmax += dx;
        shape->ymin += dy;
        shape->ymax += dy;
    }
}

void ShapeListBox(const ShapeList* list, int* xmin, int* ymin, int* xmax, int* ymax) {
    // This flag tells a real box from the starting zeros; without it a shape at columns 40 to 60
    // would give xmin 0.
    bool any = false;
    int box[4] = {0, 0, 0, 0};
    for (const Shapestruct* shape : list->items) {
        if (shape->points.empty()) continue;
        box[0] = any ? std::min(box[0], shape->xmin) : shape->xmin;
        box[1] = any ? std::min(box[1], shape->ymin) : shape->ymin;
        box[2] = any ? std::max(box[2], shape->xmax) : shape->xmax;
        box[3] = any ? std::max(box[3], shape->ymax) : shape->ymax;
        any = true;
    }
    *xmin = box[0];
    *ymin = box[1];
    *xmax = box[2];
    *ymax = box[3];
}

ImageObject* ShapeListImg(ShapeList* list) {
    if (list->image) return list->image.get();
    int xmin = 0;
    int ymin = 0;
    int xmax = 0;
    int ymax = 0;
    ShapeListBox(list, &xmin, &ymin, &xmax, &ymax);
    // Asked separately because a list without pixels has the same all-zero box as a single pixel
    // at the origin. Such a list answers null without a trace.
    const bool any = std::any_of(list->items.begin(), list->items.end(),
                                 [](const Shapestruct* shape) { return !shape->points.empty(); });
    if (!any) return nullptr;
    ImageObject* image = PaintShapes(list->items.data(), list->items.size(), xmin, ymin, xmax - xmin + 1, ymax - ymin + 1);
    if (!image) {
        ImgTrace("ShapeListImg", kTraceError, "Erreur creation image");
        return nullptr;
    }
    list->image.reset(image);
    return image;
}

void ShapeListDeleter::operator()(ShapeList* list) const { FreeShapeList(list); }

void FreeShapeList(ShapeList* list) {
    if (!list) return;
    for (Shapestruct* shape : list->items) Release(shape);
    delete list;
}

}  // namespace lyr
