// hud.cpp - the ground station's one display line: waiting, or the progress
// of the data arriving from the telescope.
#include "hud_text.h"
#include "outpost.h"

bool Outpost::clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp)
{
    VESSEL3::clbkDrawHUD(mode, hps, skp);

    DWORD w = 0, h = 0;
    oapiGetViewportSize(&w, &h);

    char text[kHudTextSize];
    const int len = receivedValue_ > 1 ? FormatHudText(text, "ACQUIRING DATA FROM TELESCOPE %.0f %%", receivedValue_)
                                       : FormatHudText(text, "WAITING FOR TELESCOPE CONNECTION");

    const int x = static_cast<int>(w * 0.02);
    const int y = static_cast<int>(h * 0.25);
    skp->Text(x, y, text, len);
    return true;
}
