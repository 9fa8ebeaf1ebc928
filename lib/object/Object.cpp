// The root class: default protocol, copying, perform and diagnostics.
#include "object/Object.h"

#include "object/Method.h"
#include "streams/Archiver.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

Class* ObjectCls = nullptr;

namespace {
Class ObjectDescriptor{};
struct ObjectRegistrar {
    ObjectRegistrar() {
        Class* c = registerClass(&ObjectCls, "Object", &zq_detail::makeInstance<Object>,
                                 sizeof(Object), nullptr, &ObjectDescriptor);
        if (c != nullptr)
            c->assign = zq_detail::assignerFor<Object>();
    }
} ObjectRegistrarInstance;

// The defaults of readFrom and storeOn share one message, never cut however
// long the class name. The archiver keeps its state: nothing is read or
// written for the object, and the caller goes on with the next record.
void reportNotArchivable(const Object& object) {
    static const char prefix[] = "Class ";
    static const char suffix[] = " is not archivable";
    const Class* cls = object.isA();
    const char* name = cls != nullptr && cls->name != nullptr ? cls->name : "?";
    std::size_t length = std::strlen(name);
    char* message = static_cast<char*>(
        reallocate(nullptr, static_cast<unsigned>(sizeof prefix + length + sizeof suffix)));
    std::memcpy(message, prefix, sizeof prefix - 1);
    std::memcpy(message + sizeof prefix - 1, name, length);
    std::memcpy(message + sizeof prefix - 1 + length, suffix, sizeof suffix);
    object.error(message);
    reallocate(message, 0);
}
} // namespace

Class* Object::isA() const { return ObjectCls; }

void Object::copyTo(Object& dest) const {
    const Class* cls = isA();
    if (cls == nullptr || dest.isA() != cls || &dest == this)
        return;
    if (cls->assign != nullptr) {
        cls->assign(dest, *this);
        return;
    }
    // A class registered by hand has no assignment: its fields, which follow
    // the object's own part, are copied as they are (plain fields are all a
    // class without its own copyTo may add).
    if (cls->instanceSize <= sizeof(Object))
        return;
    const unsigned char* from = reinterpret_cast<const unsigned char*>(this) + sizeof(Object);
    unsigned char* to = reinterpret_cast<unsigned char*>(&dest) + sizeof(Object);
    std::memcpy(to, from, cls->instanceSize - sizeof(Object));
}

void Object::readFrom(Archiver&) { reportNotArchivable(*this); }

void Object::storeOn(Archiver&) { reportNotArchivable(*this); }

int Object::isEqual(const Object& other) const { return &other == this ? 1 : 0; }

uint32_t Object::hash() const {
    uintptr_t address = reinterpret_cast<uintptr_t>(this);
    return static_cast<uint32_t>(address ^ (static_cast<uint64_t>(address) >> 32));
}

int16_t Object::compare(const Object& other) const {
    uintptr_t mine = reinterpret_cast<uintptr_t>(this);
    uintptr_t theirs = reinterpret_cast<uintptr_t>(&other);
    if (mine == theirs)
        return 0;
    return mine > theirs ? 1 : -1;
}

void Object::error(const char* message) const { std::printf("%s\n", message); }

int Object::destroy() {
    delete this;
    return 1;
}

Object* Object::copy() const {
    const Class* cls = isA();
    if (cls == nullptr || cls->factory == nullptr)
        return nullptr;
    Object* fresh = cls->factory();
    if (fresh == nullptr)
        return nullptr;
    copyTo(*fresh);
    return fresh;
}

Object* Object::deepCopy() {
    Archiver archiver;
    archiver.flags |= Stream::growable;
    archiver.seek(0);
    archiver.storeObject(this);
    archiver.seek(0);
    Object* copy = archiver.readObject(nullptr);
    // Nothing of a failed read survives the scratch archive.
    if (copy == nullptr)
        archiver.destroyReadObjects();
    return copy;
}

intptr_t Object::perform(const Method& m) { return m.invoke(*this, 0, nullptr); }

intptr_t Object::perform(const Method& m, intptr_t a1) {
    const intptr_t argv[1] = {a1};
    return m.invoke(*this, 1, argv);
}

intptr_t Object::perform(const Method& m, intptr_t a1, intptr_t a2) {
    const intptr_t argv[2] = {a1, a2};
    return m.invoke(*this, 2, argv);
}

intptr_t Object::perform(const Method& m, intptr_t a1, intptr_t a2, intptr_t a3) {
    const intptr_t argv[3] = {a1, a2, a3};
    return m.invoke(*this, 3, argv);
}

void printError(const char* format, ...) {
    char buffer[2000];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        return;
    std::size_t length = std::strlen(buffer);
    if (length > 300) {
        std::memcpy(buffer + 300, "...", 4);
        length = 303;
    }
    std::fwrite(buffer, 1, length, stdout);
}

void assertFailed(const char* expression, const char* file, int line) {
    printError("assertion `%s' failed file `%s' line:%d", expression, file, line);
}
