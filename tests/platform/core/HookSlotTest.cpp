/*
 * Checks a slot that answers with a fallback until a hook is installed, for objects and for plain
 * functions. Set swaps the hook and hands back the one before, which lets a scoped guard restore
 * it when it ends. The slot is handed plain pointers to locals, so these must outlive their time
 * in it.
 */
#include <gtest/gtest.h>

#include "platform/core/HookSlot.h"

namespace lyr::test {
namespace {

class Greeter {
public:
    virtual ~Greeter() = default;
    virtual int Greet() { return 0; }
};

class Loud : public Greeter {
public:
    explicit Loud(int value) : m_value(value) {}
    int Greet() override { return m_value; }

private:
    int m_value;
};

int Same(int value) { return value; }
int Twice(int value) { return 2 * value; }

TEST(HookSlotTest, TheFallbackAnswersUntilAHookIsInstalledAndSetAnswersThePreviousOne) {
    Greeter silent;
    HookSlot<Greeter> slot(&silent);
    EXPECT_EQ(slot.Get(), &silent);
    EXPECT_FALSE(slot.IsInstalled());

    Loud one(1), two(2);
    // The previous hook is null, not the fallback: Set reports only what was installed.
    EXPECT_EQ(slot.Set(&one), nullptr);
    EXPECT_EQ(slot.Get()->Greet(), 1);
    EXPECT_EQ(slot.Set(&two), &one);
    EXPECT_EQ(slot.Installed(), &two);
    EXPECT_EQ(slot.Set(nullptr), &two);
    EXPECT_EQ(slot.Get(), &silent);
}

TEST(HookSlotTest, AGuardPutsThePreviousHookBackEvenWhenNested) {
    // Guards must end in the reverse order of their making, as scopes ensure, since each puts back
    // what it found.
    Greeter silent;
    HookSlot<Greeter> slot(&silent);
    Loud outer(1), inner(2);
    {
        ScopedHook<Greeter> first(slot, &outer);
        {
            ScopedHook<Greeter> second(slot, &inner);
            EXPECT_EQ(slot.Get()->Greet(), 2);
        }
        EXPECT_EQ(slot.Get()->Greet(), 1);
    }
    EXPECT_FALSE(slot.IsInstalled());
}

TEST(HookSlotTest, FunctionSlotsHoldFunctionPointers) {
    HookSlot<int(int)> slot(&Same);
    EXPECT_EQ(slot.Get()(5), 5);
    ScopedHook<int(int)> guard(slot, &Twice);
    EXPECT_EQ(slot.Get()(5), 10);
    EXPECT_EQ(slot.Installed(), &Twice);
}

}  // namespace
}  // namespace lyr::test
