#include "tools/art-gen/ArtGen.h"

namespace artgen {

namespace {

constexpr int W = 300, H = 120;
constexpr float RADIUS = 28.0f;

// The avatar page's confirm button: green with a light top, and the greyed one with a small
// padlock on its left while a locked avatar is chosen. The label stays the button's own text.
void WriteConfirm(Output& out) {
    engine::Texture2D t(W, H);
    FillRoundedRect(t, 0, 0, W, H, RADIUS, Hex("#23704A"));
    FillRoundedRect(t, 4, 8, W - 4, H - 4, RADIUS - 4, Hex("#2E8B57"));
    FillRoundedRect(t, 14, H / 2, W - 14, H - 12, RADIUS - 12, Hex("#FFFFFF26"));
    out.Save(t, "Art/UI/AvatarConfirm");
}

void WriteConfirmLocked(Output& out) {
    engine::Texture2D t(W, H);
    FillRoundedRect(t, 0, 0, W, H, RADIUS, Hex("#4A4E55"));
    FillRoundedRect(t, 4, 8, W - 4, H - 4, RADIUS - 4, Hex("#6C717A"));
    // The padlock: a shackle over a body with a keyhole.
    StrokeCircle(t, 44, 70, 13, 6, Hex("#C8CDD6"));
    FillRoundedRect(t, 26, 30, 62, 66, 6, Hex("#C8CDD6"));
    FillCircle(t, 44, 50, 5, Hex("#3A3D42"));
    FillRoundedRect(t, 42, 36, 46, 48, 2, Hex("#3A3D42"));
    out.Save(t, "Art/UI/AvatarConfirmLocked");
}

}  // namespace

void WriteAvatarPageArt(Output& out) {
    WriteConfirm(out);
    WriteConfirmLocked(out);
}

}  // namespace artgen
