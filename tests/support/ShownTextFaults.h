#pragma once
// What a user would find wrong with the texts of a shown window: a label
// without a mnemonic shows "&&" as two ampersands, and a label or heading
// smaller than its text cuts it.

#include <QLabel>
#include <QWidget>

#include <string>
#include <vector>

namespace lyr::test {

inline std::vector<std::string> ShownTextFaults(QWidget& window) {
    std::vector<std::string> faults;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        const std::string text = label->text().toStdString();
        if (label->buddy() == nullptr && label->text().contains(QStringLiteral("&&"))) faults.push_back("shows &&: " + text);
        const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->minimumSizeHint().height();
        if (label->height() < needed) faults.push_back("cut at top and bottom: " + text);
        if (!label->wordWrap() && label->width() < label->minimumSizeHint().width()) faults.push_back("cut at the side: " + text);
    }
    return faults;
}

// A widget narrower than the width it asks for.
inline bool NarrowerThanItsText(const QWidget& widget) { return widget.width() < widget.sizeHint().width(); }

}  // namespace lyr::test
