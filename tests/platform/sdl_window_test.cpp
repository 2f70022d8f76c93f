/*
 * Pushes raw SDL events at a headless window and checks the input events the game gets, then
 * checks that drawn frames read back with the right size and pixels. The fixture's helpers each
 * build one SDL event; deliver() queues a batch and polls the window until nothing is left. SDL's
 * queue belongs to the whole process, so leftovers have to be drained before a test counts its
 * events. Tests that need another density or a real display build their own windows.
 */
#include "platform/SdlWindow.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

using platform::InputEvent;
using platform::Key;
using platform::SdlWindow;
using Type = platform::InputEvent::Type;

namespace {

class SdlWindowTest : public ::testing::Test {
  protected:
    // Each test gets a new fixture and so a new window, which means no held finger, button or
    // focus state carries over from the test before.
    SdlWindow window{{800, 480, true, "test"}};

    void SetUp() override {
        // Opening a window can queue events of its own; without this drain they would upset the
        // exact counts the tests expect.
        InputEvent drained;
        while (window.pollEvent(drained)) {
        }
    }

    // Pushes the events as SDL would deliver them and returns what the game gets.
    std::vector<InputEvent> deliver(std::vector<SDL_Event> events) {
        // SDL copies each event into its queue, so the vector need not outlive the push. The whole
        // batch is queued before the first poll and comes out in order. An empty batch just drains
        // what SDL queued by itself.
        for (SDL_Event& e : events)
            SDL_PushEvent(&e);
        std::vector<InputEvent> out;
        InputEvent ev;
        while (window.pollEvent(ev))
            out.push_back(ev);
        return out;
    }
    // For SDL, "which" is the mouse's id; SDL_TOUCH_MOUSEID marks a mouse event that SDL made from
    // a touch.
    SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so the fields must go into the member that belongs to the type:
        // motion for a move, button for a press or release.
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = window.windowId();
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = window.windowId();
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window, not pixels: 0.5 and 0.25 in an 800 x
    // 480 window mean 400, 120.
    SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.windowID = window.windowId();
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // Only the scancode is filled in and keysym.sym stays 0, so these tests need the window to
    // tell keys apart by scancode.
    SDL_Event key(SDL_Scancode code, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = window.windowId();
        e.key.state = SDL_PRESSED;
        e.key.repeat = repeat;
        e.key.keysym.scancode = code;
        return e;
    }
    // Leaving, gaining focus and losing focus share the one type SDL_WINDOWEVENT; the kind is in
    // window.event.
    SDL_Event windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window.windowId();
        e.window.event = what;
        return e;
    }
    SDL_Event plain(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    }
};

// One unit of slack allows for rounding when window pixels are turned into game coordinates.
void expectPointer(const InputEvent& e, Type type, float x, float y) {
    EXPECT_EQ(e.type, type);
    EXPECT_NEAR(e.x, x, 1);
    EXPECT_NEAR(e.y, y, 1);
}

TEST_F(SdlWindowTest, MouseBecomesPointerEventsInGameCoordinates) {
    auto got = deliver({mouse(SDL_MOUSEBUTTONDOWN, 100, 50), mouse(SDL_MOUSEMOTION, 110, 60),
                        mouse(SDL_MOUSEBUTTONUP, 120, 70)});
    ASSERT_EQ(got.size(), 3u);
    expectPointer(got[0], Type::PointerDown, 100, 50);
    expectPointer(got[1], Type::PointerMove, 110, 60);
    expectPointer(got[2], Type::PointerUp, 120, 70);
}

TEST_F(SdlWindowTest, ResizedWindowScalesPointerBackThroughTheLetterbox) {
    // 1600 x 1200 shows the 800 x 480 game at twice its size with bars of 120 above and below.
    SDL_SetWindowSize(window.sdlWindow(), 1600, 1200);
    // The resize queues window events of its own; they are drained here so that the count below
    // covers the pointer events alone.
    deliver({});
    auto got =
        deliver({mouse(SDL_MOUSEBUTTONDOWN, 800, 600), mouse(SDL_MOUSEBUTTONUP, 200, 320),
                 finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), finger(SDL_FINGERUP, 7, 0.25f, 0.1f)});
    ASSERT_EQ(got.size(), 4u);
    // The bars come off before the scale is divided out: the release at 200, 320 becomes 200 / 2 =
    // 100 and (320 - 120) / 2 = 100. The finger at 0.25, 0.1 is at pixel 400, 120, the picture's
    // top edge, so it gives 200, 0.
    expectPointer(got[0], Type::PointerDown, 400, 240);
    expectPointer(got[1], Type::PointerUp, 100, 100);
    expectPointer(got[2], Type::PointerDown, 400, 240);
    expectPointer(got[3], Type::PointerUp, 200, 0);
}

