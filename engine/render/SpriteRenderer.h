#pragma once
// Draws a sprite at its transform: tinted by colour (alpha included), flipped on either axis,
// simple or sliced to a size in world units. Without a sprite it draws nothing.

#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

#include <cstdint>

namespace engine {

enum class SpriteDrawMode { Simple, Sliced, Tiled };

class SpriteRenderer : public Renderer {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> s) {
        sprite_ = std::move(s);
        drawn_.valid = false;
    }
    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    bool flipX() const { return flipX_; }
    void SetFlipX(bool f) { flipX_ = f; }
    bool flipY() const { return flipY_; }
    void SetFlipY(bool f) { flipY_ = f; }
    SpriteDrawMode drawMode() const { return drawMode_; }
    void SetDrawMode(SpriteDrawMode m) {
        drawMode_ = m;
        drawn_.valid = false;
    }
    // Size in local units for sliced and tiled drawing; the sprite's own size when simple.
    Vector2 size() const;
    void SetSize(Vector2 s) {
        size_ = s;
        drawn_.valid = false;
    }

    // The world rectangle covered (x and y), empty when there is no sprite.
    Rect worldRect() const;

    void Draw(RenderContext& context) const override;

private:
    // The screen corners of the last draw and what they were worked out from: they hold while the
    // transform's world pose, the projection, the sprite, the mode and the size stay.
    struct Drawn {
        bool valid = false;
        uint64_t worldVersion = 0;
        ScreenProjection projection;
        uint64_t projectionStamp = 0;   // the context's stamp for it (0: none)
        Vector2 screen[4];
        float borderScale = 0.0f;
        KeptSpriteQuad quad;   // what the corners come to on the target (simple drawing)
    };

    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::white();
    bool flipX_ = false;
    bool flipY_ = false;
    SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
    Vector2 size_{1.0f, 1.0f};
    mutable Drawn drawn_;
};

}  // namespace engine
