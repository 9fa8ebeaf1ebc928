// A growable array of fixed-width raw elements.
#ifndef ZQ_CONTAINERS_CONTAINER_H
#define ZQ_CONTAINERS_CONTAINER_H

#include "object/Object.h"

#include <cstdint>

extern Class* ContainerCls;

/// `capacity` elements of `width` bytes each, copied in and out as raw bytes.
/// Storage comes from `reallocate`; new room is always zero-filled. The
/// container owns its storage, never what the bytes may point to. The block
/// beneath may hold more elements than `capacity`: it grows by half its size
/// at least, so that a container grown a few elements at a time costs a
/// number of reallocations logarithmic in its size.
class Container : public Object {
    ZQ_CLASS(Container)
public:
    uint8_t* data = nullptr;
    uint32_t capacity = 0;
    uint32_t width = 0;

    /// No storage and width 0; `readFrom` sets the width.
    Container() = default;
    /// Storage for one zeroed element of `width` bytes.
    explicit Container(unsigned width);
    /// Storage for `n` zeroed elements of `width` bytes.
    Container(unsigned n, unsigned width);
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;
    ~Container() override;

    void copyTo(Object& dest) const override;
    void readFrom(Archiver& archiver) override;
    void storeOn(Archiver& archiver) override;
    int isEqual(const Object& other) const override;
    uint32_t hash() const override;
    int destroy() override;

    /// The number of elements (`capacity`; a `String` answers its length).
    virtual uint32_t size() const;
    /// Copies `n` elements from the start of `src` to index `at`, first
    /// growing to `at` + `src.capacity` elements when smaller. `n` is cut to
    /// `src.capacity`. Returns `n`.
    virtual uint32_t putElements(uint32_t at, const Container& src, uint32_t n);
    /// Copies up to `n` elements from index `at` to the start of `dst`,
    /// growing `dst` when it is smaller. Returns the number copied (0 without
    /// storage or with `at` at or past the end).
    virtual uint32_t getElements(uint32_t at, Container& dst, uint32_t n) const;
    /// Resizes the storage to `n` elements, keeping the old bytes and zeroing
    /// new ones; `n` 0 releases it.
    virtual void resize(uint32_t n);
    /// `resize` without zeroing the new elements: for room that is written
    /// before anything reads it (a block about to be copied or read in).
    void resizeUncleared(uint32_t n);
    /// Releases the storage.
    virtual void clear();

    /// Copies element `index` to `into`; 1 when one was copied.
    int getElement(uint32_t index, void* into) const;
    /// Copies up to `n` elements from `index` to `into`; returns the count.
    uint32_t copyOut(uint32_t index, void* into, uint32_t n) const;
    /// Stores one element at `index`, growing when needed.
    uint32_t putElement(uint32_t index, const void* from);
    /// Stores `n` elements at `index`, growing to `index` + `n` when smaller.
    /// Returns `n`, or 0 when there is still no storage.
    uint32_t copyIn(uint32_t index, const void* from, uint32_t n);
    /// Grows by half the capacity, or by 10 when that is 0.
    void grow();
    /// Grows by `n` elements.
    void growBy(uint32_t n);

    /// Hands the storage to the caller (who releases it with `reallocate`),
    /// leaving the container without storage.
    uint8_t* releaseStorage();
    /// Releases the storage and takes `block` (from `reallocate`, or null)
    /// of `n` elements in its place.
    void adoptStorage(uint8_t* block, uint32_t n);
    /// Releases the storage and reads the `n` elements at `block` in its
    /// place without owning them: they are copied into storage of its own
    /// before anything is written there or the storage changes. The block
    /// must outlive the borrowing (its owner keeps it while the container
    /// reads it).
    void borrowStorage(const uint8_t* block, uint32_t n);
    /// Whether the storage is borrowed.
    bool borrowed() const { return data != nullptr && blockRoom == 0; }
    /// Copies borrowed storage into storage of its own; nothing otherwise.
    void ownStorage() {
        if (borrowed())
            copyBorrowed(capacity);
    }

private:
    /// Releases the block: no storage, `capacity` 0.
    void freeStorage();
    /// Replaces borrowed storage by storage of its own of `n` elements that
    /// begins with the borrowed ones.
    void copyBorrowed(uint32_t n);

    /// The elements the block beneath holds, `capacity` or more; 0 with
    /// storage when the storage is borrowed.
    uint32_t blockRoom = 0;
};

#endif
