/*
 * Writes one leaderboard entry into the labels, badge, avatar and frame of a row. Each target
 * object is optional and is skipped when unset, so a template may leave parts out.
 */
#include "game/ui/UIRankItem.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void UIRankItem::SetObjectText(engine::GameObject* object, const std::string& text) {
    if (object == nullptr) return;
    engine::Text* label = object->GetComponentInChildren<engine::Text>(true);
    if (label == nullptr) return;
    label->SetSupportRichText(false);   // names come from players and the service
    label->SetText(text);
}

void UIRankItem::SetData(int rank, const std::string& nickname, const std::string& rankName, int rankStars,
                         const std::shared_ptr<engine::Sprite>& avatar) {
    engine::GameObject* const badges[] = {firstRankDisplay.get(), secondRankDisplay.get(), thirdRankDisplay.get()};
    engine::GameObject* shownBadge = nullptr;
    // Place 2 shows the second badge and hides the other two and the plain number. Place 4, or
    // place 2 with no second badge set, leaves shownBadge null, so the number goes to
    // normalRankDisplay.
    for (int place = 1; place <= 3; ++place) {
        engine::GameObject* badge = badges[place - 1];
        if (badge == nullptr) continue;
        badge->SetActive(place == rank);
        if (place == rank) shownBadge = badge;
    }
    if (normalRankDisplay) normalRankDisplay->SetActive(shownBadge == nullptr);
    SetObjectText(shownBadge != nullptr ? shownBadge : normalRankDisplay.get(), std::to_string(rank));

    SetObjectText(nameObject.get(), nickname);
    SetObjectText(rankNameObject.get(), rankName);
    SetObjectText(rankStarsObject.get(), std::to_string(rankStars));
    if (avatarImage) avatarImage->SetOverrideSprite(avatar);

    const std::shared_ptr<engine::Sprite>* const frames[] = {&firstPlaceFrame, &secondPlaceFrame, &thirdPlaceFrame};
    // The range test guards the index below: place 3 reads frames[2], while place 4 would read
    // past the array. Places outside 1 to 3 leave the frame image as it is.
    if (rank < 1 || rank > 3 || !rankFrameObject) return;
    const std::shared_ptr<engine::Sprite>& frame = *frames[rank - 1];
    engine::Image* frameImage = rankFrameObject->GetComponent<engine::Image>();
    if (frameImage != nullptr && frame) frameImage->SetSprite(frame);
}

}  // namespace game
