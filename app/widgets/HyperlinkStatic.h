#pragma once
// A label that is a link: its text underlined in blue, the hand cursor over
// it, and a click (pressed and released on it) opens its target with the
// desktop. The target is the link set, else the label's own text, an e-mail
// address as "mailto:".

#include <QLabel>

#include <string>

namespace lyr {

class CHyperlinkStatic : public QLabel {
public:
    explicit CHyperlinkStatic(const QString& text, QWidget* parent = nullptr);

    void SetLink(const std::string& link) { m_strLink = link; }
    // What a click opens.
    std::string Target() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::string m_strLink;
    bool m_bPressed = false;
};

}  // namespace lyr
