#include "engine/ui/Text.h"

#include "engine/core/RecycledBlocks.h"
#include "engine/core/World.h"
#include "engine/render/RenderContext.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace engine {

namespace {

constexpr int CACHED_LAYOUTS = 4;          // widths remembered per text (preferred, drawn, best fit steps)
constexpr float FIT_TOLERANCE = 1.0f;      // canvas units a line may stick out and still count as fitting
constexpr size_t RECENT_TEXTS = 4;         // earlier texts a label keeps what it worked out for

constexpr size_t SHARED_LAYOUTS = 64;      // texts of any label remembered, least recently used dropped
constexpr size_t SHARED_PICTURES = 2;      // pictures remembered per shared layout

HorizontalAlign AlignOf(TextAnchor a) {
    const int col = static_cast<int>(a) % 3;
    return col == 0 ? HorizontalAlign::Left : (col == 1 ? HorizontalAlign::Center : HorizontalAlign::Right);
}

using PictureKey = TextPictureKey;

// The layouts and pictures of texts labels showed lately, shared between labels: pooled labels
// (damage numbers, levels) go round a few texts, and one that comes back is neither laid out nor
// drawn again, so showing it allocates nothing.
class SharedTextLayouts : public WorldService {
public:
    struct Picture {
        PictureKey key;
        std::shared_ptr<Texture2D> texture;
    };
    SharedTextLayouts() { layouts_.reserve(SHARED_LAYOUTS); }

    struct Layout {
        std::string text;
        std::shared_ptr<const Font> font;
        int size = 0;
        FontStyle fontStyle = FontStyle::Normal;
        float lineSpacing = 1.0f;
        bool richText = true;
        float width = 0.0f;
        std::shared_ptr<TextLayoutResult> layout;
        std::array<Picture, SHARED_PICTURES> pictures;
        size_t nextPicture = 0;
        uint64_t lastUse = 0;
    };

    std::shared_ptr<const TextLayoutResult> Find(const std::string& text, const TextStyle& style, float width) {
        for (Layout& l : layouts_) {
            if (l.width == width && l.size == style.fontSize && l.fontStyle == style.fontStyle &&
                l.lineSpacing == style.lineSpacing && l.richText == style.richText && l.font == style.font && l.text == text) {
                l.lastUse = ++clock_;
                return l.layout;
            }
        }
        return nullptr;
    }

    // Lays the text out into the slot of the least recently used text; its layout's room is used
    // again when no label holds it any more.
    std::shared_ptr<const TextLayoutResult> Add(TextService& service, const std::string& text, const TextStyle& style,
                                                float width) {
        Layout* slot = nullptr;
        if (layouts_.size() < SHARED_LAYOUTS) {
            slot = &layouts_.emplace_back();
        } else {
            slot = &*std::min_element(layouts_.begin(), layouts_.end(),
                                      [](const Layout& a, const Layout& b) { return a.lastUse < b.lastUse; });
        }
        if (!slot->layout || slot->layout.use_count() != 1) slot->layout = MakeRecycled<TextLayoutResult>();
        service.Layout(text, style, width, *slot->layout);
        slot->text = text;
        slot->font = style.font;
        slot->size = style.fontSize;
        slot->fontStyle = style.fontStyle;
        slot->lineSpacing = style.lineSpacing;
        slot->richText = style.richText;
        slot->width = width;
        for (Picture& p : slot->pictures) p.texture.reset();
        slot->nextPicture = 0;
        slot->lastUse = ++clock_;
        return slot->layout;
    }

    // The picture drawn of a shared layout with these inputs; nullptr when none is kept.
    std::shared_ptr<Texture2D> FindPicture(const TextLayoutResult* layout, const PictureKey& key) {
        Layout* l = Of(layout);
        if (l == nullptr) return nullptr;
        for (const Picture& p : l->pictures) {
            if (p.texture && p.key == key) return p.texture;
        }
        return nullptr;
    }

    void AddPicture(const TextLayoutResult* layout, const PictureKey& key, const std::shared_ptr<Texture2D>& texture) {
        Layout* l = Of(layout);
        if (l == nullptr || !texture) return;
        Picture& p = l->pictures[l->nextPicture];
        l->nextPicture = (l->nextPicture + 1) % SHARED_PICTURES;
        p.key = key;
        p.texture = texture;
    }

private:
    Layout* Of(const TextLayoutResult* layout) {
        for (Layout& l : layouts_) {
            if (l.layout.get() == layout) return &l;
        }
        return nullptr;
    }

    std::vector<Layout> layouts_;
    uint64_t clock_ = 0;
};
}  // namespace

