#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace orbisk {

// A block of `bytes` or more on huge page bounds, backed by huge pages where
// the system has them: one freed before with as many huge pages when the
// process kept it, else a new one.
void* TakeLargeBlock(size_t bytes);
// A block from TakeLargeBlock(bytes), kept for a later block of its size: a
// table read again, or the next test opened, then writes into memory it
// already has instead of taking a fault per huge page, each cleared by the
// system first (that took a long test's read a fifth longer). The blocks
// freed last are kept, up to a few hundred MiB; the others are freed.
void ShelveLargeBlock(void* block, size_t bytes) noexcept;

// An allocator whose containers leave new elements of a plain type unset
// when they grow without a value (resize(n)): for a block that is written
// whole right after, by the threads that use it, rather than filled first on
// one thread and then written again.
// A block of a huge page or more is laid on huge page bounds and asked to be
// backed by huge pages: its first write then takes a fault per huge page
// rather than one per page, which for a long test's table cost more than
// reading its file. Freed, it is kept for the next block of its size.
template <class T> class UninitializedAllocator : public std::allocator<T>
{
public:
    using value_type = T;
    template <class U> struct rebind
    {
        using other = UninitializedAllocator<U>;
    };
    static constexpr size_t kHugePageBytes = size_t{2} * 1024 * 1024;

    UninitializedAllocator() = default;
    template <class U> UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}

    T* allocate(size_t n)
    {
        if (!IsLarge(n))
            return std::allocator<T>::allocate(n);
        if (n > (std::numeric_limits<size_t>::max() - kHugePageBytes) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(TakeLargeBlock(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept
    {
        if (!IsLarge(n))
            std::allocator<T>::deallocate(p, n);
        else
            ShelveLargeBlock(p, n * sizeof(T));
    }

    template <class U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args> void construct(U* p, Args&&... args)
    {
        std::construct_at(p, std::forward<Args>(args)...);
    }

private:
    static bool IsLarge(size_t n) { return n >= kHugePageBytes / sizeof(T); }
};

} // namespace orbisk
