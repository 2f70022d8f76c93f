// One turn of the played game's loop, as the desktop and the browser both take it: what it
// draws, how long it says the loop may rest, and when it says the game is over.

#include "GameFixture.h"
#include "RunLoop.h"
#include "platform/Window.h"
#include "ui/Group.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <thread>

namespace {

// A window over the fixture's CPU renderer, with a queue of events and counts of frames.
class QueueWindow : public platform::Window {
  public:
    QueueWindow(ui::Renderer& renderer, ui::TextEngine& text) : renderer_(renderer), text_(text) {}
    ui::Renderer& renderer() override { return renderer_; }
    ui::TextEngine& text() override { return text_; }
    void beginFrame() override { ++begun; }
    void present() override { ++presented; }
    bool pollEvent(platform::InputEvent& event) override {
        if (events.empty()) return false;
        event = events.front();
        events.pop_front();
        return true;
    }
    bool waitEvent(platform::InputEvent& event, int timeoutMs) override {
        waits.push_back(timeoutMs);
        if (pollEvent(event)) return true;
        if (!afterRest.empty()) {
            // The loop rests until the event comes.
            std::this_thread::sleep_for(std::chrono::milliseconds(restBeforeEventMs));
            event = afterRest.front();
            afterRest.pop_front();
            return true;
        }
        if (int(waits.size()) == closeAtWait || waits.size() > 2000) {
            // A loop that never ends would hang the test: end it as a closed window would.
            event.type = platform::InputEvent::Type::Quit;
            return true;
        }
        return false;
    }
    ui::BitmapPtr readScreen() override { return nullptr; }
    float density() const override { return 1; }
    void startTextInput() override {}
    void stopTextInput() override {}

    std::deque<platform::InputEvent> events;
    std::vector<int> waits;
    int closeAtWait = -1; // the wait at which the window is closed, counted from 1
    // Events only a wait hands over, each after resting restBeforeEventMs.
    std::deque<platform::InputEvent> afterRest;
    int restBeforeEventMs = 0;
    int begun = 0, presented = 0;

  private:
    ui::Renderer& renderer_;
    ui::TextEngine& text_;
};

platform::InputEvent eventOf(platform::InputEvent::Type type) {
    platform::InputEvent event;
    event.type = type;
    return event;
}

class RunLoopTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        startGame();
        window_ = std::make_unique<QueueWindow>(renderer_, text_);
    }
    // Steps until a turn says nothing moves, as a browser page would before it stops
    // asking for frames; fails after a few seconds of frames.
    FrameStep::Next stepUntilAtRest(FrameStep& frames) {
        FrameStep::Next next;
        for (int turn = 0; turn < 600; ++turn) {
            next = frames.step();
            if (!next.open || next.restMs > FrameStep::kFrameMs) return next;
            std::this_thread::sleep_for(std::chrono::milliseconds(next.restMs));
        }
        ADD_FAILURE() << "the game never came to rest";
        return next;
    }
    std::unique_ptr<QueueWindow> window_;
};

TEST_F(RunLoopTest, DrawsWhenSomethingChangesAndRestsWhenNothingMoves) {
    FrameStep frames(*game_, *window_);
    const FrameStep::Next first = frames.step();
    EXPECT_TRUE(first.open);
    EXPECT_TRUE(first.drew);
    EXPECT_EQ(window_->begun, window_->presented);

    const FrameStep::Next rest = stepUntilAtRest(frames);
    ASSERT_TRUE(rest.open);
    EXPECT_GT(rest.restMs, FrameStep::kFrameMs);
    EXPECT_LE(rest.restMs, FrameStep::kIdleMs);
    // At rest, a turn draws nothing: an idle page costs no frames.
    const int framesBefore = window_->presented;
    const FrameStep::Next again = frames.step();
    EXPECT_FALSE(again.drew);
    EXPECT_EQ(window_->presented, framesBefore);

    // Leaving the foreground is an event like any other, and the turn after it is open.
    window_->events.push_back(eventOf(platform::InputEvent::Type::Deactivate));
    window_->events.push_back(eventOf(platform::InputEvent::Type::Activate));
    EXPECT_TRUE(frames.step().open);
    EXPECT_TRUE(window_->events.empty());
}

// An event that wakes the loop after a rest is handled at its own time: a delay or animation
// it starts counts from then, not from the turn before the rest. Whether the event comes to
// a turn or wakes the desktop loop's wait, and for input handed over outside a turn.
TEST_F(RunLoopTest, AnEventAfterARestIsHandledWithTheClockAtItsTime) {
    // A view over the whole screen notes the clock when a press reaches it.
    double pressedAt = -1;
    auto& probe = *game_->stage().root().add<ui::Group>("clockProbe");
    probe.setSize(800, 480);
    probe.setHitWhereEmpty(true);
    probe.on_pointer_down = [&](ui::PointerEvent&) { pressedAt = game_->scheduler().now(); };
    platform::InputEvent press = eventOf(platform::InputEvent::Type::PointerDown);
    press.x = 10;
    press.y = 10;

    FrameStep frames(*game_, *window_);
    ASSERT_TRUE(stepUntilAtRest(frames).open);
    double restedAt = game_->scheduler().now();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    window_->events.push_back(press);
    ASSERT_TRUE(frames.step().open);
    EXPECT_GE(pressedAt - restedAt, 300) << "an event polled by a turn";

    // Handed over outside a turn, after catching up, and the next turn counts no time twice.
    ASSERT_TRUE(stepUntilAtRest(frames).open);
    restedAt = game_->scheduler().now();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    frames.catchUp();
    const double caughtUp = game_->scheduler().now();
    EXPECT_GE(caughtUp - restedAt, 300);
    frames.step();
    EXPECT_LT(game_->scheduler().now() - caughtUp, 200);

    // The desktop loop: the event wakes its wait after a rest of 300 ms.
    pressedAt = -1;
    const double before = game_->scheduler().now();
    window_->restBeforeEventMs = 300;
    window_->afterRest.push_back(press);
    window_->closeAtWait = int(window_->waits.size()) + 3;
    runLoop(*game_, *window_);
    ASSERT_GE(pressedAt, 0);
    EXPECT_GE(pressedAt - before, 300) << "an event that woke the desktop loop";
}

TEST_F(RunLoopTest, AClosedWindowEndsTheTurnAndTheLoop) {
    FrameStep frames(*game_, *window_);
    window_->events.push_back(eventOf(platform::InputEvent::Type::Quit));
    window_->events.push_back(eventOf(platform::InputEvent::Type::Activate));
    const FrameStep::Next next = frames.step();
    EXPECT_FALSE(next.open);
    // The events after the close are left unread, and nothing is drawn.
    EXPECT_EQ(window_->events.size(), 1u);
    EXPECT_EQ(window_->presented, 0);

    // The desktop loop built on the same turn rests between turns and returns when the
    // window is closed while it rests.
    window_->events.clear();
    window_->closeAtWait = 3;
    runLoop(*game_, *window_);
    EXPECT_EQ(window_->waits.size(), 3u);
    EXPECT_GT(window_->presented, 0);
}

} // namespace
