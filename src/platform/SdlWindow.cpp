#include "platform/SdlWindow.h"

#include "platform/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

// Keys that make sense held down (editing and moving the caret) repeat; the others act once
// per press, so a held Back key does not leave two screens.
bool repeats(Key key) {
    switch (key) {
    case Key::Backspace:
    case Key::Delete:
    case Key::Enter:
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down:
        return true;
    default:
        return false;
    }
}

Key keyOf(SDL_Scancode code) {
    switch (code) {
    case SDL_SCANCODE_AC_BACK:
    case SDL_SCANCODE_ESCAPE:
        return Key::Back;
    case SDL_SCANCODE_AC_HOME:
        return Key::Home;
    case SDL_SCANCODE_MENU:
    case SDL_SCANCODE_APPLICATION:
        return Key::Menu;
    case SDL_SCANCODE_AC_SEARCH:
        return Key::Search;
    case SDL_SCANCODE_BACKSPACE:
        return Key::Backspace;
    case SDL_SCANCODE_DELETE:
        return Key::Delete;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return Key::Enter;
    case SDL_SCANCODE_LEFT:
        return Key::Left;
    case SDL_SCANCODE_RIGHT:
        return Key::Right;
    case SDL_SCANCODE_UP:
        return Key::Up;
    case SDL_SCANCODE_DOWN:
        return Key::Down;
    default:
        return Key::Other;
    }
}

// The editing shortcuts of a keyboard, from the key and the modifiers held with it.
Key keyOf(const SDL_Keysym& sym) {
    const bool ctrl = (sym.mod & KMOD_CTRL) != 0, shift = (sym.mod & KMOD_SHIFT) != 0;
    if (ctrl && sym.sym == SDLK_z) return shift ? Key::Redo : Key::Undo;
    if (ctrl && sym.sym == SDLK_y) return Key::Redo;
    return keyOf(sym.scancode);
}

// The first window size: the logical size, shrunk to fit the display with a margin.
void initialSize(int width, int height, int& w, int& h) {
    w = width;
    h = height;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    const double fit = std::min({1.0, 0.9 * usable.w / width, 0.9 * usable.h / height});
    w = std::max(1, int(width * fit));
    h = std::max(1, int(height * fit));
}

// How many drawable pixels the window has per unit of its size: 2 on a high-density display
// that SDL_WINDOW_ALLOW_HIGHDPI opened at full resolution, 1 elsewhere.
float windowDensity(SDL_Window* window) {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    if (!renderer || SDL_GetRendererOutputSize(renderer, &pw, &ph) != 0 || w <= 0 || pw <= 0)
        return 1;
    return std::max(1.0f, float(pw) / float(w));
}

} // namespace

SdlWindow::SdlWindow(const WindowOptions& options)
    : headless_(options.headless), width_(std::max(1, options.logicalWidth)),
      height_(std::max(1, options.logicalHeight)) {
    // The driver hint outlives the window, so a windowed run drops what a headless one set.
    if (headless_)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // SDL turns SIGINT and SIGTERM into a quit event, which only a window's loop reads; a
    // headless run waits on its script instead, so there the signals keep their usual effect
    // and end it.
    if (headless_) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Touches come as finger events; the mouse events SDL makes up from them would press
    // twice, and touch events made up from the mouse likewise.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("no display available (") + SDL_GetError() + ")");
    videoInit_ = true;
    // Without a display SDL quietly falls back to drivers that draw nowhere; a windowed run
    // there would show nothing, so it is refused unless that driver was asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!headless_ && !SDL_getenv("SDL_VIDEODRIVER") &&
        (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("no display available");
    }
    auto fail = [this](const char* what) {
        const std::string message = std::string(what) + " (" + SDL_GetError() + ")";
        if (canvas_) SDL_DestroyTexture(canvas_);
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(message);
    };

    int w = width_, h = height_;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!headless_) {
        initialSize(width_, height_, w, h);
        flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    }
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) fail("cannot open a window");
    if (!headless_) {
        // Below half the game's size the pictures and their text stop being readable.
        SDL_SetWindowMinimumSize(window_, std::max(1, width_ / 2), std::max(1, height_ / 2));
        if (!options.iconPath.empty()) {
            if (SDL_Surface* icon = IMG_Load(options.iconPath.c_str())) {
                SDL_SetWindowIcon(window_, icon);
                SDL_FreeSurface(icon);
            } else {
                log::warn(log::Category::App, "no window icon: " + std::string(SDL_GetError()));
            }
        }
    }
    if (!headless_)
        sdl_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!sdl_)
        sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!sdl_) fail("cannot create a renderer");
    // Letterboxing, and mouse coordinates in the game's own units: SDL scales both.
    SDL_RenderSetLogicalSize(sdl_, width_, height_);
    density_ = options.density > 0 ? options.density : windowDensity(window_);
    pixelWidth_ = ui::Renderer::pixelSize(float(width_), density_);
    pixelHeight_ = ui::Renderer::pixelSize(float(height_), density_);
    canvas_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                pixelWidth_, pixelHeight_);
    if (!canvas_) fail("cannot create the screen texture");
    SDL_SetTextureScaleMode(canvas_, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(sdl_, canvas_);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    SDL_SetRenderTarget(sdl_, nullptr);
    renderer2d_ = std::make_unique<SdlRenderer>(sdl_);
    renderer2d_->setDensity(density_);
    // SDL starts with text input on; the game asks for it when a text area takes the focus.
    SDL_StopTextInput();
}

