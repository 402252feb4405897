/*
 * Opens the SDL window, turns its events into engine input and measures the time between frames.
 * Open starts SDL, creates the window and its render device, and hands both to a WindowHost, whose
 * destructor takes them down again. Each pump first matches SDL's text input to the fields being
 * edited, then empties the event queue: focus and background changes go to ApplicationEvents,
 * while pointer, key and text events pass through Translate into Input. Pointer positions end in
 * ToScreen, which turns SDL's downward y into the engine's upward one.
 */
#include "engine/render/Window.h"

#include "engine/app/App.h"
#include "engine/app/ApplicationEvents.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderService.h"
#include "engine/render/Screen.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

namespace engine {

namespace {

constexpr float SOFTWARE_FRAME_SECONDS = 1.0f / 60.0f;   // pacing when the renderer has no vsync
// Stands in when the display reports no dpi, and is also the lowest value Open stores.
constexpr float REFERENCE_DPI = 160.0f;

// Letters, digits and function keys are mapped by their distance from the first of the run, so
// SDLK_c becomes KeyCode::A + 2. This needs KeyCode to keep A to Z, Alpha0 to Alpha9 and F1 to F12
// consecutive and in order. Keys without a mapping give None, which Translate drops.
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;   // the phone's back key
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return KeyCode::None;
    }
}

PointerButton MapButton(Uint8 b) {
    if (b == SDL_BUTTON_RIGHT) return PointerButton::Right;
    if (b == SDL_BUTTON_MIDDLE) return PointerButton::Middle;
    return PointerButton::Left;
}

// Owns the window and the render device for as long as the app keeps this host. RenderService gets
// only a raw pointer to the device, so the host has to withdraw it before the device goes.
class WindowHost : public AppHost {
public:
    WindowHost(App& app, SDL_Window* window, std::unique_ptr<RenderDevice> device)
        : app_(app), window_(window), device_(std::move(device)), last_(SDL_GetPerformanceCounter()) {
        app_.world().Service<RenderService>().AttachDevice(device_.get());
    }

    // The order matters: the service lets go of the device first, then the device is destroyed
    // while its window still exists, then the window, and SDL's subsystems last.
    ~WindowHost() override {
        if (auto* rs = app_.world().FindService<RenderService>()) rs->AttachDevice(nullptr);
        device_.reset();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    bool PumpEvents() override {
        SyncTextInput();
        SDL_Event e;
        bool open = true;
        while (SDL_PollEvent(&e)) {
            // A quit request does not end the loop, so events queued behind it are still delivered
            // before the pump returns false.
            if (e.type == SDL_QUIT) open = false;
            if (TranslateApplicationEvent(e)) continue;
            Translate(e);
        }
        return open;
    }

    // Returns the seconds since the previous call, any sleep included, because the clock is read
    // again after the delay. The first call measures from the host's construction.
    float WaitFrame() override {
        if (device_->software()) {
            const float spent = Seconds(SDL_GetPerformanceCounter() - last_);
            // The cast cuts the fraction: with 10 ms spent, about 6.67 ms remain and the delay is
            // 6 ms. The check above keeps the difference positive, since a negative one must not
            // reach the unsigned cast.
            if (spent < SOFTWARE_FRAME_SECONDS) SDL_Delay(static_cast<Uint32>((SOFTWARE_FRAME_SECONDS - spent) * 1000.0f));
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt = Seconds(now - last_);
        last_ = now;
        return dt;
    }

private:
    static float Seconds(Uint64 ticks) {
        return static_cast<float>(static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency()));
    }

    // Text input (and a phone's keyboard) only while a text field is being edited.
    void SyncTextInput() {
        const InputState* input = app_.world().FindService<InputState>();
        const bool wanted = input != nullptr && input->textFieldsEditing > 0;
        // Start and stop are called only on a change, not on every pump.
        if (wanted == (SDL_IsTextInputActive() == SDL_TRUE)) return;
        if (wanted) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }

    // Logical coordinates (y down) to screen points (y up).
    Vector2 ToScreen(float x, float y) const { return {x, static_cast<float>(Screen::height()) - y}; }

    // Takes a touch as fractions of the window, scales it to window coordinates and lets SDL map
    // those to the logical picture. In a 540 x 960 window showing 1080 x 1920, (0.5, 0.25) becomes
    // (270, 240), then logical (540, 480), and finally screen (540, 1440).
    Vector2 FingerToScreen(float nx, float ny) const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        float lx = 0.0f, ly = 0.0f;
        SDL_RenderWindowToLogical(device_->renderer(), static_cast<int>(nx * static_cast<float>(w)),
                                  static_cast<int>(ny * static_cast<float>(h)), &lx, &ly);
        return ToScreen(lx, ly);
    }