struct Text::Cache {
    struct Entry {
        float width = 0.0f;
        int size = 0;
        uint64_t serial = 0;      // which layout this is, so a picture drawn from it can be told
        std::shared_ptr<const TextLayoutResult> layout;   // never null
    };
    // What was worked out for one text: its layouts and the picture last drawn with what it was
    // drawn from, so an unchanged label is not looked up again by its whole text every frame.
    struct Content {
        std::array<Entry, CACHED_LAYOUTS> layouts;   // the first `count`, most recent last
        size_t count = 0;
        std::shared_ptr<Texture2D> picture;
        uint64_t pictureLayout = 0;   // the layout's serial; 0 for none kept
        PictureKey pictureKey;

        const Entry& Latest() const { return layouts[count - 1]; }
        void Clear() {
            for (size_t i = 0; i < count; ++i) layouts[i].layout.reset();
            count = 0;
            picture.reset();
            pictureLayout = 0;
        }
    };
    // A label that goes back to a text it showed lately (a pooled damage number, a counter)
    // takes what was worked out for it then.
    struct Recent {
        std::string text;
        Content content;
        bool kept = false;
    };

    Content now;
    std::array<Recent, RECENT_TEXTS> recent;
    size_t nextRecent = 0;
    // The whole lines of a layout that fit a rect's height, kept while both stay.
    TextLayoutResult truncated;
    uint64_t truncatedFrom = 0;    // the layout's serial
    float truncatedHeight = 0.0f;
    uint64_t truncatedSerial = 0;
    uint64_t nextSerial = 1;

    void Forget() {
        now.Clear();
        for (Recent& r : recent) {
            r.content.Clear();
            r.kept = false;
        }
    }
};

// Made with the label, so its first draw allocates nothing; labels come and go by the hundred
// (damage numbers, levels), so the room is recycled.
Text::Text() : cache_(new (TakeBlock(sizeof(Cache))) Cache()) {}

void Text::CacheDeleter::operator()(Cache* cache) const {
    cache->~Cache();
    GiveBlock(cache, sizeof(Cache));
}
Text::~Text() = default;

