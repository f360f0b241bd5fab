/*
 * Turns the black pixels of an image into a list of connected shapes in one walk over the rows.
 * Blobify makes a gray image bilevel first; BlobifyBINARY then runs a Labelling pass, in which
 * LabelRow looks at the neighbours already visited, Place decides between starting, merging and
 * joining, and Labelling keeps the label table and the shape slots in step. The pass owns its
 * shapes until Finish hands them to the list, so an early return on failure frees them through the
 * destructor. Reaching the slot limit also ends the walk, but keeps the shapes gathered so far.
 */
#include "ocr/engine/Blobify.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "imaging/library/ErrorReport.h"
#include "imaging/library/Threshold.h"

namespace lyr {

namespace {

// The largest 16-bit value, so that std::min over neighbour labels picks a real label whenever
// there is one. Real labels are slot indices below kMaxBlobShapes and cannot reach it.
constexpr std::uint16_t kNoLabel = 0xFFFF;
constexpr int kFirstSlots = 16;
constexpr int kMinimumGrowth = 100;

// Runs an allocating step; reports the failure under the function's name.
template <class Step>
bool Allocating(Step step, const char* function, const char* text) {
    try {
        step();
    } catch (const std::bad_alloc&) {
        ImgReportError(function, "%s", text);
        return false;
    }
    return true;
}

// One labelling pass: the label table, the shapes by label, and the way
// pixels join them.
class Labelling {
public:
    // The label table takes two bytes per pixel at once; a std::bad_alloc from here is caught in
    // BlobifyBINARY.
    Labelling(int width, int height, int slots) : m_width(width), m_slotLimit(slots) {
        m_labels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kNoLabel);
    }
    ~Labelling() {
        for (Shapestruct* shape : m_slots) FreeShape(shape);
    }
    Labelling(const Labelling&) = delete;
    Labelling& operator=(const Labelling&) = delete;

    void ReserveSlots() { m_slots.reserve(static_cast<std::size_t>(m_slotLimit)); }

    std::uint16_t At(int x, int y) const { return m_labels[Index(x, y)]; }
    // Counts the slots used so far, not the living shapes: a slot emptied by Merge is not handed
    // out again, so an image with many merges can reach the limit with fewer shapes left.
    bool Full() const { return static_cast<int>(m_slots.size()) >= m_slotLimit; }
    int Slots() const { return m_slotLimit; }

    // A new shape of one pixel; false when memory fails.
    bool Start(int x, int y) {
        Shapestruct* shape = NewShape();
        if (!shape) {
            ImgReportError("BAllocShapestruct", "Out of Memory");
            return false;
        }
        // The steps that can throw run before the shape is filled in. If one fails, the shape is
        // not in m_slots yet, so it is freed here and not a second time by the destructor.
        if (!Allocating([&] { shape->points.reserve(kFirstSlots); m_slots.push_back(shape); }, "BAllocShapestruct",
                        "Out of Memory")) {
            FreeShape(shape);
            return false;
        }
        shape->xmin = shape->xmax = x;
        shape->ymin = shape->ymax = y;
        shape->points.push_back({x, y});
        m_labels[Index(x, y)] = static_cast<std::uint16_t>(m_slots.size() - 1);
        return true;
    }

    // Pixels arrive row by row: ymin stays the row of the first pixel.
    bool Join(std::uint16_t label, int x, int y) {
        Shapestruct* shape = m_slots[label];
        std::vector<ShapePoint>& points = shape->points;
        // Room is made ahead of push_back, so exhausted memory becomes a false answer instead of
        // an exception. Capacity at least doubles, by no fewer than 100 points: a full shape of 16
        // gets room for 116 or more.
        if (points.size() == points.capacity() &&
            !Allocating([&] { points.reserve(points.size() + std::max<std::size_t>(points.size(), kMinimumGrowth)); },
                        "BAddPoint", "Out of memory")) {
            return false;
        }
        points.push_back({x, y});
        shape->xmin = std::min(shape->xmin, x);
        shape->xmax = std::max(shape->xmax, x);
        shape->ymax = std::max(shape->ymax, y);
        m_labels[Index(x, y)] = label;
        return true;
    }

    // Shape `from` becomes part of shape `into`; its slot is emptied.
    bool Merge(std::uint16_t from, std::uint16_t into) {
        Shapestruct* absorbed = m_slots[from];
        if (MixShapes(absorbed, m_slots[into]) != 0) return false;
        // Relies on MixShapes leaving the absorbed points in place. Relabelling at once keeps
        // labels of emptied slots out of the table; Join would otherwise index a null shape.
        for (const ShapePoint& p : absorbed->points) m_labels[Index(p.x, p.y)] = into;
        FreeShape(absorbed);
        m_slots[from] = nullptr;
        return true;
    }

    // The remaining shapes in slot order, trimmed, each held once by the list.
    ShapeList* Finish() {
        m_labels = {};
        std::size_t remaining = 0;
        for (Shapestruct* shape : m_slots) {
            if (!shape) continue;
            ++remaining;
            if (!Allocating([&] { shape->points.shrink_to_fit(); }, "AdjustMemoryShape", "Out of memory")) return nullptr;
        }
        ShapeList* list = NewShapeList();
        if (!list) {
            ImgReportError("BlobifyBinary", "Out of memory error");
            return nullptr;
        }
        // With the room reserved, the push_back calls below cannot throw. Ownership then passes
        // shape by shape, and the cleared slot keeps the destructor from freeing what the list now
        // holds.
        if (!Allocating([&] { list->items.reserve(remaining); }, "BlobifyBinary", "Out of memory error (2)")) {
            delete list;
            return nullptr;
        }
        for (Shapestruct*& shape : m_slots) {
            if (!shape) continue;
            shape->refs = 1;
            list->items.push_back(shape);
            shape = nullptr;
        }
        return list;
    }

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
    }

