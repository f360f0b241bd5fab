#pragma once
// One slot through which a lower layer calls a higher one: the higher layer
// (or a test) installs its implementation, the lower layer calls whatever is
// installed, and with nothing installed the slot's fallback answers, a
// do-nothing default that behaves as if the higher layer were absent.
//
// `Hook` is an interface class (the slot holds a pointer to an object of it)
// or a function type (the slot holds a function pointer).
//
// Thread rule: install and remove only on the main thread, at start-up, at
// shut-down or inside a test, while no other thread calls through the slot.
// Calls may come from any thread: the slot is one atomic pointer. An
// installed object is not owned; it must outlive its installation.
//
// Slots live in function-local statics (`FooSlot()`), so that they exist
// before any static initialiser installs or calls through them.

#include <atomic>

namespace lyr {

template <class Hook>
class HookSlot {
public:
    explicit constexpr HookSlot(Hook* fallback) noexcept : m_fallback(fallback) {}
    HookSlot(const HookSlot&) = delete;
    HookSlot& operator=(const HookSlot&) = delete;

    // The installed hook, else the fallback.
    Hook* Get() const noexcept {
        Hook* installed = m_installed.load(std::memory_order_acquire);
        return installed ? installed : m_fallback;
    }
    // The installed hook, null when the fallback answers.
    Hook* Installed() const noexcept { return m_installed.load(std::memory_order_acquire); }
    bool IsInstalled() const noexcept { return Installed() != nullptr; }

    // Installs `hook` (null: the fallback answers again); answers the hook
    // installed before, null when there was none.
    Hook* Set(Hook* hook) noexcept { return m_installed.exchange(hook, std::memory_order_acq_rel); }

private:
    Hook* const m_fallback;
    std::atomic<Hook*> m_installed{nullptr};
};

// Installs a hook for the lifetime of the guard and puts the previous one back.
template <class Hook>
class ScopedHook {
public:
    ScopedHook(HookSlot<Hook>& slot, Hook* hook) noexcept : m_slot(slot), m_previous(slot.Set(hook)) {}
    ~ScopedHook() { m_slot.Set(m_previous); }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

private:
    HookSlot<Hook>& m_slot;
    Hook* m_previous;
};

}  // namespace lyr
