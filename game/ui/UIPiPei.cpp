/*
 * Fills and animates a versus page: a card for the player, a card for an opponent, and a row of
 * prop icons for each kind and side. Open finds the cards first, since both the filling and the
 * motion work on what FindCards stored, then fills cards and rows and slides the cards in. The
 * opponent's level, avatar and win rate are drawn at random on each Open, while its props come
 * from the selected AI preset. The exit motion starts from the resting positions the enter motion
 * recorded, so it belongs after Open.
 */
#include "game/ui/UIPiPei.h"

#include "game/ai/AIAttrSO.h"
#include "game/ai/AIMatchSelection.h"
#include "game/heroes/PlayerGameInDataSO.h"
#include "game/match/GameManager.h"
#include "game/online/GameData.h"
#include "game/online/GameStatsManager.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/props/ActiveItemBase.h"
#include "game/props/ItemLibrarySO.h"
#include "game/props/PassiveItemBase.h"
#include "game/ui/CurLevelInfo.h"
#include "game/ui/LevelInfoConfig.h"
#include "game/ui/ProfileInfoConfig.h"
#include "game/ui/UIRoleDataShow.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace game {

using engine::GameObject;
using engine::Log;
using engine::RectTransform;

namespace {

constexpr const char* DEFAULT_AVATAR_ID = "avatar_001";
constexpr const char* NO_LEVEL_TEXT = "军士.一";
constexpr const char* NO_WIN_RATE_TEXT = "0.00%";
constexpr int OPPONENT_LEVEL_SPREAD = 3;
constexpr int OPPONENT_WIN_RATE_MIN = 45;
constexpr int OPPONENT_WIN_RATE_MAX = 70;
constexpr float CARD_OFFSCREEN_MARGIN = 80.0f;
constexpr float ROW_SPACING = 6.0f;
constexpr float ICONLESS_ALPHA = 0.25f;

// Null when there is no NetManager or it has no profile; callers must then use their defaults.
const PlayerNetworkInfo* Profile() {
    const NetManager* net = NetManager::Instance();
    return net != nullptr ? net->NetWorkInfo() : nullptr;
}

// An avatar picture with its catalogue id.
struct AvatarChoice {
    std::string id;
    std::shared_ptr<engine::Sprite> sprite;
};

// Null for a missing card or one whose transform is not a RectTransform. Such a card can still be
// filled but is left out of the motion.
RectTransform* CardRect(UIRoleDataShow* card) {
    return card != nullptr ? dynamic_cast<RectTransform*>(card->transform()) : nullptr;
}

float CardWidth(const RectTransform* card) { return card != nullptr ? std::max(0.0f, card->rect().width) : 0.0f; }

}  // namespace

void UIPiPei::Open() {
    PageBase::Open();
    FindCards();
    FillCards();
    FillItemRows();
    PlayEnterAnimation();
}

// Ends the motion before the cards it moves go away with the page.
void UIPiPei::OnDestroy() { StopCardMotion(); }

// ---- the cards ----

void UIPiPei::FindCards() {
    // Cards are told apart by object name, inactive ones included. If a name occurs twice the last
    // one found wins, and if it is absent the earlier reference stays.
    for (UIRoleDataShow* card : gameObject()->GetComponentsInChildren<UIRoleDataShow>(true)) {
        const std::string& name = card->gameObject()->name();
        if (name == PlayerCardName) playerInfo = card;
        if (name == OpponentCardName) opponentInfo = card;
    }
    playerInfoCard = CardRect(playerInfo.get());
    opponentInfoCard = CardRect(opponentInfo.get());
}

// Flattens the groups into one ladder in config order, so a difference in index is a distance in
// levels. The pointers lead into the config's own lists and are good only while it stays loaded.
std::vector<const LevelData*> UIPiPei::OrderedLevels() {
    std::vector<const LevelData*> levels;
    const std::shared_ptr<const LevelInfoConfig> ladder = LevelInfoConfig::Instance();
    if (!ladder) return levels;
    for (const LevelDataGroup& group : ladder->levelInfos) {
        for (const LevelData& level : group.levels) levels.push_back(&level);
    }
    return levels;
}

