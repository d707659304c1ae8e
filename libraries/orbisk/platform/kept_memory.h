#pragma once

#include <memory>

namespace orbisk {

// Working memory a thread keeps from one piece of work to the next. Made
// afresh each time, large blocks were handed back to the system when freed
// and faulted in again by the next piece of work, which then cost what the
// process happened to allocate and free before it rather than its own work.
// Borrowed for the lifetime of one piece of work; work begun on a thread
// while another holds that thread's memory gets memory of its own.
template <class Memory> class KeptMemory
{
public:
    KeptMemory() : m_Slot(&t_Slot)
    {
        if (m_Slot->inUse) {
            m_Own = std::make_unique<Slot>();
            m_Slot = m_Own.get();
        }
        m_Slot->inUse = true;
    }
    ~KeptMemory() { m_Slot->inUse = false; }
    KeptMemory(const KeptMemory&) = delete;
    KeptMemory& operator=(const KeptMemory&) = delete;

    Memory& operator*() const { return m_Slot->memory; }
    Memory* operator->() const { return &m_Slot->memory; }

private:
    struct Slot
    {
        Memory memory;
        bool inUse = false;
    };

    static inline thread_local Slot t_Slot;
    Slot* m_Slot;
    std::unique_ptr<Slot> m_Own;
};

} // namespace orbisk