SdlWindow::~SdlWindow() {
    renderer2d_.reset();
    SDL_DestroyTexture(canvas_);
    SDL_DestroyRenderer(sdl_);
    SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

uint32_t SdlWindow::windowId() const {
    return SDL_GetWindowID(window_);
}

void SdlWindow::beginFrame() {
    SDL_SetRenderTarget(sdl_, canvas_);
    SDL_RenderSetClipRect(sdl_, nullptr);
    renderer2d_->beginFrame(pixelWidth_, pixelHeight_, 0xff000000u);
}

void SdlWindow::drawFrame(const std::function<void(ui::Renderer&)>& draw) {
    beginFrame();
    renderer2d_->drawFrame(draw);
    present();
}

void SdlWindow::present() {
    renderer2d_->endFrame();
    // Headless, nobody looks at the window: the canvas is the screen.
    if (headless_)
        SDL_SetRenderTarget(sdl_, nullptr);
    else
        showCanvas();
}

// Leaves the window as the render target. Between frames it must be: SDL converts touch
// positions to the game's units with the current target's size, which would be the canvas.
void SdlWindow::showCanvas() {
    SDL_SetRenderTarget(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    SDL_RenderCopy(sdl_, canvas_, nullptr, nullptr);
    SDL_RenderPresent(sdl_);
}

ui::BitmapPtr SdlWindow::readScreen() {
    auto screen = std::make_shared<ui::Bitmap>(pixelWidth_, pixelHeight_, ui::Bitmap::Kind::Opaque,
                                               0xff000000u);
    screen->setDensity(density_);
    SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
    SDL_SetRenderTarget(sdl_, canvas_);
    SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, screen->mutableData(),
                         pixelWidth_ * 4);
    SDL_SetRenderTarget(sdl_, previous);
    uint8_t* p = screen->mutableData();
    for (size_t i = 3; i < size_t(pixelWidth_) * size_t(pixelHeight_) * 4; i += 4)
        p[i] = 255;
    return screen;
}

void SdlWindow::startTextInput() {
    SDL_StartTextInput();
}
void SdlWindow::stopTextInput() {
    SDL_StopTextInput();
}

bool SdlWindow::pollEvent(InputEvent& event) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (translate(e, event)) return true;
    return false;
}

bool SdlWindow::waitEvent(InputEvent& event, int timeoutMs) {
    if (pollEvent(event)) return true;
    const Uint64 deadline = SDL_GetTicks64() + Uint64(std::max(timeoutMs, 0));
    SDL_Event e;
    for (;;) {
        if (timeoutMs < 0) {
            if (!SDL_WaitEvent(&e)) return false;
        } else {
            const Uint64 now = SDL_GetTicks64();
            if (now >= deadline) return false;
            if (!SDL_WaitEventTimeout(&e, int(deadline - now))) return false;
        }
        if (translate(e, event)) return true;
    }
}

