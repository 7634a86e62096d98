/*
 * Opens SDL2 at run time and fills a table of function pointers that later calls share.
 */
#include "console/sdl_library.h"

#include <dlfcn.h>

namespace skw {

const SdlLibrary* LoadSdl(std::string& error) {
  static SdlLibrary library;
  static bool loaded = false;
  // Set only after every function is found, so a failed load is tried again on the next call.
  if (loaded) return &library;
  void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    error = std::string("needs SDL2 for its window (") + dlerror() + ")";
    return nullptr;
  }
// Expanded once for each listed function; the first one missing returns from LoadSdl with its name
// in the error.
#define SKW_SDL_LOAD(name)                                                       \
  library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name)); \
  if (!library.name) {                                                           \
    error = "finds no " #name " in SDL2";                                        \
    return nullptr;                                                              \
  }
  SKW_SDL_FUNCTIONS(SKW_SDL_LOAD)
#undef SKW_SDL_LOAD
  loaded = true;
  return &library;
}

}  // namespace skw
