// hud.cpp - the ground station's one display line: waiting, or the progress
// of the data arriving from the telescope.
#include <cstdio>
#include <cstring>

#include "outpost.h"

bool Outpost::clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp)
{
    VESSEL3::clbkDrawHUD(mode, hps, skp);

    DWORD w = 0, h = 0;
    oapiGetViewportSize(&w, &h);

    char text[512];
    std::memset(text, 0, sizeof text);
    int len = 0;
    if (receivedValue_ > 1) {
        len = std::snprintf(text, sizeof text, "ACQUIRING DATA FROM TELESCOPE %.0f %%", receivedValue_);
    } else {
        len = std::snprintf(text, sizeof text, "WAITING FOR TELESCOPE CONNECTION");
    }
    // snprintf reports the length it would have written; pass on only what
    // the buffer holds.
    if (len < 0) len = 0;
    if (len > static_cast<int>(sizeof text) - 1) len = static_cast<int>(sizeof text) - 1;

    const int x = static_cast<int>(w * 0.02);
    const int y = static_cast<int>(h * 0.25);
    skp->Text(x, y, text, len);
    return true;
}
