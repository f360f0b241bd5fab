#pragma once
// The headings over a column list: each title starts at its column's left
// edge, or just after the title before it when that one is wider than its
// column, so that no title is cut or drawn over another.

#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

namespace lyr {

class CColumnHeading : public QWidget {
public:
    explicit CColumnHeading(QWidget* parent = nullptr);

    // The titles with the left edges of their columns, in pixels of the list's viewport.
    void SetTitles(std::vector<std::pair<int, QString>> titles);
    // The left edge of each title as drawn.
    std::vector<int> TitleEdges() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<std::pair<int, QString>> m_titles;
};

}  // namespace lyr
