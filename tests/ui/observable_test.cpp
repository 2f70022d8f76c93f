/*
 * Pins down when ui::Observable calls its subscribers: on each assignment, after the new value is
 * stored, and even if handlers unsubscribe or assign again meanwhile.
 */
#include "ui/Observable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ui::Observable;

TEST(Observable, NotifiesOnEveryAssignmentEvenOfAnEqualValue) {
    Observable<int> page(0);
    std::vector<int> seen;
    page.subscribe([&](const int& v) { seen.push_back(v); });
    page = 1;
    page = 1;
    page = 3;
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 3}));
    EXPECT_EQ(page.get(), 3);
    const int& asRef = page;
    EXPECT_EQ(asRef, 3);
}

TEST(Observable, UnsubscribedHandlersStopHearing) {
    Observable<std::string> text;
    int a = 0, b = 0;
    auto ha = text.subscribe([&](const std::string&) { ++a; });
    // The returned handle is dropped on purpose: the subscription outlives it and ends only
    // through unsubscribe.
    text.subscribe([&](const std::string&) { ++b; });
    text = "x";
    text.unsubscribe(ha);
    text = "y";
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(text.subscriberCount(), 1u);
    EXPECT_EQ(text->size(), 1u);
}

TEST(Observable, HandlerMayUnsubscribeItselfOrAnotherWhileNotified) {
    Observable<int> v;
    std::vector<std::string> calls;
    Observable<int>::Handle self = 0, other = 0;
    self = v.subscribe([&](const int&) {
        calls.push_back("self");
        v.unsubscribe(self);
        v.unsubscribe(other);
    });
    other = v.subscribe([&](const int&) { calls.push_back("other"); });
    // The first handler removes the second before its turn, so removal must take effect within the
    // round already running.
    v = 1;
    v = 2;
    EXPECT_EQ(calls, (std::vector<std::string>{"self"}));
    EXPECT_EQ(v.subscriberCount(), 0u);
}

TEST(Observable, HandlerSeesTheNewValueAndMayAssignAgain) {
    Observable<int> v(0);
    std::vector<int> seen;
    v.subscribe([&](const int& x) {
        seen.push_back(v.get());
        // The assignment notifies again from inside the handler. The nested call gets 2, fails the
        // test on x and ends the recursion, giving 1, 2.
        if (x == 1) v = 2; // a bound view correcting the value
    });
    v = 1;
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(v.get(), 2);
}
