#pragma once

#include <string>

#include <SDL.h>

namespace lx {

// Every SDL2 function the window host calls.
// clang-format off
#define LX_SDL_FUNCTIONS(X) \
    X(Init) \
    X(Quit) \
    X(WasInit) \
    X(GetError) \
    X(GetCurrentVideoDriver) \
    X(GetHint) \
    X(SetHint) \
    X(GetDisplayUsableBounds) \
    X(CreateWindow) \
    X(DestroyWindow) \
    X(CreateRenderer) \
    X(DestroyRenderer) \
    X(CreateTexture) \
    X(DestroyTexture) \
    X(SetTextureBlendMode) \
    X(UpdateTexture) \
    X(GetRendererOutputSize) \
    X(SetRenderDrawColor) \
    X(SetWindowMinimumSize) \
    X(RenderClear) \
    X(RenderCopy) \
    X(RenderPresent) \
    X(RenderReadPixels) \
    X(RegisterEvents) \
    X(PushEvent) \
    X(PollEvent) \
    X(WaitEventTimeout) \
    X(GetTicks) \
    X(GetTouchDeviceType) \
    X(StartTextInput) \
    X(StopTextInput) \
    X(OpenURL) \
    X(CreateSystemCursor) \
    X(SetCursor) \
    X(FreeCursor) \
    X(SetClipboardText) \
    X(GetClipboardText) \
    X(free)
// clang-format on

// SDL2, looked up at run time when a window is first wanted: the application does not link it,
// so a process that never opens a window (the headless host, screenshots, scripts) loads
// neither SDL nor the window-system libraries behind it. Loaded once and kept for the process.
class SdlLibrary {
public:
    // The library, or nothing with the reason when libSDL2 cannot be loaded.
    static const SdlLibrary* load(std::string* error);

#define LX_SDL_POINTER(name) decltype(&SDL_##name) name = nullptr;
    LX_SDL_FUNCTIONS(LX_SDL_POINTER)
#undef LX_SDL_POINTER
};

}  // namespace lx