// Matches by address or by equal fields, so a level held in a separate copy is still found.
// Returns -1 for null or an unknown level, which OpponentLevelRange treats as the bottom of the
// ladder.
int UIPiPei::IndexOfLevel(const std::vector<const LevelData*>& levels, const LevelData* level) {
    if (level == nullptr) return -1;
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelData* each = levels[i];
        if (each == level || (each->levelindex == level->levelindex && each->rankLevel == level->rankLevel &&
                              each->rankName == level->rankName)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Both ends are inclusive and cut to the ladder. With 20 levels, index 10 gives 7 to 13, index 1
// gives 0 to 4, index 19 gives 16 to 19, and -1 gives 0 to 3. levelCount must be at least 1, or
// the upper end falls below 0.
std::pair<int, int> UIPiPei::OpponentLevelRange(int playerIndex, int levelCount) {
    const int m = std::max(0, playerIndex);
    return {std::max(0, m - OPPONENT_LEVEL_SPREAD), std::min(levelCount - 1, m + OPPONENT_LEVEL_SPREAD)};
}

void UIPiPei::FillCards() {
    const std::shared_ptr<const ProfileInfoConfig> catalogue = ProfileInfoConfig::Instance();
    // Without avatars nothing is set at all, so the cards keep whatever they showed before, ranks
    // and win rates included.
    if (!catalogue || catalogue->profileInfos.empty()) {
        Log::Warning("匹配页面没有可用的头像配置。", this);
        return;
    }
    const PlayerNetworkInfo* profile = Profile();
    const std::vector<const LevelData*> levels = OrderedLevels();

    // The player's level: the local rank, else the profile's, else the lowest.
    const LevelData* playerLevel = nullptr;
    CurLevelInfo profileRank;
    if (GameData* data = GameData::Instance()) playerLevel = data->curLevelInfo().data;
    if (playerLevel == nullptr && profile != nullptr && !profile->rankName.empty()) {
        profileRank = CurLevelInfo(profile->rankName, profile->rankStars);
        playerLevel = profileRank.data;
    }
    if (playerLevel == nullptr && !levels.empty()) playerLevel = levels.front();

    const LevelData* opponentLevel = nullptr;
    if (!levels.empty()) {
        const auto [low, high] = OpponentLevelRange(IndexOfLevel(levels, playerLevel), static_cast<int>(levels.size()));
        // Range leaves out its upper bound, so 1 is added to make the highest level possible. The
        // index is valid because the ladder is not empty and the range was cut to it.
        opponentLevel = levels[static_cast<size_t>(engine::Random::Range(low, high + 1))];
    }

    // An empty avatar id stands for the default avatar.
    const std::string playerAvatarId =
        profile != nullptr && !profile->currentAvatarId.empty() ? profile->currentAvatarId : DEFAULT_AVATAR_ID;
    std::vector<AvatarChoice> withSprite;
    std::shared_ptr<engine::Sprite> playerSprite;
    for (const ProfileInfo& row : catalogue->profileInfos) {
        std::shared_ptr<engine::Sprite> sprite = row.se.empty() ? nullptr : row.LoadSprite();
        // The pointer is copied here before the next line moves it away, so these two lines cannot
        // be swapped. If the player's own row has no picture, playerSprite stays null and the
        // first available picture is used below.
        if (!playerSprite && row.profileId == playerAvatarId) playerSprite = sprite;
        if (sprite) withSprite.push_back({row.profileId, std::move(sprite)});
    }
    if (!playerSprite && !withSprite.empty()) playerSprite = withSprite.front().sprite;

    // These pointers lead into withSprite, which must not grow from here on.
    std::vector<const AvatarChoice*> opponentChoices;
    for (const AvatarChoice& choice : withSprite) {
        // The player's avatar is left out so that the two cards differ when possible. If it is the
        // only picture there is, the opponent gets it as well.
        if (choice.id != playerAvatarId) opponentChoices.push_back(&choice);
    }
    std::shared_ptr<engine::Sprite> opponentSprite;
    if (!opponentChoices.empty()) {
        const int pick = engine::Random::Range(0, static_cast<int>(opponentChoices.size()));
        opponentSprite = opponentChoices[static_cast<size_t>(pick)]->sprite;
    } else if (!withSprite.empty()) {
        opponentSprite = withSprite.front().sprite;
    }

    std::string playerWinRate =
        profile != nullptr ? GameStatsManager::CalculateWinRateText(profile->totalWins, profile->totalLosses) : "";
    // Covers both a missing profile and an empty text from the calculation.
    if (playerWinRate.empty()) playerWinRate = NO_WIN_RATE_TEXT;
    // The added 1 makes 70 possible: the result is a whole number from 45 to 70.
    const int opponentWinRate = engine::Random::Range(OPPONENT_WIN_RATE_MIN, OPPONENT_WIN_RATE_MAX + 1);

    // A null level, as with an empty ladder, falls back to a fixed rank text.
    const auto rankText = [](const LevelData* level) {
        return level != nullptr ? level->GetDisplayName() : std::string(NO_LEVEL_TEXT);
    };
    if (playerInfo) playerInfo->SetMatchData(playerSprite, rankText(playerLevel), playerWinRate);
    if (opponentInfo) {
        opponentInfo->SetMatchData(opponentSprite, rankText(opponentLevel), std::to_string(opponentWinRate) + "%");
    }
}

// ---- the prop rows ----

std::shared_ptr<const ItemLibrarySO> UIPiPei::ResolveItemLibrary() const {
    // The page's own library comes first, then the match's, then the shared asset. The existence
    // check keeps a missing asset from being loaded, and the result is then null.
    if (itemLibrary) return itemLibrary;
    if (const GameManager* manager = GameManager::Instance(); manager != nullptr && manager->itemLibrary) {
        return manager->itemLibrary;
    }
    if (!engine::Assets::Exists(ItemLibrarySO::PropLibraryPath)) return nullptr;
    return engine::Assets::Load<ItemLibrarySO>(ItemLibrarySO::PropLibraryPath);
}

void UIPiPei::FillItemRows() {
    // Held for the whole method because the lists below keep raw pointers to its items.
    const std::shared_ptr<const ItemLibrarySO> library = ResolveItemLibrary();
    std::vector<const ItemBase*> active;
    std::vector<const ItemBase*> passive;
    if (const PlayerGameInDataSO* loadout = PlayerGameInDataSO::Instance()) {
        if (library) {
            const auto lookUp = [&library](const std::vector<std::string>& ids, std::vector<const ItemBase*>& out) {
                for (const std::string& id : ids) {
                    // Empty ids and ids the library does not know are skipped, so the row closes
                    // up without gaps.
                    if (id.empty()) continue;
                    if (const ItemBase* item = library->GetItemById(id)) out.push_back(item);
                }
            };
            lookUp(loadout->GetAllActiveItemIds(), active);
            lookUp(loadout->GetAllPassiveItemIds(), passive);
        } else {
            // The player's lists stay empty here, but the rows are still passed on below, which
            // clears and hides them.
            Log::Warning("[匹配] 未配置道具对应表，无法显示我方携带道具。", this);
        }
    }
    FillItemRow(playerActiveItemParent.get(), active);
    FillItemRow(playerPassiveItemParent.get(), passive);

    // The opponent's props are those of the preset chosen for this match.
    std::vector<const ItemBase*> enemyActive;
    std::vector<const ItemBase*> enemyPassive;
    if (const std::shared_ptr<const AIAttrSO> preset = AIMatchSelection::SelectedPreset()) {
        for (const ActiveItemBase* prop : AIPropTemplates::ActiveItems(preset->activeItemTemplates, library.get())) {
            enemyActive.push_back(prop);
        }
        for (const PassiveItemBase* prop : AIPropTemplates::PassiveItems(preset->passiveItemTemplates, library.get())) {
            enemyPassive.push_back(prop);
        }
    }
    FillItemRow(enemyActiveItemParent.get(), enemyActive);
    FillItemRow(enemyPassiveItemParent.get(), enemyPassive);
}

// Replaces the row's icons and hides the row when none are left. It must run for empty lists too,
// or the icons of an earlier match would stay.
void UIPiPei::FillItemRow(RectTransform* row, const std::vector<const ItemBase*>& items) {
    if (row == nullptr) return;
    for (int i = row->childCount() - 1; i >= 0; --i) {
        GameObject* child = row->GetChild(i)->gameObject();
        // Hidden at once so that the old icon takes no room in the layout beside the new ones,
        // even if it is destroyed later.
        child->SetActive(false);
        Destroy(child);
    }
    int icons = 0;
    for (const ItemBase* item : items) {
        if (item == nullptr) continue;
        AddItemIcon(*row, *item);
        ++icons;
    }
    row->gameObject()->SetActive(icons > 0);
    if (icons == 0) return;
    GameObject* rowObject = row->gameObject();
    // A layout set up in the scene, or added by an earlier fill, is kept as it is, so repeated
    // fills do not stack layouts.
    if (rowObject->GetComponent<engine::HorizontalLayoutGroup>() != nullptr ||
        rowObject->GetComponent<engine::VerticalLayoutGroup>() != nullptr) {
        return;
    }
    auto* layout = rowObject->AddComponent<engine::HorizontalLayoutGroup>();
    layout->SetSpacing(ROW_SPACING);
    layout->SetChildAlignment(engine::TextAnchor::MiddleCenter);
    // With child control and expansion off, the icons keep the size AddItemIcon gave them and sit
    // together in the middle of the row.
    layout->SetChildControlWidth(false);
    layout->SetChildControlHeight(false);
    layout->SetChildForceExpandWidth(false);
    layout->SetChildForceExpandHeight(false);
}

void UIPiPei::AddItemIcon(RectTransform& row, const ItemBase& item) {
    GameObject* icon = GameObject::CreateWith<RectTransform>("ItemIcon", row.gameObject());
    static_cast<RectTransform*>(icon->transform())->SetSizeDelta(itemIconSize);
    auto* image = icon->AddComponent<engine::Image>();
    image->SetPreserveAspect(true);
    // The icons are for show only and must not catch pointer presses.
    image->SetRaycastTarget(false);
    std::shared_ptr<engine::Sprite> sprite = item.icon.empty() ? nullptr : engine::Sprites::Load(item.icon);
    if (sprite) {
        image->SetSprite(std::move(sprite));
        image->SetColor(engine::Color::white());
    } else {
        // Without a picture the item still takes its place in the row, as a faint white box at a
        // quarter of full opacity.
        image->SetColor(engine::Color(1.0f, 1.0f, 1.0f, ICONLESS_ALPHA));
    }
}

// ---- the card motion ----

float UIPiPei::CardOffscreenDistance() const {
    float width = static_cast<float>(engine::Screen::width());
    const GameObject* parent = gameObject()->parent();
    // Card positions are in canvas units, so the canvas width is preferred to the screen's pixel
    // width. The search begins at the page's parent, so a canvas on the page itself is not used.
    if (const engine::Canvas* canvas = parent != nullptr ? parent->GetComponentInParent<engine::Canvas>(true) : nullptr) {
        if (const auto* rect = dynamic_cast<const RectTransform*>(canvas->transform())) width = rect->rect().width;
    }
    const float cards = std::max(CardWidth(playerInfoCard.get()), CardWidth(opponentInfoCard.get()));
    return std::max(1.0f, width + cards + CARD_OFFSCREEN_MARGIN);
}

void UIPiPei::StopCardMotion() {
    if (cardMotionSequence.IsActive()) cardMotionSequence.Kill();
    // The empty handle makes a second stop harmless.
    cardMotionSequence = engine::Sequence();
}

void UIPiPei::PlayEnterAnimation() {
    StopCardMotion();
    // The resting places must be read before slideIn moves the cards away. The exit motion uses
    // them again.
    playerInfoTargetPosition = playerInfoCard ? playerInfoCard->localPosition() : engine::Vector3::zero();
    opponentInfoTargetPosition = opponentInfoCard ? opponentInfoCard->localPosition() : engine::Vector3::zero();
    const float d = CardOffscreenDistance();
    cardMotionSequence = engine::Sequence::Create();
    cardMotionSequence.SetUpdate(true).SetLink(gameObject());
    bool joined = false;
    const auto slideIn = [&](RectTransform* card, const engine::Vector3& target, float side) {
        if (card == nullptr) return;
        // The card jumps to its starting point at once, the player's on the left and the
        // opponent's on the right, and then travels back to the target.
        card->SetLocalPosition(target + engine::Vector3(side * d, 0.0f, 0.0f));
        engine::Tween move = engine::Tween::LocalMove(card, target, cardEnterDuration).SetEase(cardEnterEase);
        // The first card's move is appended and the second joined to it, so both slide together.
        // The flag also covers a missing player card: the opponent's move is then the one
        // appended.
        if (joined) {
            cardMotionSequence.Join(move);
        } else {
            cardMotionSequence.Append(move);
        }
        joined = true;
    };
    slideIn(playerInfoCard.get(), playerInfoTargetPosition, -1.0f);
    slideIn(opponentInfoCard.get(), opponentInfoTargetPosition, 1.0f);
}

float UIPiPei::PlayEnterGameExitAnimation() {
    StopCardMotion();
    const float d = CardOffscreenDistance();
    cardMotionSequence = engine::Sequence::Create();
    cardMotionSequence.SetUpdate(true).SetLink(gameObject());
    bool joined = false;
    // Mirrors slideIn, but without a jump: each card leaves from where it is now, even if the
    // enter motion was cut short.
    const auto slideOut = [&](RectTransform* card, const engine::Vector3& target, float side) {
        if (card == nullptr) return;
        engine::Tween move =
            engine::Tween::LocalMove(card, target + engine::Vector3(side * d, 0.0f, 0.0f), cardExitDuration)
                .SetEase(cardExitEase);
        if (joined) {
            cardMotionSequence.Join(move);
        } else {
            cardMotionSequence.Append(move);
        }
        joined = true;
    };
    slideOut(playerInfoCard.get(), playerInfoTargetPosition, -1.0f);
    slideOut(opponentInfoCard.get(), opponentInfoTargetPosition, 1.0f);
    // Tells the caller how long the cards take to leave. Both moves run side by side, so one
    // duration covers them, and with no card to move it is 0.
    return joined ? cardExitDuration : 0.0f;
}

}  // namespace game
