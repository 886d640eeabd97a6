// The common outcome shapes: a Result holds one side and refuses to hand out the other.
#include "platform/Status.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quorvel::platform;

namespace {

// The virtual destructor is needed because a Derived is destroyed through a unique_ptr to Base.
struct Base {
    virtual ~Base() = default;
    virtual int id() const { return 1; }
};
// The differing id shows that the object is still a Derived after its pointer was converted: a
// call through Base gives 2, not 1.
struct Derived : Base {
    int id() const override { return 2; }
};

Result<std::unique_ptr<Base>> make(bool succeed)
{
    if (!succeed)
        return Status<>::failure(QStringLiteral("nothing made"));
    return std::make_unique<Derived>(); // a move-only value of a derived type converts
}

} // namespace

// Asking for the side that is not held throws std::bad_variant_access, both for status() after a
// success and for value() after a failure.
TEST(Result, HoldsOneSideAndRefusesTheOther)
{
    for (const bool succeed : {true, false}) {
        Result<std::unique_ptr<Base>> r = make(succeed);
        EXPECT_EQ(r.ok(), succeed);
        EXPECT_EQ(bool(r), succeed);
        if (succeed) {
            EXPECT_EQ((*r)->id(), 2);
            EXPECT_THROW(r.status(), std::bad_variant_access);
            // The pointer cannot be copied, so value() is called on an rvalue to move it out of
            // the Result.
            const std::unique_ptr<Base> taken = std::move(r).value();
            EXPECT_EQ(taken->id(), 2);
        } else {
            EXPECT_EQ(r.status().code, Failure::Failed);
            EXPECT_EQ(r.status().message, QStringLiteral("nothing made"));
            EXPECT_THROW(r.value(), std::bad_variant_access);
        }
    }
}

TEST(Report, GathersTheMessagesOfFailuresOnly)
{
    Report report;
    EXPECT_TRUE(report.ok());
    report.add(Status<>::success());
    EXPECT_TRUE(report.ok()) << "a success adds nothing";
    report.add(Status<>::failure(QStringLiteral("first")));
    Report nested;
    nested.add(QStringLiteral("second"));
    // Absorbing appends the nested messages after those already gathered, so the order stays
    // first, then second.
    report.absorb(nested);
    EXPECT_FALSE(report.ok());
    EXPECT_EQ(report.messages, QStringList({"first", "second"}));
    EXPECT_EQ(report.joined(), QStringLiteral("first; second"));
}
