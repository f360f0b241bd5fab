#pragma once
// Program tests start the program in fresh settings folders, which is a
// first start: the program then shows the About box, closing by itself only
// after 15 seconds. In this test program that box is closed again before
// anything else the start queued runs, unless a test keeps it.

namespace lyr::test {

class KeepStartupAboutBox {
public:
    KeepStartupAboutBox();
    ~KeepStartupAboutBox();
    KeepStartupAboutBox(const KeepStartupAboutBox&) = delete;
    KeepStartupAboutBox& operator=(const KeepStartupAboutBox&) = delete;
};

// How many start-up About boxes were closed so far.
int StartupAboutBoxesClosed();

}  // namespace lyr::test
