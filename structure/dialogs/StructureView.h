#pragma once
// The Score Structure dialog's graph: the working arrangement's boxes and
// parent lines, painted through the device-context layer into a cached
// image that is composed again only when the dialog asks for a redraw. The
// dialog handles its mouse (Qt's implicit grab keeps a drag on it).

#include <QImage>
#include <QWidget>

#include "structure/arranger/StructureGraph.h"

namespace lyr {

class CStructureModel;

class CStructureView : public QWidget {
public:
    explicit CStructureView(QWidget* parent = nullptr);

    // The model drawn (null draws nothing); it must outlive the view.
    void SetModel(const CStructureModel* model);
    // The geometry of the view's current size, the scroll position kept.
    void TakeClientSize();

    StructureGraph& Graph() { return m_graph; }
    const StructureGraph& Graph() const { return m_graph; }

    // Composes the picture again and schedules its paint.
    void Redraw();
    // The cached picture, composed again first when it is out of date.
    const QImage& Picture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Compose();

    const CStructureModel* m_model = nullptr;
    StructureGraph m_graph;
    QImage m_image;
    bool m_stale = true;
};

}  // namespace lyr
