#pragma once

#include "orlin/support/LargeTableAllocatorT.h"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace tin::support {

/// A fixed number of trivially copyable values, left uninitialised, in the memory of
/// LargeTableAllocatorT: for the scratch tables of a pass over millions of triangles that
/// writes every entry before it reads one. A std::vector would first write zeros over the
/// whole table on one thread; this leaves the first touch of each page to the threads that
/// fill it, one huge page at a time. Owns its memory; movable, not copyable.
template <class T>
class LargeArrayT {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "LargeArrayT holds plain values only");

public:
    LargeArrayT() noexcept = default;
    explicit LargeArrayT(std::size_t size) : m_data(LargeTableAllocatorT<T>().allocate(size)), m_size(size) {}
    ~LargeArrayT() { release(); }
    LargeArrayT(LargeArrayT&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
    {
    }
    LargeArrayT& operator=(LargeArrayT&& other) noexcept
    {
        if (this != &other) {
            release();
            m_data = std::exchange(other.m_data, nullptr);
            m_size = std::exchange(other.m_size, 0);
        }
        return *this;
    }
    LargeArrayT(const LargeArrayT&) = delete;
    LargeArrayT& operator=(const LargeArrayT&) = delete;

    std::size_t size() const { return m_size; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[](std::size_t k) { return m_data[k]; }
    const T& operator[](std::size_t k) const { return m_data[k]; }

private:
    void release() noexcept
    {
        if (m_data != nullptr) {
            LargeTableAllocatorT<T>().deallocate(m_data, m_size);
        }
    }

    T* m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace tin::support