TEST_F(SdlWindowTest, OneFingerDrivesThePointerAndMouseMadeFromTouchIsIgnored) {
    auto got = deliver(
        {finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f),
         mouse(SDL_MOUSEBUTTONDOWN, 400, 240, SDL_TOUCH_MOUSEID),
         finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f), // a second finger
         finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f), finger(SDL_FINGERMOTION, 1, 0.25f, 0.75f),
         mouse(SDL_MOUSEMOTION, 200, 360, SDL_TOUCH_MOUSEID), finger(SDL_FINGERUP, 2, 0.2f, 0.2f),
         finger(SDL_FINGERUP, 1, 0.25f, 0.75f), finger(SDL_FINGERDOWN, 2, 0.5f, 0.25f)});
    // Nine events go in and four come out. Finger 1 holds the pointer until it lifts, so finger
    // 2's first down, move and up are dropped, and so are both mouse events made from touch, which
    // would otherwise repeat each action.
    ASSERT_EQ(got.size(), 4u);
    expectPointer(got[0], Type::PointerDown, 400, 240);
    expectPointer(got[1], Type::PointerMove, 200, 360);
    expectPointer(got[2], Type::PointerUp, 200, 360);
    expectPointer(got[3], Type::PointerDown, 400, 120); // the next touch may be any finger
}

// Presses whose release never comes: the mouse leaves the window with the button down, or
// the app goes to the background with a finger on the screen. The first ends the press; after
// the second, a touch by another finger still drives the pointer.
TEST_F(SdlWindowTest, PressesWithoutAReleaseEndAndDoNotBlockTheNextTouch) {
    auto got =
        deliver({mouse(SDL_MOUSEBUTTONDOWN, 100, 50), windowEvent(SDL_WINDOWEVENT_LEAVE),
                 finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), plain(SDL_APP_WILLENTERBACKGROUND),
                 plain(SDL_APP_DIDENTERFOREGROUND), finger(SDL_FINGERDOWN, 2, 0.25f, 0.25f)});
    // Going to the background gives only Deactivate, with no PointerCancel for finger 1. That
    // finger never lifts, so the last PointerDown arrives only if the window has forgotten it by
    // then.
    ASSERT_EQ(got.size(), 6u);
    expectPointer(got[0], Type::PointerDown, 100, 50);
    EXPECT_EQ(got[1].type, Type::PointerCancel);
    expectPointer(got[2], Type::PointerDown, 400, 240);
    EXPECT_EQ(got[3].type, Type::Deactivate);
    EXPECT_EQ(got[4].type, Type::Activate);
    expectPointer(got[5], Type::PointerDown, 200, 120);
}

TEST_F(SdlWindowTest, HardwareAndEditingKeys) {
    // Several physical keys can mean the same to the game, as Escape and the Android back key do.
    // A key with no meaning of its own, such as Q, still arrives, as Key::Other.
    const std::vector<std::pair<SDL_Scancode, Key>> table = {
        {SDL_SCANCODE_AC_BACK, Key::Back},
        {SDL_SCANCODE_ESCAPE, Key::Back},
        {SDL_SCANCODE_AC_HOME, Key::Home},
        {SDL_SCANCODE_MENU, Key::Menu},
        {SDL_SCANCODE_APPLICATION, Key::Menu},
        {SDL_SCANCODE_AC_SEARCH, Key::Search},
        {SDL_SCANCODE_BACKSPACE, Key::Backspace},
        {SDL_SCANCODE_DELETE, Key::Delete},
        {SDL_SCANCODE_RETURN, Key::Enter},
        {SDL_SCANCODE_KP_ENTER, Key::Enter},
        {SDL_SCANCODE_LEFT, Key::Left},
        {SDL_SCANCODE_RIGHT, Key::Right},
        {SDL_SCANCODE_UP, Key::Up},
        {SDL_SCANCODE_DOWN, Key::Down},
        {SDL_SCANCODE_Q, Key::Other},
    };
    for (const auto& [code, expected] : table) {
        auto got = deliver({key(code)});
        ASSERT_EQ(got.size(), 1u) << SDL_GetScancodeName(code);
        EXPECT_EQ(got[0].type, Type::KeyDown);
        EXPECT_EQ(got[0].key, expected) << SDL_GetScancodeName(code);
    }
}

