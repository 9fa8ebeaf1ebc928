// The class table: registration, lookup by name and kind tests.
#include "object/Class.h"

#include "object/Memory.h"
#include "object/Object.h"

#include <cstring>

namespace {
// Keeps the descriptors of all registered classes in one table and answers lookups by name,
// creation by name and kind tests. The `registerClass` forms all go through `enter`, which the
// static registrars of `Class.h` call before `main`, in no fixed order between sources. Kind tests
// and sizes do not use the table but follow the base variables in the descriptors, reading them at
// the time of the call.
Class** classTable = nullptr;
unsigned classCount = 0;

Class* enter(Class** variable, const char* name, Object* (*factory)(), unsigned instanceSize,
             Class** b1, Class** b2, Class** b3, Class* descriptor) {
    if (descriptor == nullptr) {
        descriptor = new (std::nothrow) Class{};
        if (descriptor == nullptr)
            return nullptr;
    }
    // Allocated by the first registration, whichever source that comes from; the null pointer is
    // in place before any registrar runs.
    if (classTable == nullptr)
        classTable = static_cast<Class**>(reallocate(nullptr, classTableSize * sizeof(Class*)));
    if (classCount >= classTableSize) {
        printError("class table overflow");
    } else {
        *variable = descriptor;
        classTable[classCount++] = descriptor;
        descriptor->name = name;
        descriptor->factory = factory;
        descriptor->instanceSize = static_cast<uint16_t>(instanceSize);
    }
    // Done on a full table too, so the descriptor returned then has bases but was given no name,
    // factory or size here.
    descriptor->bases[0] = b1;
    descriptor->bases[1] = b2;
    descriptor->bases[2] = b3;
    return descriptor;
}
} // namespace

Class* registerClass(Class** variable, const char* name, Object* (*factory)(),
                     unsigned instanceSize, Class** base, Class* descriptor) {
    return enter(variable, name, factory, instanceSize, base, nullptr, nullptr, descriptor);
}

Class* registerClass(Class** variable, const char* name, Object* (*factory)(),
                     unsigned instanceSize, Class** base1, Class** base2, Class* descriptor) {
    return enter(variable, name, factory, instanceSize, base1, base2, nullptr, descriptor);
}

Class* registerClass(Class** variable, const char* name, Object* (*factory)(),
                     unsigned instanceSize, Class** base1, Class** base2, Class** base3,
                     Class* descriptor) {
    return enter(variable, name, factory, instanceSize, base1, base2, base3, descriptor);
}

Class* findClass(const char* name) {
    if (classTable == nullptr || name == nullptr)
        return nullptr;
    // Scans in registration order, so the earlier of two classes with one name is found.
    for (unsigned i = 0; i < classCount; ++i)
        if (classTable[i]->name != nullptr && std::strcmp(classTable[i]->name, name) == 0)
            return classTable[i];
    return nullptr;
}

Object* createObject(const char* name) {
    Class* cls = findClass(name);
    if (cls == nullptr || cls->factory == nullptr)
        return nullptr;
    return cls->factory();
}

int isKindOf(const Class* target, const Class* cls) {
    if (cls == nullptr)
        return 0;
    if (cls == target)
        return 1;
    // Depth first through all bases. A base whose variable is still null has not registered and is
    // skipped.
    for (Class** base : cls->bases)
        if (base != nullptr && *base != nullptr && isKindOf(target, *base))
            return 1;
    return 0;
}

unsigned ownSize(const Class* cls) {
    Class** first = cls->bases[0];
    if (first == nullptr || *first == nullptr)
        return cls->instanceSize;
    // A class of 24 bytes on a first base of 16 adds 8; bytes from a second or third base count as
    // its own.
    return cls->instanceSize - (*first)->instanceSize;
}

unsigned registeredClassCount() { return classCount; }

Class* registeredClass(unsigned index) {
    return index < classCount ? classTable[index] : nullptr;
}
