#pragma once
// A font face by file: Noto Sans CJK SC (face 2 of the Noto CJK collections) by default, with
// its bold file. Fonts are shared values; the opened sizes live in the world's TextService.

#include <memory>
#include <string>

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Font {
public:
    Font(std::string name, std::string regularPath, std::string boldPath, int faceIndex);

    // Noto Sans CJK SC Regular, with Bold for bold styles ("font.regular", "font.bold" settings
    // may point elsewhere).
    static std::shared_ptr<const Font> Default();

    const std::string& name() const { return name_; }
    const std::string& regularPath() const { return regularPath_; }
    // Empty when the face has no bold file (bold is then synthesised).
    const std::string& boldPath() const { return boldPath_; }
    int faceIndex() const { return faceIndex_; }
    // The file for a style.
    const std::string& PathFor(FontStyle style) const;

private:
    std::string name_;
    std::string regularPath_;
    std::string boldPath_;
    int faceIndex_ = 0;
};

}  // namespace engine
