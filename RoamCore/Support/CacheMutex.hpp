#pragma once

// The lock of a cache kept inside a value that threads share read-only. A journey or a pet's record
// is handed to workers as one shared immutable value, and a read of it brings the caches it carries up
// to date: two threads reading the same value would write the same tables. Every operation of such a
// cache holds this lock, and a copy of the cache takes the source's tables under it.
//
//     class Table {
//       public:
//         Table(const Table& other) : Table(other, std::unique_lock(other.mutex_)) {}
//         int lookUp() { std::lock_guard lock(mutex_); ... }
//       private:
//         Table(const Table& other, std::unique_lock<const CacheMutex>) : rows_(other.rows_) {}
//         CacheMutex mutex_;
//     };
//
// It is recursive, as a cache's operations call one another. A copied or moved lock is a new one: a
// lock belongs to the value it guards, never to the one it came from.

#include <mutex>

namespace roam {

class CacheMutex {
  public:
    CacheMutex() = default;
    CacheMutex(const CacheMutex&) noexcept {}
    CacheMutex& operator=(const CacheMutex&) noexcept { return *this; }
    ~CacheMutex() = default;

    // Const, so that a copy may take a const source's tables under the source's lock.
    void lock() const { mutex_.lock(); }
    void unlock() const { mutex_.unlock(); }

  private:
    mutable std::recursive_mutex mutex_;
};

}  // namespace roam
