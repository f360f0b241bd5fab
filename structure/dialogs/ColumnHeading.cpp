/*
 * Places titles from left to right, pushing one along when the title before it runs into its
 * column. Painting and the size hint both go through TitleEdges, so the space asked for matches
 * what is drawn.
 */
#include "structure/dialogs/ColumnHeading.h"

#include <QPainter>

#include <algorithm>

namespace lyr {

namespace {
constexpr int kTitleGap = 6;
}  // namespace

CColumnHeading::CColumnHeading(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

void CColumnHeading::SetTitles(std::vector<std::pair<int, QString>> titles) {
    m_titles = std::move(titles);
    updateGeometry();
    update();
}

std::vector<int> CColumnHeading::TitleEdges() const {
    std::vector<int> edges;
    int end = 0;
    for (const auto& [column, title] : m_titles) {
        // The gap applies only when there is a title before: columns at 0 and 50 with a first
        // title 70 wide give edges 0 and 76.
        const int left = edges.empty() ? column : std::max(column, end + kTitleGap);
        edges.push_back(left);
        end = left + fontMetrics().horizontalAdvance(title);
    }
    return edges;
}

QSize CColumnHeading::sizeHint() const {
    const std::vector<int> edges = TitleEdges();
    // The last title also ends furthest right, because each starts after the end of the one
    // before.
    const int width = edges.empty() ? 0 : edges.back() + fontMetrics().horizontalAdvance(m_titles.back().second);
    return QSize(width, fontMetrics().height());
}

void CColumnHeading::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const std::vector<int> edges = TitleEdges();
    // drawText takes the baseline, so the ascent puts the top of the text at the widget's top.
    for (std::size_t i = 0; i < edges.size(); ++i)
        painter.drawText(QPoint(edges[i], fontMetrics().ascent()), m_titles[i].second);
}

}  // namespace lyr
