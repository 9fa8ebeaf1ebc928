// Raw element arrays: growth, copies in and out, equality and hashing.
#include "containers/Container.h"

#include "streams/Archiver.h"

#include <algorithm>
#include <cstring>
#include <limits>

// Keeps a counted array of fixed-width elements in one raw byte block and moves elements in and
// out by index. Every change of size ends in `resizeUncleared`, which decides between changing the
// count, reallocating and copying a borrowed block; `resize` adds the zeroing of new elements. The
// block is either the array's own or borrowed from a caller, and a block with no room recorded
// (`blockRoom` 0) counts as borrowed. The methods that write elements therefore call `ownStorage`
// before they touch the bytes.
ZQ_DEFINE_CLASS(Container, Object)

namespace {
// The ranges may overlap. A null on either side copies nothing, as happens when an array has no
// block.
void copyBytes(uint8_t* to, const void* from, std::size_t n) {
    if (n != 0 && to != nullptr && from != nullptr)
        std::memmove(to, from, n);
}
} // namespace

Container::Container(unsigned w) : width(w) { resize(1); }

Container::Container(unsigned n, unsigned w) : width(w) { resize(n); }

Container::~Container() { freeStorage(); }

// The copy gets a block of its own even when this array is borrowing. The width must be set before
// `resize`, which computes the byte count from it.
void Container::copyTo(Object& dest) const {
    Container* other = kindCast<Container>(&dest);
    if (other == nullptr || other == this)
        return;
    other->width = width;
    other->clear();
    other->resize(capacity);
    copyBytes(other->data, data, std::size_t(capacity) * width);
}

void Container::readFrom(Archiver& archiver) {
    int32_t count = 0;
    int32_t w = 0;
    archiver.readLong(count);
    archiver.readLong(w);
    freeStorage();
    // With the old block gone and the width zero, counts that the archiver refuses leave an empty
    // array.
    width = 0;
    if (!archiver.acceptElements(count, w))
        return;
    width = static_cast<uint32_t>(w);
    if (count != 0 && width != 0) {
        resize(static_cast<uint32_t>(count));
        archiver.readElements(*this, capacity);
    }
}

void Container::storeOn(Archiver& archiver) {
    archiver.storeLong(static_cast<int32_t>(capacity));
    archiver.storeLong(static_cast<int32_t>(width));
    if (capacity != 0)
        archiver.storeElements(*this, capacity);
}

int Container::isEqual(const Object& other) const {
    uint32_t n = size();
    const Container* that = kindCast<Container>(&other);
    if (that == nullptr)
        return 0;
    if (that->size() != n || that->width != width)
        return 0;
    if (data == nullptr && that->data == nullptr)
        return 1;
    if (data == nullptr || that->data == nullptr)
        return 0;
    std::size_t bytes = std::size_t(n) * width;
    return bytes == 0 || std::memcmp(data, that->data, bytes) == 0 ? 1 : 0;
}

// Adds up to eight leading bytes, taken as signed, to the byte count: 3 elements of width 4 give
// 12 plus the first 8 bytes. A count of 40000 wraps to -25536, so the loop adds nothing and the
// hash is that number alone.
uint32_t Container::hash() const {
    if (data == nullptr)
        return 0;
    // The byte count is a signed 16-bit product; stored sets depend on it.
    int16_t n = static_cast<int16_t>(static_cast<uint16_t>(size() * width));
    int32_t h = n;
    int limit = n < 8 ? n : 8;
    std::size_t available = std::size_t(capacity) * width;
    for (int i = 0; i < limit && std::size_t(i) < available; ++i)
        h += static_cast<int8_t>(data[i]);
    return static_cast<uint32_t>(h);
}

int Container::destroy() {
    delete this;
    return 1;
}

uint32_t Container::size() const { return capacity; }

// Room is made for the whole of `src`, even when `n` asks for fewer elements. Offsets use this
// array's width, so both widths must match.
uint32_t Container::putElements(uint32_t at, const Container& src, uint32_t n) {
    ownStorage();
    if (n > src.capacity)
        n = src.capacity;
    if (capacity < at + src.capacity)
        resize(at + src.capacity);
    if (data != nullptr)
        copyBytes(data + std::size_t(at) * width, src.data, std::size_t(n) * width);
    return n;
}

uint32_t Container::getElements(uint32_t at, Container& dst, uint32_t n) const {
    // Comparing with `capacity - at` avoids a sum that could wrap. With 10 elements, asking for 5
    // at 8 yields 2.
    n = at >= capacity ? 0 : (n > capacity - at ? capacity - at : n);
    if (dst.capacity < n)
        dst.resize(n);
    if (data == nullptr)
        return 0;
    if (n != 0)
        copyBytes(dst.data, data + std::size_t(at) * width, std::size_t(n) * width);
    return n;
}

