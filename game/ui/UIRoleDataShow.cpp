/*
 * Fills one info card of the matching page; an empty or missing value leaves what the card already
 * shows, so a reused card keeps its earlier content.
 */
#include "game/ui/UIRoleDataShow.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void UIRoleDataShow::SetMatchData(const std::shared_ptr<engine::Sprite>& headIconSP, const std::string& duanwei,
                                  const std::string& shenglv) {
    if (headIconSP && headIcon) headIcon->SetSprite(headIconSP);
    if (!shenglv.empty() && shenglvText) shenglvText->SetText(shenglv);
    if (!duanwei.empty() && duanweiText) duanweiText->SetText(duanwei);
}

}  // namespace game