TEST_F(SdlWindowTest, TheWheelArrivesInStepsAwayFromTheUserAndF11NeverReachesTheGame) {
    // The whole-number fields lose small steps: -0.25 becomes 0 in e.wheel.y. The touchpad case
    // therefore passes only when the precise fields are the ones read.
    auto wheel = [this](float x, float y, Uint32 direction) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = window.windowId();
        e.wheel.preciseX = x;
        e.wheel.preciseY = y;
        e.wheel.x = int(x);
        e.wheel.y = int(y);
        e.wheel.direction = direction;
        return e;
    };
    struct Case {
        const char* what;
        SDL_Event event;
        float x, y;
    } cases[] = {
        {"away from the user", wheel(0, 1, SDL_MOUSEWHEEL_NORMAL), 0, 1},
        {"a touchpad's small step towards", wheel(0, -0.25f, SDL_MOUSEWHEEL_NORMAL), 0, -0.25f},
        {"tilted right", wheel(1, 0, SDL_MOUSEWHEEL_NORMAL), 1, 0},
        // "Natural" scrolling reports the fingers' direction; the content moves the same way.
        {"flipped", wheel(0, 1, SDL_MOUSEWHEEL_FLIPPED), 0, -1},
    };
    for (const Case& c : cases) {
        auto got = deliver({c.event});
        ASSERT_EQ(got.size(), 1u) << c.what;
        EXPECT_EQ(got[0].type, Type::Wheel) << c.what;
        EXPECT_FLOAT_EQ(got[0].wheelX, c.x) << c.what;
        EXPECT_FLOAT_EQ(got[0].wheelY, c.y) << c.what;
    }
    // A wheel event without movement gives nothing. F11 gives nothing either, not even the
    // Key::Other that an unmapped key like Q produces.
    EXPECT_TRUE(deliver({wheel(0, 0, SDL_MOUSEWHEEL_NORMAL)}).empty());
    EXPECT_TRUE(deliver({key(SDL_SCANCODE_F11)}).empty());
}

TEST_F(SdlWindowTest, HeldBackActsOnceWhileHeldBackspaceRepeats) {
    auto got = deliver({key(SDL_SCANCODE_ESCAPE), key(SDL_SCANCODE_ESCAPE, true),
                        key(SDL_SCANCODE_BACKSPACE), key(SDL_SCANCODE_BACKSPACE, true)});
    // Four key events give three: the repeat of Escape is dropped, while the repeat of Backspace
    // passes, so holding it keeps deleting.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].key, Key::Back);
    EXPECT_EQ(got[1].key, Key::Backspace);
    EXPECT_EQ(got[2].key, Key::Backspace);
}

TEST_F(SdlWindowTest, TypedTextArrivesAsTextInput) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window.windowId();
    // The text is two characters in three bytes, since the accented letter takes two in UTF-8; it
    // has to arrive byte for byte.
    SDL_strlcpy(e.text.text, "h\xc3\xa9", sizeof e.text.text);
    auto got = deliver({e});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, Type::TextInput);
    EXPECT_EQ(got[0].text, "h\xc3\xa9");
}

TEST_F(SdlWindowTest, FocusAndLifecycleGiveOneDeactivateAndOneActivatePerChange) {
    auto got =
        deliver({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
                 plain(SDL_APP_WILLENTERBACKGROUND), // the same leaving, seen twice
                 plain(SDL_APP_DIDENTERFOREGROUND), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
                 windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), plain(SDL_QUIT)});
    // Focus and app lifecycle feed one active state, and an event that does not change it gives
    // nothing. Focus lost deactivates and the background adds nothing; the foreground activates
    // and the focus gained adds nothing; the last loss deactivates again before Quit.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].type, Type::Deactivate);
    EXPECT_EQ(got[1].type, Type::Activate);
    EXPECT_EQ(got[2].type, Type::Deactivate);
    EXPECT_EQ(got[3].type, Type::Quit);
}

TEST_F(SdlWindowTest, WaitEventReturnsAPendingEventAndTimesOutWithoutOne) {
    InputEvent ev;
    // SetUp has emptied the queue, so this call runs into its timeout.
    EXPECT_FALSE(window.waitEvent(ev, 20));
    SDL_Event e = key(SDL_SCANCODE_AC_SEARCH);
    SDL_PushEvent(&e);
    // The event is already queued, so the long timeout is only an upper bound and the call should
    // return at once.
    ASSERT_TRUE(window.waitEvent(ev, 1000));
    EXPECT_EQ(ev.key, Key::Search);
}