    // Focus of the window, and a phone's background and foreground; true when the event was one.
    static bool TranslateApplicationEvent(const SDL_Event& e) {
        switch (e.type) {
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) ApplicationEvents::RaiseFocus(true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ApplicationEvents::RaiseFocus(false);
                // Other window events, such as moves and resizes, count as handled too and never
                // reach Translate.
                return true;
            case SDL_APP_DIDENTERBACKGROUND: ApplicationEvents::RaisePause(true); return true;
            case SDL_APP_DIDENTERFOREGROUND: ApplicationEvents::RaisePause(false); return true;
            default: return false;
        }
    }

    // Fills one InputEvent and injects it at the end. Cases that break are delivered; those that
    // return drop the event.
    void Translate(const SDL_Event& e) {
        InputEvent ev;
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) return;   // touches come as finger events
                ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
                ev.position = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                ev.button = MapButton(e.button.button);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) return;
                ev.kind = InputEvent::Kind::PointerMove;
                ev.position = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
                ev.kind = InputEvent::Kind::Scroll;
                int mx = 0, my = 0;
                // The position is asked for separately and comes in window coordinates, so it
                // needs the logical conversion before ToScreen.
                SDL_GetMouseState(&mx, &my);
                float lx = 0.0f, ly = 0.0f;
                SDL_RenderWindowToLogical(device_->renderer(), mx, my, &lx, &ly);
                ev.position = ToScreen(lx, ly);
                ev.scroll = {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)};
                break;
            }
            case SDL_TEXTINPUT:
                ev.kind = InputEvent::Kind::Text;
                ev.text = e.text.text;
                break;
            case SDL_FINGERDOWN:
                if (finger_ >= 0) return;   // a second finger is ignored
                // This finger acts as the pointer until it lifts. Moves and lifts of other fingers
                // fail the id comparison below, so they cannot drag or release it.
                finger_ = static_cast<long long>(e.tfinger.fingerId);
                ev.kind = InputEvent::Kind::PointerDown;
                ev.position = FingerToScreen(e.tfinger.x, e.tfinger.y);
                break;
            case SDL_FINGERMOTION:
                if (finger_ != static_cast<long long>(e.tfinger.fingerId)) return;
                ev.kind = InputEvent::Kind::PointerMove;
                ev.position = FingerToScreen(e.tfinger.x, e.tfinger.y);
                break;
            case SDL_FINGERUP:
                if (finger_ != static_cast<long long>(e.tfinger.fingerId)) return;
                // Frees the pointer, so the next finger to touch down can take it. A finger that
                // was already resting on the screen does not take over.
                finger_ = -1;
                ev.kind = InputEvent::Kind::PointerUp;
                ev.position = FingerToScreen(e.tfinger.x, e.tfinger.y);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // A held key gives one KeyDown, not a stream of them.
                if (e.key.repeat != 0) return;
                ev.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
                ev.key = MapKey(e.key.keysym.sym);
                if (ev.key == KeyCode::None) return;
                break;
            default:
                return;
        }
        Input::Inject(ev);
    }

    App& app_;
    SDL_Window* window_;
    std::unique_ptr<RenderDevice> device_;
    Uint64 last_;
    // Id of the finger acting as the pointer, or -1 when there is none.
    long long finger_ = -1;
};

}  // namespace

bool Window::Open(App& app) {
    // Touches arrive as finger events and, on phones, again as mouse events: the mouse copies
    // carry SDL_TOUCH_MOUSEID and are dropped. Desktop mice must not turn into fingers.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL reads this hint when a texture is created, so it is set before the renderer exists.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Cannot start SDL video: ") + SDL_GetError());
        return false;
    }
    const AppOptions& o = app.options();
    SDL_Window* window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.windowWidth,
                                          o.windowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        Log::Error(std::string("Cannot open the window: ") + SDL_GetError());
        // Balances the successful init above, since SDL counts subsystem starts.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    World& world = app.world();
    auto device = RenderDevice::CreateForWindow(window, world.Service<ScreenState>().width, world.Service<ScreenState>().height);
    if (!device->valid()) {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // Drag thresholds are in logical pixels: scale the display's dpi to them.
    float ddpi = 0.0f;
    int outW = 0, outH = 0;
    // With high-dpi allowed, the output can have more pixels than the window's nominal size, so
    // the renderer is asked for the real height.
    SDL_GetRendererOutputSize(device->renderer(), &outW, &outH);
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) != 0 || ddpi <= 0.0f) ddpi = REFERENCE_DPI;
    const float logicalPerPixel = outH > 0 ? static_cast<float>(world.Service<ScreenState>().height) / static_cast<float>(outH) : 1.0f;
    // With a 1920-high logical screen on 960 output pixels, each pixel covers 2 logical ones, so
    // 96 dpi becomes 192. At 1920 output pixels it would stay 96 and be raised to 160.
    world.Service<ScreenState>().dpi = std::max(ddpi * logicalPerPixel, REFERENCE_DPI);
    Log::Info("Window open, renderer " + device->rendererName());
    // From here the host owns the window and the device, and its destructor does the cleanup that
    // the failure paths above do by hand.
    app.SetHost(std::make_unique<WindowHost>(app, window, std::move(device)));
    return true;
}

}  // namespace engine
