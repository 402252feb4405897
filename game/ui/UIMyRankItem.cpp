/*
 * Turns one player's standing into row content: both numbers become decimal text, the four texts
 * go through UIRankItem's shared SetObjectText, and the two image references are tested first, so
 * a row without them still gets its other texts.
 */
#include "game/ui/UIMyRankItem.h"

#include "game/ui/UIRankItem.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace game {

void UIMyRankItem::SetData(int rank, const std::string& nickname, const std::string& rankName, int rankStars,
                           const std::shared_ptr<engine::Sprite>& avatar) {
    if (rankDisplayImage) UIRankItem::SetObjectText(rankDisplayImage->gameObject(), std::to_string(rank));
    UIRankItem::SetObjectText(nameObject.get(), nickname);
    UIRankItem::SetObjectText(rankNameObject.get(), rankName);
    UIRankItem::SetObjectText(rankStarsObject.get(), std::to_string(rankStars));
    if (avatarImage) avatarImage->SetOverrideSprite(avatar);
}

}  // namespace game
