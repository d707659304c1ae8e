#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace orbisk {

// An allocator whose containers leave new elements of a plain type unset
// when they grow without a value (resize(n)): for a block that is written
// whole right after, by the threads that use it, rather than filled first on
// one thread and then written again.
template <class T> class UninitializedAllocator : public std::allocator<T>
{
public:
    using value_type = T;
    template <class U> struct rebind
    {
        using other = UninitializedAllocator<U>;
    };

    UninitializedAllocator() = default;
    template <class U> UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}

    template <class U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args> void construct(U* p, Args&&... args)
    {
        std::construct_at(p, std::forward<Args>(args)...);
    }
};

} // namespace orbisk
