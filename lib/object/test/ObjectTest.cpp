// Tests of the root protocol: identity, copying, perform and diagnostics.
#include "object/Method.h"
#include "object/Object.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Exercises the root protocol through Point, a class with plain fields registered by hand during
// static initialization. Its descriptor gives copy a factory and an assignment, and its methods
// cover the argument and result kinds that perform converts. The diagnostics are checked by
// capturing standard output around a call.
Class* PointCls = nullptr;

/// A class that adds only plain fields and relies on the default copy.
class Point : public Object {
    ZQ_CLASS(Point)
public:
    int x = 0;
    int y = 0;
    Object* shared = nullptr;

    int add(int dx) { return x += dx; }
    int sum3(int a, int b, int c) const { return a + b + c; }
    intptr_t answer() { return 42; }
    void moveTo(int nx, int ny) { x = nx, y = ny; }
    int distanceTo(const Point& other) const { return (other.x - x) + (other.y - y); }
};

// Takes a plain function pointer, so the lambdas passed in cannot capture locals. The flush pushes
// buffered text out before the capture ends.
std::string captured(void (*fn)()) {
    testing::internal::CaptureStdout();
    fn();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// The class is registered by hand here, as a test of registerClass itself.
Class* Point::isA() const { return PointCls; }
Class pointDescriptor{};
struct PointRegistrar {
    PointRegistrar() {
        Class* c = registerClass(&PointCls, "Point", &zq_detail::makeInstance<Point>, sizeof(Point),
                                 &ObjectCls, &pointDescriptor);
        // With this set, copyTo uses Point's own assignment instead of copying raw bytes.
        c->assign = zq_detail::assignerFor<Point>();
    }
} pointRegistrar;
} // namespace

TEST(Object, IdentityEqualityAndOrder) {
    Object a, b;
    EXPECT_EQ(a.isEqual(a), 1);
    EXPECT_EQ(a.isEqual(b), 0);
    EXPECT_EQ(a.compare(a), 0);
    EXPECT_NE(a.compare(b), 0);
    // Which object has the higher address is not known, so the test asks only that swapping the
    // operands flips the sign.
    EXPECT_EQ(a.compare(b), -b.compare(a));
    EXPECT_EQ(a.hash(), a.hash());
    EXPECT_EQ(a.isA(), ObjectCls);
}

TEST(Object, CopySharesPointersAndKeepsClass) {
    Object target;
    Point p;
    p.x = 3;
    p.y = -7;
    p.shared = &target;
    Object* c = p.copy();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->isA(), PointCls);
    Point* q = kindCast<Point>(c);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->x, 3);
    EXPECT_EQ(q->y, -7);
    // The copy is shallow: both points refer to the one target, which neither owns.
    EXPECT_EQ(q->shared, &target);
    EXPECT_NE(q, &p);
    c->destroy();
}

TEST(Object, CopyToAnotherClassChangesNothing) {
    Point p;
    p.x = 5;
    Object o;
    p.copyTo(o); // different class: ignored
    Point q;
    q.x = 9;
    // The class check works in both directions, so q keeps its 9.
    o.copyTo(q);
    EXPECT_EQ(q.x, 9);
}

TEST(Object, KindCastChecksTheRegistry) {
    Point p;
    Object o;
    EXPECT_EQ(kindCast<Point>(static_cast<Object*>(&p)), &p);
    EXPECT_EQ(kindCast<Point>(&o), nullptr);
    EXPECT_EQ(kindCast<Point>(static_cast<Object*>(nullptr)), nullptr);
}

TEST(Object, PerformCallsWithZeroToThreeArguments) {
    Point p;
    EXPECT_EQ(p.perform(method(&Point::answer)), 42);
    EXPECT_EQ(p.perform(method(&Point::add), 5), 5);
    // The receiver keeps its state between calls: x went from 0 to 5 above, and adding -2 gives 3.
    EXPECT_EQ(p.perform(method(&Point::add), -2), 3);
    p.perform(method(&Point::moveTo), 10, 20);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    EXPECT_EQ(p.perform(method(&Point::sum3), 1, 2, 3), 6);

    Point other;
    other.x = 13;
    other.y = 24;
    // A reference parameter travels as the object's address. The result is (13 - 10) + (24 - 20) =
    // 7.
    EXPECT_EQ(p.perform(method(&Point::distanceTo), reinterpret_cast<intptr_t>(&other)), 7);
}

TEST(Object, PerformRefusesAnotherClassAndNullReferences) {
    Object o;
    // The receiver is not a kind of Point, so the function is not called and 0 comes back instead
    // of 42.
    EXPECT_EQ(o.perform(method(&Point::answer)), 0);
    Point p;
    // The 0 is a null address for a reference parameter, which is refused before any dereference.
    EXPECT_EQ(p.perform(method(&Point::distanceTo), 0), 0);
}

TEST(PrintError, CutsAfterThreeHundredCharacters) {
    struct Case {
        size_t length;
        std::string expected;
    };
    // Exactly 300 characters pass whole, while 301 become 303 with the dots. The 2500 case also
    // overruns the 2000-byte formatting buffer, which holds 1999 characters before the cut to 300.
    const Case cases[] = {
        {0, ""},
        {300, std::string(300, 'a')},
        {301, std::string(300, 'a') + "..."},
        {2500, std::string(300, 'a') + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Static storage lets the captureless lambda below reach the text.
        static std::string text;
        text.assign(c.length, 'a');
        EXPECT_EQ(captured([] { printError("%s", text.c_str()); }), c.expected);
    }
}

TEST(PrintError, PrintsPercentSignsVerbatimAndAddsNoNewline) {
    EXPECT_EQ(captured([] { printError("%d%% done", 50); }), "50% done");
}

TEST(AssertFailed, ReportsAndReturns) {
    EXPECT_EQ(captured([] { assertFailed("x > 0", "list.cpp", 12); }),
              "assertion `x > 0' failed file `list.cpp' line:12");
}

TEST(Object, ErrorWritesMessageAndNewline) {
    EXPECT_EQ(captured([] {
                  Object o;
                  o.error("bad thing");
              }),
              "bad thing\n");
}
