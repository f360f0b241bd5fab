#pragma once
// For tests of dialogs that open dialogs of their own: acting on a modal
// dialog of a given type once it is up, and a file's bytes to compare.

#include <QApplication>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace lyr::test {

// Runs `action` once a modal widget of type T is the active one (a nested
// dialog waits until it, not its parent, is up).
template <typename T>
void WhenModal(std::function<void(T&)> action) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action = std::move(action)] {
        if (auto* modal = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(*modal);
        }
    });
    timer->start();
}

inline std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace lyr::test
