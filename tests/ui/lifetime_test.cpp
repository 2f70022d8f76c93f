#include "ui/Lifetime.h"
#include "ui/Scheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// An owner that hands out delayed callbacks touching its own members, as the screens do.
struct Owner {
    explicit Owner(ui::Scheduler& s, std::vector<std::string>& log) : scheduler(s), log(log) {}
    void later(std::string what) {
        scheduler.delay(10, lifetime.guard([this, what] { log.push_back(what); }));
    }
    ui::Scheduler& scheduler;
    std::vector<std::string>& log;
    ui::Lifetime lifetime;
};

TEST(Lifetime, GuardedCallbacksRunOnlyWhileTheirOwnerLives) {
    ui::Scheduler s;
    std::vector<std::string> log;
    auto kept = std::make_unique<Owner>(s, log);
    auto gone = std::make_unique<Owner>(s, log);
    kept->later("kept");
    gone->later("gone");
    gone.reset(); // its callback is still queued and would write through a dangling this
    s.advance(10);
    EXPECT_EQ(log, std::vector<std::string>{"kept"});
}

TEST(Lifetime, RenewIgnoresWhatWasAskedBeforeAndServesWhatIsAskedAfter) {
    ui::Scheduler s;
    std::vector<std::string> log;
    Owner owner(s, log);
    owner.later("before");
    const ui::Lifetime::Watch old = owner.lifetime.watch();
    owner.lifetime.renew();
    owner.later("after");
    s.advance(10);
    EXPECT_EQ(log, std::vector<std::string>{"after"});
    EXPECT_FALSE(old.alive());
    EXPECT_TRUE(owner.lifetime.watch().alive());
    EXPECT_FALSE(ui::Lifetime::Watch{}.alive()) << "a watch of nothing never passes";
}

TEST(Lifetime, GuardHandsItsArgumentsOnUnchanged) {
    // A completion receives its result by value, moved in: a move-only result must get through.
    std::optional<ui::Lifetime> lifetime(std::in_place);
    std::unique_ptr<int> got;
    auto done = lifetime->guard([&](std::unique_ptr<int> result) { got = std::move(result); });
    done(std::make_unique<int>(7));
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, 7);
    lifetime.reset();
    done(std::make_unique<int>(8));
    EXPECT_EQ(*got, 7);
}

} // namespace
