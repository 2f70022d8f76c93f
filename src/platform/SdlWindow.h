#pragma once

#include "platform/SdlRenderer.h"
#include "platform/SdlTextEngine.h"
#include "platform/Window.h"

#include <cstdint>
#include <memory>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace platform {

// The game's window. Every frame is drawn into a canvas texture of the game's logical size
// times the density, in device pixels; present() scales the canvas into the window,
// letterboxed, so the window may take any size and what the screen shows can always be read
// back at the canvas' size. Headless, the window
// is a hidden one on SDL's dummy video driver with the software renderer, and presenting
// costs nothing.
//
// Throws std::runtime_error with a one-line message when no window can be opened (no display
// in windowed mode).
class SdlWindow : public Window {
  public:
    explicit SdlWindow(const WindowOptions& options);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    ui::Renderer& renderer() override { return *renderer2d_; }
    ui::TextEngine& text() override { return text_; }
    void beginFrame() override;
    void present() override;
    void drawFrame(const std::function<void(ui::Renderer&)>& draw) override;
    bool pollEvent(InputEvent& event) override;
    bool waitEvent(InputEvent& event, int timeoutMs) override;
    ui::BitmapPtr readScreen() override;
    float density() const override { return density_; }
    void startTextInput() override;
    void stopTextInput() override;

    // The concrete pieces, for registering fonts and reading cache figures.
    SdlRenderer& sdlRenderer() { return *renderer2d_; }
    SdlTextEngine& fonts() { return text_; }
    int logicalWidth() const { return width_; }
    int logicalHeight() const { return height_; }
    // SDL's id of the window, which events name.
    uint32_t windowId() const;
    SDL_Window* sdlWindow() const { return window_; }

    // Turns one SDL event into the game's event; false when the game has no use for it.
    // Public so the translation can be tested with made-up events.
    bool translate(const SDL_Event& in, InputEvent& out);

    // F11 does this: full screen on the window's display, or back to the window.
    void toggleFullScreen();
    bool fullScreen() const;

  private:
    void showCanvas();

    bool headless_;
    int width_;
    int height_;
    float density_ = 1;
    int pixelWidth_ = 1; // the canvas, in device pixels
    int pixelHeight_ = 1;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    SDL_Texture* canvas_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer2d_;
    SdlTextEngine text_;
    bool active_ = true;
    int64_t finger_ = -1; // the one finger that drives the pointer, -1 when none is down
    bool videoInit_ = false;
};

} // namespace platform
