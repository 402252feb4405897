/*
 * Supplies the default font and picks the file for a style. Font::Default hands out the object
 * cached by the current world's TextService, so callers in one world share it; without a world it
 * makes a new Font from the constants and reads no settings.
 */
#include "engine/render/Font.h"

#include "engine/core/Settings.h"
#include "engine/render/TextLayout.h"

namespace engine {

namespace {
constexpr const char* NOTO_REGULAR = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* NOTO_BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
constexpr int NOTO_SIMPLIFIED_CHINESE_FACE = 2;   // face 0 draws some characters in Japanese forms
}  // namespace

Font::Font(std::string name, std::string regularPath, std::string boldPath, int faceIndex)
    : name_(std::move(name)), regularPath_(std::move(regularPath)), boldPath_(std::move(boldPath)), faceIndex_(faceIndex) {}

std::shared_ptr<const Font> Font::Default() {
    if (World* w = World::Current()) return w->Service<TextService>().defaultFont();
    return std::make_shared<Font>("Noto Sans CJK SC", NOTO_REGULAR, NOTO_BOLD, NOTO_SIMPLIFIED_CHINESE_FACE);
}

const std::string& Font::PathFor(FontStyle style) const {
    const bool bold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
    // Italic alone gets the regular file, and a bold style does too when boldPath_ is empty.
    return bold && !boldPath_.empty() ? boldPath_ : regularPath_;
}

std::shared_ptr<const Font> TextService::defaultFont() {
    // The settings are read on the first call alone; later changes to them do not reach the cached
    // font.
    if (!default_) {
        default_ = std::make_shared<Font>("Noto Sans CJK SC", Settings::GetString("font.regular", NOTO_REGULAR),
                                          Settings::GetString("font.bold", NOTO_BOLD),
                                          Settings::GetInt("font.face", NOTO_SIMPLIFIED_CHINESE_FACE));
    }
    return default_;
}

}  // namespace engine
