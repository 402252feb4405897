#include "game/ui/StartPageTemplates.h"

#include "game/ui/UIGameStart.h"
#include "game/ui/UIWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace game::StartPageTemplates {

namespace {

const engine::Color PAGE_BACKGROUND = engine::Color::FromBytes(0x14, 0x1C, 0x2B);
const engine::Color TITLE_COLOR = engine::Color::FromBytes(0xFF, 0xD8, 0x6A);
const engine::Color START_COLOR = engine::Color::FromBytes(0xC8, 0x4B, 0x3C);
constexpr int TITLE_FONT_SIZE = 110;
constexpr engine::Vector2 TITLE_POSITION{0.0f, 420.0f};
constexpr engine::Vector2 TITLE_SIZE{900.0f, 200.0f};
constexpr engine::Vector2 START_POSITION{0.0f, -420.0f};
constexpr engine::Vector2 START_SIZE{520.0f, 150.0f};

void GameStartPage(engine::GameObject& root) {
    UIWidgets::AddPanel(root, PAGE_BACKGROUND);
    UIWidgets::AddLabel(root, "Title", "KORM", TITLE_FONT_SIZE, TITLE_COLOR, TITLE_POSITION, TITLE_SIZE);
    auto* page = root.AddComponent<UIGameStart>();
    page->startButton = UIWidgets::AddButton(root, StartButton, "开始游戏", START_POSITION, START_SIZE, START_COLOR);
}

}  // namespace

void Register() { engine::Templates::RegisterWithRoot<engine::RectTransform>(GameStart, GameStartPage); }

std::vector<PageTemplate> Pages() { return {PageTemplate::Of<UIGameStart>(GameStart)}; }

}  // namespace game::StartPageTemplates