TEST_F(SdlWindowTest, ScreenIsReadBackAtGameSizeAfterAFrame) {
    auto picture = std::make_shared<ui::Bitmap>(10, 10, ui::Bitmap::Kind::Opaque, 0xff336699);
    window.beginFrame();
    // The source rectangle comes first, then the target. The picture fills the bottom right
    // corner, 790 to 799 across and 470 to 479 down, so a screen read back shifted or at another
    // size would miss it at 795, 475.
    window.renderer().drawBitmap(*picture, {0, 0, 10, 10}, {790, 470, 10, 10}, {});
    window.present();
    const ui::BitmapPtr screen = window.readScreen();
    ASSERT_EQ(screen->width(), 800);
    ASSERT_EQ(screen->height(), 480);
    EXPECT_EQ(screen->getPixel32(795, 475), 0xff336699u);
    EXPECT_EQ(screen->getPixel32(10, 10), 0xff000000u); // the application background
}

// At density 2 the game keeps its logical size: it draws and takes pointers in logical
// units, while the canvas and what is read back have twice the pixels each way.
TEST(SdlWindowDensity, CanvasHasTheDevicePixelsAndPointersStayLogical) {
    // The last value is the density: 400 x 240 logical units become a canvas of 800 x 480 pixels.
    SdlWindow window{{400, 240, true, "test", 2}};
    EXPECT_EQ(window.density(), 2);
    EXPECT_EQ(window.renderer().density(), 2);
    auto picture = std::make_shared<ui::Bitmap>(10, 10, ui::Bitmap::Kind::Opaque, 0xff336699);
    window.beginFrame();
    window.renderer().drawBitmap(*picture, {0, 0, 10, 10}, {390, 230, 10, 10}, {});
    window.present();
    const ui::BitmapPtr screen = window.readScreen();
    ASSERT_EQ(screen->width(), 800);
    ASSERT_EQ(screen->height(), 480);
    EXPECT_FLOAT_EQ(screen->density(), 2);
    // The target's left edge at 390 and top at 230 double to pixel 780, 460. That pixel must have
    // the picture's colour and its left neighbour the background, so an edge off by one pixel or
    // blurred by scaling fails.
    EXPECT_EQ(screen->getPixel32(780, 460), 0xff336699u);
    EXPECT_EQ(screen->getPixel32(779, 460), 0xff000000u);

    SDL_Event down{};
    down.type = SDL_FINGERDOWN;
    down.tfinger.windowID = window.windowId();
    down.tfinger.fingerId = 1;
    down.tfinger.x = 0.5f;
    down.tfinger.y = 0.25f;
    InputEvent e;
    // The event goes straight to translate() without passing through SDL's queue. Half of 400 and
    // a quarter of 240 give 200, 60 in logical units; device pixels would be 400, 120.
    ASSERT_TRUE(window.translate(down, e));
    expectPointer(e, Type::PointerDown, 200, 60);

    // Headless without a scale, the density is the window's own: 1 on the dummy driver.
    SdlWindow plain{{400, 240, true, "test"}};
    EXPECT_EQ(plain.density(), 1);
}

} // namespace

namespace {

// A windowed run where there is no display must say so rather than draw into SDL's
// display-less fallback drivers.
TEST(SdlWindowWithoutDisplay, WindowedModeFailsWithAOneLineMessage) {
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        // The value is copied into a string before unsetenv, which may invalidate the pointer
        // getenv gave. A variable that was not set is not recorded and so stays unset afterwards.
        if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
        unsetenv(name);
    }
    std::string message, driver;
    try {
        SdlWindow windowed({320, 200, false, "test"});
        // Reached only when the window did open, and read while it still exists; when the
        // constructor throws, driver stays empty and message holds the reason.
        driver = SDL_GetCurrentVideoDriver();
    } catch (const std::runtime_error& e) {
        message = e.what();
    }
    // The environment belongs to the whole process, so it is restored before the checks:
    // GTEST_SKIP returns from the test, and later tests need the old values.
    for (const auto& [name, value] : saved)
        setenv(name.c_str(), value.c_str(), 1);
    EXPECT_NE(driver, "offscreen");
    EXPECT_NE(driver, "dummy");
    // With the variables gone SDL may still find a real display. The window then opens, there is
    // no error message to check, and the test is skipped.
    if (!driver.empty()) GTEST_SKIP() << "this machine has a display of its own: " << driver;
    EXPECT_NE(message.find("no display"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos);
}

} // namespace
