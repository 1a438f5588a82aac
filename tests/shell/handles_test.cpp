// The owner of a COM interface: whatever moves and resets it goes through,
// each interface it was given is released exactly once.
#include <windows.h>

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "shell/handles.hpp"

namespace cjb::shell {
namespace {

// Counts its releases; stands for an interface.
struct FakeInterface {
    int releases = 0;
    ULONG Release() { return static_cast<ULONG>(++releases); }
};

static_assert(!std::is_copy_constructible_v<UniqueCom<FakeInterface>>);
static_assert(!std::is_copy_assignable_v<UniqueCom<FakeInterface>>);
static_assert(std::is_nothrow_move_constructible_v<UniqueCom<FakeInterface>>);

TEST(UniqueCom, ReleasesEachInterfaceOnce) {
    FakeInterface a, b, c;
    {
        UniqueCom<FakeInterface> owner(&a);
        UniqueCom<FakeInterface> moved(std::move(owner));
        EXPECT_FALSE(owner);
        EXPECT_EQ(moved.get(), &a);
        EXPECT_EQ(a.releases, 0) << "a move released";

        UniqueCom<FakeInterface> other(&b);
        other = std::move(moved);  // lets go of b, takes a
        EXPECT_EQ(b.releases, 1);
        EXPECT_EQ(a.releases, 0);

        // put() lets go of what it holds before the new one is written.
        *reinterpret_cast<FakeInterface**>(other.put()) = &c;
        EXPECT_EQ(a.releases, 1);
        EXPECT_EQ(other.get(), &c);
    }
    EXPECT_EQ(a.releases, 1);
    EXPECT_EQ(b.releases, 1);
    EXPECT_EQ(c.releases, 1);

    UniqueCom<FakeInterface> empty;
    empty.reset();  // nothing held: nothing released
    EXPECT_FALSE(empty);
}

}  // namespace
}  // namespace cjb::shell
