// The browser console of the web build: the adapter drawn by render/ into the
// page's canvas, keys from the page, tones through Web Audio, and a text copy
// of the screen for screen readers. One thread: every wait of the program
// hands control back to the browser (the page's loader resumes it), and
// nothing runs while it waits but the blink.
#pragma once

#include <memory>

#include "platform/console.h"

namespace skw {

// The console of the program that shows the page, and the one a child
// program inside the same module gets: both draw through the one page.
ConsoleMaker BrowserConsole();

}  // namespace skw