bool SdlWindow::translate(const SDL_Event& in, InputEvent& out) {
    out = InputEvent{};
    auto activity = [&](bool active) {
        // Phones send both the lifecycle event and a focus change: report each change once.
        if (active == active_) return false;
        active_ = active;
        // A finger held while the app goes away may never be reported lifted: the next touch
        // must drive the pointer whatever finger it is.
        if (!active) finger_ = -1;
        out.type = active ? InputEvent::Type::Activate : InputEvent::Type::Deactivate;
        return true;
    };
    auto pointer = [&](InputEvent::Type type, float x, float y) {
        out.type = type;
        out.x = x;
        out.y = y;
        return true;
    };
    switch (in.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        out.type = InputEvent::Type::Quit;
        return true;
    case SDL_APP_WILLENTERBACKGROUND:
        return activity(false);
    case SDL_APP_DIDENTERFOREGROUND:
        return activity(true);
    case SDL_WINDOWEVENT:
        switch (in.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return activity(false);
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return activity(true);
#ifdef __EMSCRIPTEN__
        // A page that is hidden (another tab, the phone's home screen) has left the
        // foreground, whether or not the browser also moved the focus.
        case SDL_WINDOWEVENT_HIDDEN:
            return activity(false);
        case SDL_WINDOWEVENT_SHOWN:
            return activity(true);
#endif
        case SDL_WINDOWEVENT_LEAVE:
            // The press ends where the pointer left: a release out there may never reach
            // the game.
            out.type = InputEvent::Type::PointerCancel;
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The last frame is still in the canvas: show it again at the new size without
            // troubling the game.
            if (!headless_) showCanvas();
            return false;
        default:
            return false;
        }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (in.button.which == SDL_TOUCH_MOUSEID || in.button.button != SDL_BUTTON_LEFT)
            return false;
        return pointer(in.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown
                                                      : InputEvent::Type::PointerUp,
                       float(in.button.x), float(in.button.y));
    case SDL_MOUSEMOTION:
        if (in.motion.which == SDL_TOUCH_MOUSEID) return false;
        return pointer(InputEvent::Type::PointerMove, float(in.motion.x), float(in.motion.y));
    case SDL_MOUSEWHEEL: {
        if (in.wheel.which == SDL_TOUCH_MOUSEID) return false;
        // Where the pointer is, in the game's units: the wheel event itself does not say.
        int wx = 0, wy = 0;
        SDL_GetMouseState(&wx, &wy);
        float lx = float(wx), ly = float(wy);
        if (sdl_) SDL_RenderWindowToLogical(sdl_, wx, wy, &lx, &ly);
        const float flip = in.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        out.type = InputEvent::Type::Wheel;
        out.x = lx;
        out.y = ly;
        out.wheelX = flip * in.wheel.preciseX;
        out.wheelY = flip * in.wheel.preciseY;
        return out.wheelX != 0 || out.wheelY != 0;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // One finger drives the pointer; the others are ignored until it is lifted. SDL 2
        // reports a touch the system cancelled as its finger coming up, so it ends the press
        // like any release.
        const int64_t finger = int64_t(in.tfinger.fingerId);
        if (in.type == SDL_FINGERDOWN) {
            if (finger_ != -1) return false;
            finger_ = finger;
        } else if (finger != finger_) {
            return false;
        }
        const InputEvent::Type type = in.type == SDL_FINGERDOWN ? InputEvent::Type::PointerDown
                                      : in.type == SDL_FINGERUP ? InputEvent::Type::PointerUp
                                                                : InputEvent::Type::PointerMove;
        if (in.type == SDL_FINGERUP) finger_ = -1;
        return pointer(type, in.tfinger.x * float(width_), in.tfinger.y * float(height_));
    }
    case SDL_KEYDOWN: {
        if (in.key.keysym.scancode == SDL_SCANCODE_F11) {
            // The desktop's own habit: F11 switches full screen on and off; the game never
            // sees the key.
            if (!in.key.repeat && !headless_) toggleFullScreen();
            return false;
        }
        const Key key = keyOf(in.key.keysym);
        if (in.key.repeat && !repeats(key)) return false;
        out.type = InputEvent::Type::KeyDown;
        out.key = key;
        return true;
    }
    case SDL_TEXTINPUT:
        out.type = InputEvent::Type::TextInput;
        out.text = in.text.text;
        return true;
    default:
        return false;
    }
}

void SdlWindow::toggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        log::warn(log::Category::App, "cannot switch full screen: " + std::string(SDL_GetError()));
}

bool SdlWindow::fullScreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

} // namespace platform
