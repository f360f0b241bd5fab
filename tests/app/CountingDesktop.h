#pragma once
// A desktop that counts its beeps instead of sounding them.

#include "app/AppDesktop.h"

namespace lyr::test {

class CountingDesktop : public AppDesktop {
public:
    bool Beep() override {
        ++beeps;
        return true;
    }
    int beeps = 0;
};

}  // namespace lyr::test
