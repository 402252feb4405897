#pragma once
// The leaderboard page: the rows the service client loaded with the profile, in the service's
// order, and the player's own place below them ("未上榜" when not listed). It sends no request of
// its own and rebuilds its rows from the profile on every opening. Opening it also lets the login
// flow show a pending daily reward. Opened from the start page through the page manager.

#include "game/ui/PageBase.h"

#include "engine/core/Object.h"

#include <memory>
#include <string>

namespace engine {
class Button;
class GameObject;
class Sprite;
class Transform;
}  // namespace engine

namespace game {

class UIMyRankItem;

class UIRank : public PageBase {
public:
    static constexpr const char* UnrankedText = "未上榜";

    // Shows the page, fills it, then offers the pending daily reward.
    void Open() override;
    // The avatar of an id (an empty id is the default avatar); the first configured avatar when no
    // entry has the id; nullptr without a catalogue.
    static std::shared_ptr<engine::Sprite> AvatarFor(const std::string& avatarId);

    engine::Ref<engine::Transform> rankContentPa;   // parent of the rows
    std::string rankItemTemplate;                   // template path of one row, carrying a UIRankItem
    engine::Ref<engine::GameObject> myrankinfo;     // the own row, simple form
    engine::Ref<UIMyRankItem> myRankItem;           // the own row, full form (preferred)
    engine::Ref<engine::GameObject> myRankDisplay;
    engine::Ref<engine::GameObject> myUnrankedDisplay;
    engine::Ref<engine::GameObject> myNameObject;
    engine::Ref<engine::GameObject> myRankNameObject;
    engine::Ref<engine::GameObject> myStarsObject;
    engine::Ref<engine::Button> closebn;

protected:
    void Awake() override;

private:
    void Fill();
    void FillOwnRow();
};

}  // namespace game
