#include "game/ui/UIGameResult.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
constexpr const char* VICTORY_TITLE = "胜利";
constexpr const char* DEFEAT_TITLE = "失败";
}  // namespace

void UIGameResult::Open() {
    if (titleText) titleText->SetText(victory ? VICTORY_TITLE : DEFEAT_TITLE);
    PageBase::Open();
}

void UIGameResult::Open(int para) { Open(); }

}  // namespace game
