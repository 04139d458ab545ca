// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Says whether the X server draws a pointer now: the image of the cursor in use, as the XFIXES
// extension gives it, has a pixel that is not wholly transparent. A window's blank cursor has
// none.
//
//   cursorshown
//
// Exits 0 where the pointer is drawn, 1 where its image is blank, 2 where it cannot be read.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

namespace {

constexpr unsigned long AlphaMask = 0xFF000000UL;

enum Answer { Shown = 0, Blank = 1, Unreadable = 2 };

} // namespace

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cursorshown: cannot open the display\n");
        return Unreadable;
    }
    int eventBase = 0;
    int errorBase = 0;
    XFixesCursorImage *image = XFixesQueryExtension(display, &eventBase, &errorBase)
                                       ? XFixesGetCursorImage(display)
                                       : nullptr;
    if (image == nullptr) {
        std::fprintf(stderr, "cursorshown: no cursor image from XFIXES\n");
        XCloseDisplay(display);
        return Unreadable;
    }
    Answer answer = Blank;
    const unsigned long count = static_cast<unsigned long>(image->width) * image->height;
    for (unsigned long i = 0; i < count; ++i) {
        // Xlib hands the 32-bit ARGB pixels over as longs.
        if ((image->pixels[i] & AlphaMask) != 0) {
            answer = Shown;
            break;
        }
    }
    XFree(image);
    XCloseDisplay(display);
    return answer;
}