void Container::resize(uint32_t n) {
    // Taken before the resize changes it. Elements given up by an earlier shrink keep their old
    // bytes in the block, so clearing starts at the old count.
    const uint32_t old = data != nullptr ? capacity : 0;
    resizeUncleared(n);
    if (data != nullptr && n > old)
        std::memset(data + std::size_t(old) * width, 0, std::size_t(n - old) * width);
}

void Container::resizeUncleared(uint32_t n) {
    if (borrowed()) {
        // Storage of its own from now on, whatever the size.
        if (std::size_t(n) * width == 0) {
            freeStorage();
            capacity = n;
            return;
        }
        copyBorrowed(n);
        return;
    }
    if (data != nullptr && n == capacity)
        return;
    if (std::size_t(n) * width == 0) {
        freeStorage();
        capacity = n;
        return;
    }
    // Within the block, or shrinking to more than half of it: only the
    // count changes. Growing takes half the block again at least, as far as
    // a block's byte count can go.
    if (data != nullptr && n <= blockRoom && n > blockRoom / 2) {
        capacity = n;
        return;
    }
    uint64_t elements = n;
    if (data != nullptr && n > blockRoom) {
        // Outgrowing room for 10 with 11 elements reserves 15. The ceiling keeps the added half
        // from pushing the byte count past what `unsigned` holds.
        const uint64_t most = std::numeric_limits<unsigned>::max() / width;
        const uint64_t grown = std::min<uint64_t>(uint64_t(blockRoom) + blockRoom / 2, most);
        elements = std::max<uint64_t>(elements, grown);
    }
    data = static_cast<uint8_t*>(reallocate(data, static_cast<unsigned>(elements * width)));
    blockRoom = static_cast<uint32_t>(elements);
    capacity = n;
}

void Container::clear() { freeStorage(); }

// A borrowed block is only forgotten, since its lender still owns it. The width survives, so the
// array can be filled again.
void Container::freeStorage() {
    if (!borrowed())
        reallocate(data, 0);
    data = nullptr;
    capacity = 0;
    blockRoom = 0;
}

// Elements past the old count are left unset here; `resize` clears them afterwards.
void Container::copyBorrowed(uint32_t n) {
    const uint8_t* borrowedBlock = data;
    const uint32_t had = capacity;
    uint8_t* own = static_cast<uint8_t*>(reallocate(nullptr, static_cast<unsigned>(std::size_t(n) * width)));
    copyBytes(own, borrowedBlock, std::size_t(had < n ? had : n) * width);
    data = own;
    capacity = n;
    blockRoom = n;
}

// The lender must keep the block alive and unchanged in place until this array copies it or lets
// go of it.
void Container::borrowStorage(const uint8_t* block, uint32_t n) {
    freeStorage();
    if (block == nullptr || std::size_t(n) * width == 0)
        return;
    data = const_cast<uint8_t*>(block);
    capacity = n;
    blockRoom = 0;
}

// The caller becomes the owner of the block, and gets null if there is none. The count is reset
// here, so read it beforehand.
uint8_t* Container::releaseStorage() {
    ownStorage();
    uint8_t* block = data;
    data = nullptr;
    capacity = 0;
    blockRoom = 0;
    return block;
}

// The block must come from `reallocate`, which later resizes or frees it. `n` counts elements of
// the current width, not bytes.
void Container::adoptStorage(uint8_t* block, uint32_t n) {
    freeStorage();
    if (block != nullptr && n == 0) {
        // No elements: the block is not kept (it would read as borrowed).
        reallocate(block, 0);
        block = nullptr;
    }
    data = block;
    capacity = block != nullptr ? n : 0;
    blockRoom = capacity;
}

int Container::getElement(uint32_t index, void* into) const {
    return copyOut(index, into, 1) != 0 ? 1 : 0;
}

// Returns how many elements were available from `index`, at most `n`, even when `into` is null and
// nothing is copied.
uint32_t Container::copyOut(uint32_t index, void* into, uint32_t n) const {
    if (index >= capacity || data == nullptr)
        return 0;
    if (n > capacity - index)
        n = capacity - index;
    if (n != 0 && into != nullptr)
        std::memmove(into, data + std::size_t(index) * width, std::size_t(n) * width);
    return n;
}

uint32_t Container::putElement(uint32_t index, const void* from) { return copyIn(index, from, 1); }

uint32_t Container::copyIn(uint32_t index, const void* from, uint32_t n) {
    ownStorage();
    // New room that the copy fills at once need not be cleared first.
    if (capacity < index + n) {
        // Appending at or before the end leaves no gap. Writing at 6 in an array of 4 would, so
        // elements 4 and 5 have to be zeroed.
        if (data != nullptr && index <= capacity)
            resizeUncleared(index + n);
        else
            resize(index + n);
    }
    if (data == nullptr)
        return 0;
    copyBytes(data + std::size_t(index) * width, from, std::size_t(n) * width);
    return n;
}

// Adds half the count, or 10 when that half is zero: 1 becomes 11, then 16.
void Container::grow() {
    uint32_t half = capacity / 2;
    growBy(half == 0 ? 10 : half);
}

void Container::growBy(uint32_t n) { resize(capacity + n); }