namespace {
// An exact comparison: the engine's own operator on rects allows a tolerance.
bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

void Text::Changed() {
    ForgetDrawn();
    cache_->Forget();
    SetLayoutDirty();
}

void Text::SetText(std::string_view t) {
    if (t == text_) return;
    const std::less<const char*> before;
    if (!before(t.data(), text_.data()) && before(t.data(), text_.data() + text_.size())) {
        // A piece of the text shown now: its buffer goes round below, so take a copy first.
        const std::string piece(t);
        SetText(piece);
        return;
    }
    ForgetDrawn();
    Cache& cache = *cache_;
    for (Cache::Recent& r : cache.recent) {
        if (!r.kept || r.text != t) continue;
        // Swapped, so the text shown until now is the one kept in its place.
        std::swap(cache.now, r.content);
        std::swap(text_, r.text);
        SetLayoutDirty();
        return;
    }
    Cache::Recent& slot = cache.recent[cache.nextRecent];
    cache.nextRecent = (cache.nextRecent + 1) % RECENT_TEXTS;
    std::swap(cache.now, slot.content);
    std::swap(slot.text, text_);   // the buffers go round, so a short text allocates nothing
    slot.kept = true;
    cache.now.Clear();
    text_ = t;
    SetLayoutDirty();
}

void Text::ReserveText(size_t length) {
    text_.reserve(length);
    for (Cache::Recent& r : cache_->recent) r.text.reserve(length);
}

void Text::SetFont(std::shared_ptr<const Font> f) {
    font_ = std::move(f);
    Changed();
}

void Text::SetFontSize(int size) {
    size = std::max(0, size);
    if (size == fontSize_) return;
    fontSize_ = size;
    Changed();
}

void Text::SetFontStyle(FontStyle s) {
    if (s == fontStyle_) return;
    fontStyle_ = s;
    Changed();
}

void Text::SetAlignment(TextAnchor a) {
    alignment_ = a;
    ForgetDrawn();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
    if (m == horizontalOverflow_) return;
    horizontalOverflow_ = m;
    Changed();
}

void Text::SetVerticalOverflow(VerticalWrapMode m) {
    verticalOverflow_ = m;
    ForgetDrawn();
}

void Text::SetLineSpacing(float s) {
    if (s == lineSpacing_) return;
    lineSpacing_ = s;
    Changed();
}

void Text::SetSupportRichText(bool r) {
    if (r == supportRichText_) return;
    supportRichText_ = r;
    Changed();
}

void Text::SetResizeTextForBestFit(bool b) {
    bestFit_ = b;
    Changed();
}

void Text::SetResizeTextMinSize(int s) {
    bestFitMin_ = s;
    Changed();
}

void Text::SetResizeTextMaxSize(int s) {
    bestFitMax_ = s;
    Changed();
}

TextStyle Text::Style(int size) const {
    TextStyle s;
    s.font = font_;
    s.fontSize = size;
    s.fontStyle = fontStyle_;
    s.lineSpacing = lineSpacing_;
    s.richText = supportRichText_;
    return s;
}

const TextLayoutResult& Text::LayoutFor(float width, int size) const {
    Cache::Content& now = cache_->now;
    auto& list = now.layouts;
    const auto end = list.begin() + static_cast<long>(now.count);
    for (size_t i = 0; i < now.count; ++i) {
        if (list[i].size == size && list[i].width == width) {
            if (i + 1 != now.count) std::rotate(list.begin() + static_cast<long>(i), list.begin() + static_cast<long>(i) + 1, end);
            return *now.Latest().layout;
        }
    }
    Cache::Entry e;
    e.width = width;
    e.size = size;
    e.serial = cache_->nextSerial++;
    if (World* w = World::Current()) {
        const TextStyle style = Style(size);
        SharedTextLayouts& shared = w->Service<SharedTextLayouts>();
        e.layout = shared.Find(text_, style, width);
        if (!e.layout) e.layout = shared.Add(w->Service<TextService>(), text_, style, width);
    } else {
        e.layout = std::make_shared<const TextLayoutResult>();
    }
    if (now.count == CACHED_LAYOUTS) {
        std::rotate(list.begin(), list.begin() + 1, list.end());
        --now.count;
    }
    list[now.count++] = std::move(e);
    return *now.Latest().layout;
}

float Text::preferredWidth() const { return LayoutFor(-1.0f, fontSize_).width; }

float Text::PreferredHeightForWidth(float width) const {
    return LayoutFor(horizontalOverflow_ == HorizontalWrapMode::Wrap ? width : -1.0f, fontSize_).height();
}

float Text::preferredHeight() const {
    const RectTransform* rt = rectTransform();
    return PreferredHeightForWidth(rt ? rt->rect().width : -1.0f);
}

int Text::EffectiveFontSize() const {
    if (!bestFit_) return fontSize_;
    const RectTransform* rt = rectTransform();
    if (rt == nullptr) return fontSize_;
    const Rect r = rt->rect();
    const bool wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
    auto fits = [&](int size) {
        const TextLayoutResult& l = LayoutFor(wrap ? r.width : -1.0f, size);
        return l.height() <= r.height + FIT_TOLERANCE && (wrap || l.width <= r.width + FIT_TOLERANCE);
    };
    int lo = std::max(1, std::min(bestFitMin_, bestFitMax_));
    int hi = std::max(lo, bestFitMax_);
    if (!fits(lo)) return lo;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (fits(mid)) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

int Text::lineCount() const {
    const RectTransform* rt = rectTransform();
    const float width = horizontalOverflow_ == HorizontalWrapMode::Wrap && rt ? rt->rect().width : -1.0f;
    return static_cast<int>(LayoutFor(width, EffectiveFontSize()).lines.size());
}

std::string Text::DisplayedText() const { return supportRichText_ ? StripRichText(text_) : text_; }

// What the label draws for a rect, before any pose or projection: the font size, the layout (only
// the whole lines that fit, when truncated) and whether it has coloured runs. False when nothing
// is drawn.
bool Text::Shape(const Rect& r) const {
    shaped_.kept = false;
    const int size = EffectiveFontSize();
    if (size <= 0) return false;
    const float wrapWidth = horizontalOverflow_ == HorizontalWrapMode::Wrap ? r.width : -1.0f;
    const TextLayoutResult* layout = &LayoutFor(wrapWidth, size);
    if (layout->lines.empty()) return false;
    shaped_.held = cache_->now.Latest().layout;
    uint64_t layoutSerial = cache_->now.Latest().serial;
    if (verticalOverflow_ == VerticalWrapMode::Truncate && layout->height() > r.height + FIT_TOLERANCE) {
        // Only whole lines that fit are drawn.
        TextLayoutResult& cut = cache_->truncated;
        if (cache_->truncatedFrom != layoutSerial || cache_->truncatedHeight != r.height) {
            cut = *layout;
            while (!cut.lines.empty() && cut.height() > r.height + FIT_TOLERANCE) cut.lines.pop_back();
            cut.width = 0.0f;
            for (const TextLine& l : cut.lines) cut.width = std::max(cut.width, l.width);
            cache_->truncatedFrom = layoutSerial;
            cache_->truncatedHeight = r.height;
            cache_->truncatedSerial = cache_->nextSerial++;
        }
        if (cut.lines.empty()) return false;
        layout = &cut;
        layoutSerial = cache_->truncatedSerial;
    }
    bool colored = false;
    for (const TextLine& l : layout->lines) {
        for (const TextRun& run : l.runs) colored = colored || run.colored;
    }
    shaped_.kept = true;
    shaped_.rect = r;
    shaped_.size = size;
    shaped_.layout = layout;
    shaped_.layoutSerial = layoutSerial;
    shaped_.colored = colored;
    return true;
}

void Text::DrawGraphic(RenderContext& context, const Color& tint, const Affine2D& world) const {
    const RectTransform* rt = rectTransform();
    World* w = World::Current();
    if (rt == nullptr || w == nullptr || text_.empty() || tint.a <= 0.0f) return;
    const Rect r = rt->rect();
    // The text and the label's settings as they were: only the rect, the pose, the projection and
    // the colour (baked into coloured pictures only) can have changed since.
    // The pixel scale was worked out from the same three in that draw.
    const bool scaleHeld = scale_.Refresh(context, world, r, ScreenGeometry::UNIT);
    if (drawn_.kept && scaleHeld && (!drawn_.colored || SameColor(drawn_.color, color()))) {
        DrawPicture(context, *drawn_.picture, drawn_.corners, drawn_.colored, tint);
        return;
    }
    drawn_.kept = false;
    // A label that moves or fades keeps its layout: only the pixel scale and the corners change.
    if (!(shaped_.kept && SameRect(shaped_.rect, r)) && !Shape(r)) return;
    const int size = shaped_.size;
    const TextLayoutResult* layout = shaped_.layout;
    const uint64_t layoutSerial = shaped_.layoutSerial;
    const bool colored = shaped_.colored;
    const float pixelScale = scale_.unitPixels;
    if (pixelScale <= 0.0f) return;
    PictureKey key;
    key.pixelSize = std::lround(static_cast<float>(size) * pixelScale);
    key.alignment = static_cast<int>(alignment_);
    key.colored = colored;
    key.base = colored ? Color32::FromColor(color()) : Color32();   // only a coloured picture bakes it in
    // The picture of the last draw, when it was drawn from the same layout and key.
    const bool lastPicture = drawn_.picture && drawn_.pictureLayout == layoutSerial && drawn_.pictureKey == key;
    Cache::Content& cache = cache_->now;
    if (!lastPicture && (!cache.picture || cache.pictureLayout != layoutSerial || !(cache.pictureKey == key))) {
        // The same layout drawn with the same inputs gives the same picture, whichever label drew it.
        SharedTextLayouts& shared = w->Service<SharedTextLayouts>();
        cache.picture = shared.FindPicture(layout, key);
        if (!cache.picture) {
            cache.picture = w->Service<TextService>().Render(*layout, Style(size), AlignOf(alignment_), pixelScale, color(),
                                                             colored);
            shared.AddPicture(layout, key, cache.picture);
        }
        cache.pictureLayout = layoutSerial;
        cache.pictureKey = key;
    }
    const std::shared_ptr<Texture2D>& tex = lastPicture ? drawn_.picture : cache.picture;
    if (!tex) return;
    const float blockW = static_cast<float>(tex->width()) / pixelScale;
    const float blockH = static_cast<float>(tex->height()) / pixelScale;
    const float x = r.x + (r.width - blockW) * AnchorFractionX(alignment_);
    const float top = r.yMax() - (r.height - blockH) * AnchorFractionFromTop(alignment_);
    const Rect block(x, top - blockH, blockW, blockH);
    quad_.Update(context, world, block, ScreenGeometry::CORNERS);
    Vector2 corners[4] = {quad_.corners[0], quad_.corners[1], quad_.corners[2], quad_.corners[3]};
    if (context.projection().identity && world.b == 0.0f && world.c == 0.0f) {
        // Upright screen text lands on whole pixels at its own size, so it stays sharp.
        const float x0 = std::round(std::min(corners[0].x, corners[3].x));
        const float y0 = std::round(std::min(corners[0].y, corners[1].y));
        const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
        corners[0] = {x0, y0};
        corners[1] = {x0, y0 + th};
        corners[2] = {x0 + tw, y0 + th};
        corners[3] = {x0 + tw, y0};
    }
    drawn_.kept = true;
    drawn_.color = color();
    drawn_.colored = colored;
    if (!lastPicture) {
        drawn_.picture = tex;
        drawn_.pictureLayout = layoutSerial;
        drawn_.pictureKey = key;
    }
    std::copy(corners, corners + 4, drawn_.corners);
    DrawPicture(context, *tex, corners, colored, tint);
}

void Text::DrawPicture(RenderContext& context, const Texture2D& picture, const Vector2 corners[4], bool colored,
                       const Color& tint) const {
    const Color drawTint = colored ? Color(1.0f, 1.0f, 1.0f, tint.a) : tint;
    context.DrawTexturedQuad(picture, Rect(0, 0, static_cast<float>(picture.width()), static_cast<float>(picture.height())),
                             corners, drawTint, material().get());
}

}  // namespace engine
