// SDL2, loaded only when a window is asked for: linked in, Debian's SDL2 and
// the sound and display libraries it needs would be loaded by every run of
// the programs, terminal and headless ones too (twice their memory).
#pragma once

#include <SDL2/SDL.h>

#include <string>

namespace skw {

// The functions the window console calls, by their SDL names.
// clang-format off
#define SKW_SDL_FUNCTIONS(X) \
  X(SDL_SetHint) \
  X(SDL_Init) \
  X(SDL_InitSubSystem) \
  X(SDL_WasInit) \
  X(SDL_Quit) \
  X(SDL_GetError) \
  X(SDL_GetCurrentVideoDriver) \
  X(SDL_RegisterEvents) \
  X(SDL_PushEvent) \
  X(SDL_WaitEvent) \
  X(SDL_WaitEventTimeout) \
  X(SDL_PollEvent) \
  X(SDL_CreateWindow) \
  X(SDL_DestroyWindow) \
  X(SDL_GetWindowFlags) \
  X(SDL_SetWindowFullscreen) \
  X(SDL_SetWindowMinimumSize) \
  X(SDL_SetWindowTitle) \
  X(SDL_GetWindowSurface) \
  X(SDL_UpdateWindowSurface) \
  X(SDL_UpdateWindowSurfaceRects) \
  X(SDL_ConvertPixels) \
  X(SDL_OpenAudioDevice) \
  X(SDL_CloseAudioDevice) \
  X(SDL_PauseAudioDevice) \
  X(SDL_QueueAudio) \
  X(SDL_ClearQueuedAudio) \
  X(SDL_GetQueuedAudioSize)
// clang-format on

struct SdlLibrary {
#define SKW_SDL_MEMBER(name) decltype(&::name) name = nullptr;
  SKW_SDL_FUNCTIONS(SKW_SDL_MEMBER)
#undef SKW_SDL_MEMBER
};

// Loads the library once; nullptr with `error` set when it or one of its
// functions cannot be found.
const SdlLibrary* LoadSdl(std::string& error);

}  // namespace skw