    int m_width;
    int m_slotLimit;
    std::vector<std::uint16_t> m_labels;
    std::vector<Shapestruct*> m_slots;
};

bool Black(const std::uint8_t* row, int x) { return (row[x >> 3] & (0x80 >> (x & 7))) != 0; }

// Stop ends the pass but keeps its shapes; Fail makes BlobifyBINARY answer null.
enum class Step { Next, Stop, Fail };

// The label for a black pixel whose smallest neighbour label is v (kNoLabel
// when none), merging `other` into it when it differs.
Step Place(Labelling& pass, int x, int y, std::uint16_t v, std::uint16_t other) {
    if (v == kNoLabel) {
        if (pass.Full()) {
            ImgTrace("BlobifyBINARY", kTraceError, "To much shapes (%d)", pass.Slots());
            return Step::Stop;
        }
        return pass.Start(x, y) ? Step::Next : Step::Fail;
    }
    // Merging comes before joining, and v is the smaller label: the later shape goes into the one
    // begun earlier, so slot order stays the order of first pixels.
    if (other != kNoLabel && other != v && !pass.Merge(other, v)) return Step::Fail;
    return pass.Join(v, x, y) ? Step::Next : Step::Fail;
}

Step LabelRow(Labelling& pass, const std::uint8_t* row, int y, int width) {
    for (int x = 0; x < width; ++x) {
        // A byte of eight white pixels is skipped whole; the loop's own ++x adds the eighth step.
        if ((x & 7) == 0 && row[x >> 3] == 0) {
            x += 7;
            continue;
        }
        if (!Black(row, x)) continue;
        std::uint16_t v = kNoLabel;
        std::uint16_t other = kNoLabel;
        if (width == 1) {
            if (y > 0) v = pass.At(0, y - 1);
        } else if (y == 0) {
            if (x > 0) v = pass.At(x - 1, 0);
        } else if (x == 0) {
            // The pixels above and above-right touch, so if both are black they already share a
            // label and no merge can be due. The same holds for the three neighbours at the right
            // edge.
            v = std::min(pass.At(0, y - 1), pass.At(1, y - 1));
        } else if (x == width - 1) {
            v = std::min({pass.At(x - 1, y), pass.At(x - 1, y - 1), pass.At(x, y - 1)});
        } else {
            const std::uint16_t left = pass.At(x - 1, y);
            const std::uint16_t aboveLeft = pass.At(x - 1, y - 1);
            const std::uint16_t above = pass.At(x, y - 1);
            const std::uint16_t aboveRight = pass.At(x + 1, y - 1);
            // If the pixel above is black it touches the other three, and they share its label. If
            // it is white, two shapes can meet here: left 7 and above-right 3 give v = 3 and other
            // = 7, and Place merges 7 into 3.
            v = std::min({left, aboveLeft, above, aboveRight});
            // Only left (with above-left) and above-right can carry another shape.
            for (std::uint16_t label : {left, aboveLeft, aboveRight}) {
                if (label != kNoLabel && label != v) {
                    other = label;
                    break;
                }
            }
        }
        const Step step = Place(pass, x, y, v, other);
        if (step != Step::Next) return step;
    }
    return Step::Next;
}

}  // namespace

ShapeList* BlobifyBINARY(const ImageObject* image) {
    if (!image) return nullptr;
    const int width = ImgGetWidth(image);
    const int height = ImgGetHeight(image);
    // A side of 1 counts as 2, so a single pixel still gets a slot: (4 + 3) / 4 = 1. A 200 × 100
    // image gets 5000 slots; 400 × 300 would get 30000 and is held to 20000.
    const long long quarter = (static_cast<long long>(std::max(width, 2)) * std::max(height, 2) + 3) / 4;
    const int slots = static_cast<int>(std::min<long long>(kMaxBlobShapes, quarter));
    std::unique_ptr<Labelling> pass;
    try {
        pass = std::make_unique<Labelling>(width, height, slots);
    } catch (const std::bad_alloc&) {
        ImgReportError("AllocTab", "Out of memory while allocating %d elements for shapes array", width * height);
        return nullptr;
    }
    if (!Allocating([&] { pass->ReserveSlots(); }, "BlobifyBINARY", "Out of memory (1)")) return nullptr;
    for (int y = 0; y < height; ++y) {
        const Step step = LabelRow(*pass, ImgGetRow(image, y), y, width);
        if (step == Step::Fail) return nullptr;
        if (step == Step::Stop) break;
    }
    return pass->Finish();
}

ShapeList* Blobify(const ImageObject* image) {
    if (!image) return nullptr;
    const int type = ImgGetType(image);
    if (type == kImgBilevel) return BlobifyBINARY(image);
    if (type != kImgGray) {
        ImgReportError("Blobify", "Not supported for this image type");
        return nullptr;
    }
    ImageObject bilevel;
    if (ImgThreshold(&bilevel, image, 127) != 0) return nullptr;
    ShapeList* shapes = BlobifyBINARY(&bilevel);
    // The shapes hold coordinates of their own, so the temporary image can go once labelling ends.
    ImgFreeData(&bilevel);
    return shapes;
}

}  // namespace lyr
