// A growable row of cells for the layout: the few operations it needs on memory it owns. A row of
// a mebibyte or more lives in memory mapped for it alone and grows by remapping, never by copying:
// its unused room is never touched and goes back to the system when the row goes, so that a big
// line as long as the whole text costs its own size and not twice or three times that.
#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace lettering {

template <class Cell>
class TCellRow {
    static_assert(std::is_trivially_copyable_v<Cell>);

public:
    TCellRow() = default;
    ~TCellRow() { Release(); }
    TCellRow(const TCellRow& other) { append(other.FData, other.FSize); }
    TCellRow& operator=(const TCellRow& other) {
        if (this != &other) {
            clear();
            append(other.FData, other.FSize);
        }
        return *this;
    }
    TCellRow(TCellRow&& other) noexcept
        : FData(other.FData), FSize(other.FSize), FCapacity(other.FCapacity) {
        other.FData = nullptr;
        other.FSize = other.FCapacity = 0;
    }
    TCellRow& operator=(TCellRow&& other) noexcept {
        std::swap(FData, other.FData);
        std::swap(FSize, other.FSize);
        std::swap(FCapacity, other.FCapacity);
        return *this;
    }

    size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    Cell* data() { return FData; }
    const Cell* data() const { return FData; }
    Cell& operator[](size_t i) { return FData[i]; }
    const Cell& operator[](size_t i) const { return FData[i]; }
    void clear() { FSize = 0; }

    void reserve(size_t capacity) {
        if (capacity <= FCapacity) return;
        const size_t bytes = capacity * sizeof(Cell);
        void* grown;
        if (bytes < kMappedFrom) {
            grown = std::realloc(FData, bytes);
            if (grown == nullptr) throw std::bad_alloc();
        } else if (Mapped()) {
            grown = mremap(FData, FCapacity * sizeof(Cell), bytes, MREMAP_MAYMOVE);
            if (grown == MAP_FAILED) throw std::bad_alloc();
        } else {
            grown =
                mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (grown == MAP_FAILED) throw std::bad_alloc();
            if (FSize > 0) std::memcpy(grown, FData, FSize * sizeof(Cell));
            std::free(FData);
        }
        FData = static_cast<Cell*>(grown);
        FCapacity = capacity;
    }
    void append(const Cell* cells, size_t count) {
        Room(count);
        if (count > 0) std::memcpy(FData + FSize, cells, count * sizeof(Cell));
        FSize += count;
    }
    void append(size_t count, Cell cell) {
        Room(count);
        for (size_t i = 0; i < count; ++i) FData[FSize + i] = cell;
        FSize += count;
    }
    void erase(size_t at, size_t count) {
        std::memmove(FData + at, FData + at + count, (FSize - at - count) * sizeof(Cell));
        FSize -= count;
    }
    void insert(size_t at, size_t count, Cell cell) {
        Room(count);
        std::memmove(FData + at + count, FData + at, (FSize - at) * sizeof(Cell));
        for (size_t i = 0; i < count; ++i) FData[at + i] = cell;
        FSize += count;
    }
    // Room for at least capacity cells, grown by half at least, as appending grows it.
    void grow_to(size_t capacity) {
        if (capacity > FCapacity) [[unlikely]]
            Grow(capacity);
    }
    // After writing up to size cells straight into data(), within the room reserve made.
    void set_size(size_t size) { FSize = size; }
    // Only ever shortens.
    void truncate(size_t size) {
        if (size < FSize) FSize = size;
    }

private:
    static constexpr size_t kMappedFrom = size_t{1} << 20;

    // Out of line, so that the check before it is inlined wherever a row grows.
    [[gnu::noinline]] void Grow(size_t capacity) {
        reserve(std::max(capacity, FCapacity + FCapacity / 2 + 64));
    }
    bool Mapped() const { return FCapacity * sizeof(Cell) >= kMappedFrom; }
    void Release() {
        if (Mapped())
            munmap(FData, FCapacity * sizeof(Cell));
        else
            std::free(FData);
    }
    void Room(size_t adding) { grow_to(FSize + adding); }

    Cell* FData = nullptr;
    size_t FSize = 0;
    size_t FCapacity = 0;
};

}  // namespace lettering
