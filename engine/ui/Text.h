#pragma once
// A UI label (SDL_ttf, Noto Sans CJK SC by default). Wraps to its rect width (CJK between
// characters), aligns in its rect, and knows one rich-text tag, <color=#RRGGBB>…</color>; turn
// supportRichText off for text from players or the service so it shows as written. Preferred
// sizes are ready before anything is drawn. The drawn texture is cached until something changes.

#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextAnchor.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Texture2D;
struct TextLayoutResult;
struct TextStyle;

// What a picture of a label's layout is drawn from, beside the layout and its style.
struct TextPictureKey {
    long pixelSize = 0;   // the font size times the pixel scale, rounded
    int alignment = 0;
    bool colored = false;
    Color32 base;         // the text colour, which a coloured picture bakes in

    bool operator==(const TextPictureKey& o) const {
        return pixelSize == o.pixelSize && alignment == o.alignment && colored == o.colored && (!colored || base == o.base);
    }
};

class Text : public Graphic, public ILayoutElement {
public:
    enum class HorizontalWrapMode { Wrap, Overflow };
    enum class VerticalWrapMode { Truncate, Overflow };

    Text();
    ~Text() override;

    const std::string& text() const { return text_; }
    void SetText(std::string_view t);
    // Room for texts of up to `length` bytes in every text the label keeps, so a pooled label
    // that goes round a few such texts allocates nothing once made.
    void ReserveText(size_t length);
    // nullptr means the default font.
    const std::shared_ptr<const Font>& font() const { return font_; }
    void SetFont(std::shared_ptr<const Font> f);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle s);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a);
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode m);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s);
    bool supportRichText() const { return supportRichText_; }
    void SetSupportRichText(bool r);
    bool resizeTextForBestFit() const { return bestFit_; }
    void SetResizeTextForBestFit(bool b);
    int resizeTextMinSize() const { return bestFitMin_; }
    void SetResizeTextMinSize(int s);
    int resizeTextMaxSize() const { return bestFitMax_; }
    void SetResizeTextMaxSize(int s);

    // Width of the text on one line per line break; height when wrapped to the current rect width.
    float preferredWidth() const override;
    float preferredHeight() const override;
    float minWidth() const override { return 0.0f; }
    float minHeight() const override { return 0.0f; }
    // Height when wrapped to `width` (no wrapping for Overflow).
    float PreferredHeightForWidth(float width) const;
    // Lines as drawn in the current rect (after wrapping, before truncation).
    int lineCount() const;
    // The font size used when drawing (best fit may shrink it).
    int EffectiveFontSize() const;
    // The visible text, without colour tags when rich text is on.
    std::string DisplayedText() const;

    void DrawGraphic(RenderContext& context, const Color& tint, const Affine2D& world) const override;
    size_t drawnBytes() const override { return sizeof(Text); }

private:
    struct Cache;
    struct CacheDeleter {
        void operator()(Cache* cache) const;
    };
    TextStyle Style(int size) const;
    const TextLayoutResult& LayoutFor(float width, int size) const;
    bool Shape(const Rect& r) const;
    void ForgetDrawn() const {
        drawn_.kept = false;
        shaped_.kept = false;
    }
    void DrawPicture(RenderContext& context, const Texture2D& picture, const Vector2 corners[4], bool colored,
                     const Color& tint) const;
    void Changed();

    std::string text_;
    std::shared_ptr<const Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    float lineSpacing_ = 1.0f;
    bool supportRichText_ = true;
    bool bestFit_ = false;
    int bestFitMin_ = 10;
    int bestFitMax_ = 40;
    mutable std::unique_ptr<Cache, CacheDeleter> cache_;   // made with the label, in recycled memory
    mutable ScreenGeometry scale_;   // of the rect: the pixel scale
    mutable ScreenGeometry quad_;    // of the picture's block
    // The last draw's picture and corners; they hold while scale_ holds for the rect, the pose and
    // the projection, and the colour stays (a change of the label's own settings forgets them).
    // The picture is also the one for its layout and key while `kept` is off: a label that moves
    // takes it again without looking in its cache.
    struct Drawn {
        bool kept = false;
        Color color;
        bool colored = false;
        std::shared_ptr<Texture2D> picture;
        uint64_t pictureLayout = 0;   // the layout's serial; 0 for none
        TextPictureKey pictureKey;
        Vector2 corners[4];
    };
    mutable Drawn drawn_;
    // What Shape worked out for a rect.
    struct Shaped {
        bool kept = false;
        Rect rect;
        int size = 0;
        const TextLayoutResult* layout = nullptr;   // the held one, or the cache's truncated copy
        std::shared_ptr<const TextLayoutResult> held;
        uint64_t layoutSerial = 0;
        bool colored = false;
    };
    mutable Shaped shaped_;
};

}  // namespace engine
