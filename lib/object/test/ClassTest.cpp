// Tests of the class registry: registration order, lookup and kind tests.
#include "containers/Collection.h"
#include "containers/Container.h"
#include "containers/Dictionary.h"
#include "containers/OrdCollect.h"
#include "containers/Set.h"
#include "containers/String.h"
#include "object/Object.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Checks the class registry against two small classes registered by hand and against the library's
// containers. The hand-made pair registers during static initialization, derived class first, and
// serves the tests of order, own size and copying. The table is shared by the whole process, so
// classes that one test adds stay visible to tests run after it; the overflow test therefore fills
// it in a child process.
Class* LateBaseCls = nullptr;
Class* EarlyDerivedCls = nullptr;

class LateBase : public Object {
    ZQ_CLASS(LateBase)
public:
    int value = 0;
};

class EarlyDerived : public LateBase {
    ZQ_CLASS(EarlyDerived)
};

// The derived class registers first, while its base's variable is still null.
Class* EarlyDerived::isA() const { return EarlyDerivedCls; }
Class* LateBase::isA() const { return LateBaseCls; }
Class earlyDescriptor{};
Class lateDescriptor{};
struct Registrars {
    Registrars() {
        // The base is given as the address of LateBaseCls, not its value, so a walk up the bases
        // made after both registrations finds the variable filled.
        registerClass(&EarlyDerivedCls, "EarlyDerived", &zq_detail::makeInstance<EarlyDerived>,
                      sizeof(EarlyDerived), &LateBaseCls, &earlyDescriptor);
        registerClass(&LateBaseCls, "LateBase", &zq_detail::makeInstance<LateBase>,
                      sizeof(LateBase), &ObjectCls, &lateDescriptor);
    }
} registrars;

// Finds a descriptor by address; the order test relies on table positions following the order of
// registration.
int indexOf(const Class* cls) {
    for (unsigned i = 0; i < registeredClassCount(); ++i)
        if (registeredClass(i) == cls)
            return static_cast<int>(i);
    return -1;
}

} // namespace

TEST(ClassRegistry, BaseRegisteredLaterIsStillFound) {
    ASSERT_NE(EarlyDerivedCls, nullptr);
    ASSERT_NE(LateBaseCls, nullptr);
    EXPECT_LT(indexOf(EarlyDerivedCls), indexOf(LateBaseCls));
    EXPECT_EQ(isKindOf(LateBaseCls, EarlyDerivedCls), 1);
    // This takes two steps, from EarlyDerived to LateBase and from there to Object.
    EXPECT_EQ(isKindOf(ObjectCls, EarlyDerivedCls), 1);
    EXPECT_EQ(isKindOf(EarlyDerivedCls, LateBaseCls), 0);
}

TEST(ClassRegistry, KindTests) {
    struct Case {
        Class* target;
        Class* cls;
        int expected;
    };
    // The target comes first: the row with CollectionCls and DictionaryCls asks whether Dictionary
    // is a kind of Collection. Set and Dictionary appear both ways round because the relation
    // holds in one direction only.
    const Case cases[] = {
        {ContainerCls, CollectionCls, 0}, {CollectionCls, DictionaryCls, 1},
        {SetCls, DictionaryCls, 1},       {DictionaryCls, SetCls, 0},
        {ContainerCls, StringCls, 1},     {StringCls, StringCls, 1},
        {OrdCollectCls, SetCls, 0},       {StringCls, nullptr, 0},
    };
    for (const Case& c : cases) {
        // The last row has a null class, whose name must not be read.
        SCOPED_TRACE(std::string(c.target->name) + " / " + (c.cls ? c.cls->name : "null"));
        EXPECT_EQ(isKindOf(c.target, c.cls), c.expected);
    }
    for (unsigned i = 0; i < registeredClassCount(); ++i) {
        SCOPED_TRACE(registeredClass(i)->name);
        EXPECT_EQ(isKindOf(ObjectCls, registeredClass(i)), 1);
        EXPECT_EQ(isKindOf(registeredClass(i), registeredClass(i)), 1);
    }
}

TEST(ClassRegistry, FindClassIsCaseSensitive) {
    EXPECT_EQ(findClass("Object"), ObjectCls);
    EXPECT_EQ(findClass("object"), nullptr);
    EXPECT_EQ(findClass("OrdCollect"), OrdCollectCls);
    EXPECT_EQ(findClass("NoSuchClass"), nullptr);
    EXPECT_EQ(findClass(""), nullptr);
}

