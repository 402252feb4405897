/*
 * Rebuilds the leaderboard from the profile held by NetManager each time the page opens: old rows
 * go, a new row is made per listed entry, then the player's own place is filled in. Fill stops
 * without touching the page when the profile or its rank info is missing, so earlier content
 * stays. Rank codes become display names through CurLevelInfo, and avatar ids become sprites
 * through ProfileInfoConfig.
 */
#include "game/ui/UIRank.h"

#include "game/online/MyRankInfo.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/online/PlayerRankInfo.h"
#include "game/ui/CurLevelInfo.h"
#include "game/ui/LevelData.h"
#include "game/ui/ProfileInfoConfig.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIMyRankItem.h"
#include "game/ui/UIRankItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

#include <vector>

namespace game {

namespace {

// The display name of a rank code and star count; empty when the ladder cannot read it.
std::string RankDisplayName(const std::string& rankCode, int stars) {
    const CurLevelInfo rank(rankCode, stars);
    return rank.data != nullptr ? rank.data->GetDisplayName() : std::string();
}

// Null both when no NetManager exists and when it has no profile, so callers need one test for the
// two cases.
const PlayerNetworkInfo* Profile() {
    const NetManager* net = NetManager::Instance();
    return net != nullptr ? net->NetWorkInfo() : nullptr;
}

}  // namespace

void UIRank::Awake() {
    if (!closebn) return;
    closebn->onClick.Add([] {
        if (UIManager* pages = UIManager::Instance()) pages->ClosePage<UIRank>();
    });
}

void UIRank::Open() {
    PageBase::Open();
    Fill();
    if (NetManager* net = NetManager::Instance()) net->TryShowPendingDailyRewardFromRank();
}

std::shared_ptr<engine::Sprite> UIRank::AvatarFor(const std::string& avatarId) {
    const std::shared_ptr<const ProfileInfoConfig> catalogue = ProfileInfoConfig::Instance();
    // An empty catalogue has to return here, because the fallback below takes front(), which needs
    // at least one entry.
    if (!catalogue || catalogue->profileInfos.empty()) return nullptr;
    const ProfileInfo* entry = catalogue->Find(avatarId);
    if (entry == nullptr) entry = &catalogue->profileInfos.front();
    return entry->LoadSprite();
}

void UIRank::Fill() {
    const PlayerNetworkInfo* info = Profile();
    if (info == nullptr || !info->myRankInfo) return;
    const MyRankInfo& mine = *info->myRankInfo;

    if (rankContentPa) {
        // The rows are collected before any is changed, so the index loop does not run over a
        // child list that is being altered.
        std::vector<engine::GameObject*> old;
        for (int i = 0; i < rankContentPa->childCount(); ++i) old.push_back(rankContentPa->GetChild(i)->gameObject());
        for (engine::GameObject* row : old) {
            row->SetActive(false);   // out of the layout at once; destroyed at the frame's end
            Destroy(row);
        }
    }
    for (const PlayerRankInfo& entry : info->playerRankInfos) {
        // Without a parent or a template no row can be made, but the own row after the loop is
        // still filled.
        if (!rankContentPa || rankItemTemplate.empty()) break;
        engine::GameObject* row = engine::Templates::Instantiate(rankItemTemplate, rankContentPa.get());
        if (row == nullptr) continue;
        row->SetActive(true);
        UIRankItem* item = row->GetComponent<UIRankItem>();
        if (item == nullptr) {
            engine::Log::Error("排行榜项缺少 UIRankItem 组件。", this);
            continue;
        }
        // An entry is the player's when its place equals myRank or its username matches; the empty
        // test keeps two blank usernames from matching. With myRank 7, the entry at place 7 shows
        // currentAvatarId from the profile, not the id stored in the entry.
        const bool isMine = entry.rank == mine.myRank || (!entry.username.empty() && entry.username == mine.myUsername);
        const std::string& avatarId = isMine ? info->currentAvatarId : entry.currentAvatarId;
        item->SetData(entry.rank, entry.nickname, RankDisplayName(entry.rankName, entry.rankStars), entry.rankStars,
                      AvatarFor(avatarId));
    }
    FillOwnRow();
}

void UIRank::FillOwnRow() {
    const PlayerNetworkInfo* info = Profile();
    if (info == nullptr || !info->myRankInfo || (!myRankItem && !myrankinfo)) return;
    const MyRankInfo& mine = *info->myRankInfo;
    const bool listed = mine.myRank > 0;
    if (myUnrankedDisplay) myUnrankedDisplay->SetActive(!listed);
    if (myRankDisplay) myRankDisplay->SetActive(listed);
    const NetManager* net = NetManager::Instance();
    const std::string nickname = net != nullptr ? net->TapTapNickname : std::string();
    const std::string rankName = RankDisplayName(mine.myRankName, mine.myRankStars);

    // The full form wins over the separate labels. With myRank 0 only the unranked text is written
    // and the item keeps its earlier data; with myRank 12 the item gets everything through
    // SetData.
    if (myRankItem) {
        if (!listed) {
            UIRankItem::SetObjectText(myUnrankedDisplay.get(), UnrankedText);
            return;
        }
        myRankItem->SetData(mine.myRank, nickname, rankName, mine.myRankStars, AvatarFor(info->currentAvatarId));
        return;
    }
    UIRankItem::SetObjectText(myRankDisplay.get(), listed ? std::to_string(mine.myRank) : std::string());
    UIRankItem::SetObjectText(myUnrankedDisplay.get(), UnrankedText);
    UIRankItem::SetObjectText(myNameObject.get(), nickname);
    // A rank code the ladder cannot read leaves this label as it was instead of blanking it.
    if (!rankName.empty()) UIRankItem::SetObjectText(myRankNameObject.get(), rankName);
    UIRankItem::SetObjectText(myStarsObject.get(), std::to_string(mine.myRankStars));
}

}  // namespace game