TEST(ClassRegistry, CreateObject) {
    // Null covers two cases here: Collection, a class that yields no instance, and a name that
    // matches no class.
    EXPECT_EQ(createObject("Collection"), nullptr);
    EXPECT_EQ(createObject("Nothing"), nullptr);
    Object* o = createObject("OrdCollect");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->isA(), OrdCollectCls);
    OrdCollect* c = kindCast<OrdCollect>(o);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->count(), 0u);
    // The pointer c refers to the same object as o, so this one call releases it for both.
    o->destroy();
}

TEST(ClassRegistry, OwnSize) {
    EXPECT_EQ(ownSize(ObjectCls), ObjectCls->instanceSize);
    // EarlyDerived adds no fields, so its size equals that of LateBase and the difference is 0.
    EXPECT_EQ(ownSize(EarlyDerivedCls), 0u);
    // With 8-byte pointers and a 4-byte int, Object takes 8 bytes and LateBase 16 including
    // padding, which leaves 8.
    EXPECT_EQ(ownSize(LateBaseCls), sizeof(LateBase) - sizeof(Object));
    EXPECT_EQ(ObjectCls->instanceSize, sizeof(Object));
}

TEST(ClassRegistry, TwoAndThreeBases) {
    // These variables are static because the classes stay in the table after the test returns, and
    // Trio reaches Mix through the address of MixCls.
    static Class* MixCls = nullptr;
    static Class* TrioCls = nullptr;
    Class* mix = registerClass(&MixCls, "Mix", &zq_detail::makeNothing, 8, &StringCls, &SetCls,
                               nullptr);
    ASSERT_NE(mix, nullptr);
    EXPECT_EQ(MixCls, mix);
    EXPECT_EQ(isKindOf(ContainerCls, MixCls), 1);
    EXPECT_EQ(isKindOf(CollectionCls, MixCls), 1);
    EXPECT_EQ(isKindOf(OrdCollectCls, MixCls), 0);
    registerClass(&TrioCls, "Trio", &zq_detail::makeNothing, 8, &LateBaseCls, &OrdCollectCls,
                  &MixCls, nullptr);
    // Set is not among Trio's direct bases; it is found through the third one, Mix, so the search
    // has to go beyond the first base.
    EXPECT_EQ(isKindOf(SetCls, TrioCls), 1);
    EXPECT_EQ(isKindOf(LateBaseCls, TrioCls), 1);
    EXPECT_EQ(findClass("Trio"), TrioCls);
}

// A registration past the full table prints its message, leaves the class variable null and the
// name unknown, yet still returns a descriptor with its bases filled in.
TEST(ClassRegistryDeathTest, HundredAndFirstRegistrationOverflows) {
    EXPECT_EXIT(
        {
            static char names[120][16];
            static Class* variables[120];
            unsigned i = 0;
            while (registeredClassCount() < classTableSize) {
                // Each filler has its own name buffer and class variable, so none overwrites an
                // earlier one. The longest possible name, Filler119, takes 10 of the 16 bytes with
                // its terminator.
                std::snprintf(names[i], sizeof names[i], "Filler%u", i);
                registerClass(&variables[i], names[i], &zq_detail::makeNothing, 8, &ObjectCls,
                              nullptr);
                ++i;
            }
            Class* last = nullptr;
            testing::internal::CaptureStdout();
            Class* d = registerClass(&last, "OneTooMany", &zq_detail::makeNothing, 8, &ObjectCls,
                                     nullptr);
            std::fflush(stdout);
            std::string out = testing::internal::GetCapturedStdout();
            bool ok = out == "class table overflow" && last == nullptr && d != nullptr &&
                      d->bases[0] == &ObjectCls && findClass("OneTooMany") == nullptr &&
                      registeredClassCount() == classTableSize;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ClassRegistry, CopyOfAClassRegisteredByHandCopiesItsFields) {
    // Registered with registerClass, not the macro: no assignment is known.
    LateBase original;
    original.value = 42;
    // With no assignment known, copyTo falls back to copying the bytes after the Object part. With
    // 8-byte pointers that is 16 - 8 = 8 bytes, which include value.
    Object* copy = original.copy();
    LateBase* back = kindCast<LateBase>(copy);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->value, 42);
    LateBase other;
    original.copyTo(other);
    EXPECT_EQ(other.value, 42);
    copy->destroy();
}
