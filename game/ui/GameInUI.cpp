/*
 * Keeps the battle HUD in step with the match by listening for events rather than polling. Awake
 * hooks the wave event; Start wires the pause click, subscribes to both prop-loaded events and
 * then fills the rows once by hand. Each refresh pulls the current prop lists from the match
 * manager or the AI controller and hands them to RebuildRow, which binds them to existing child
 * buttons by position. OnDestroy undoes the subscriptions, using two flags to remember which were
 * made.
 */
#include "game/ui/GameInUI.h"

#include "game/ai/GameAIController.h"
#include "game/match/EventCenter.h"
#include "game/match/GameManager.h"
#include "game/props/ActiveItemBase.h"
#include "game/props/PassiveItemBase.h"
#include "game/ui/AI_ActivePropBtnUI.h"
#include "game/ui/AI_PassivePropBtnUI.h"
#include "game/ui/Player_ActivePropBtnUI.h"
#include "game/ui/Player_PassivePropBtnUI.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIPause.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

// One row: the first min(children, props) children show a button bound to their prop, the rest
// are hidden and keep their old binding.
template <class TButton, class TProp>
void RebuildRow(engine::Transform* parent, const std::vector<std::shared_ptr<TProp>>& props, const char* warningHead,
                const char* warningTail, const engine::Object* context) {
    // A row that was not assigned is skipped, so a HUD may leave out some of them.
    if (parent == nullptr) return;
    const int children = parent->childCount();
    // With 4 children and 2 props, children 0 and 1 show and 2 and 3 hide; with 2 children and 3
    // props, the third prop gets no button.
    const int shown = std::min(children, static_cast<int>(props.size()));
    for (int i = 0; i < children; ++i) parent->GetChild(i)->gameObject()->SetActive(i < shown);
    for (int i = 0; i < shown; ++i) {
        engine::GameObject* child = parent->GetChild(i)->gameObject();
        auto* button = child->GetComponent<TButton>();
        if (button == nullptr) {
            // The prop at this position is skipped, not moved on to the next child.
            engine::Log::Warning(std::string(warningHead) + child->name() + warningTail, context);
            child->SetActive(false);
            continue;
        }
        button->Init(props[static_cast<size_t>(i)]);
    }
}

}  // namespace

void GameInUI::Awake() { EventCenter::Instance()->AddEventListener(GameEvent::波次变化, this, &GameInUI::OnWaveChanged); }

void GameInUI::Start() {
    if (pause_bn) {
        // Drops handlers added before Start, so a click reaches OnPauseClicked once.
        pause_bn->onClick.Clear();
        pause_bn->onClick.Add(this, &GameInUI::OnPauseClicked);
    }
    if (GameManager* manager = GameManager::Instance()) {
        manager->PlayerItemsLoaded.Add(this, &GameInUI::RefreshItemUI);
        // OnDestroy removes the handler only when this is set, since the manager may have been
        // absent here.
        subscribedToPlayerItems_ = true;
    }
    if (!aiController) aiController = engine::FindObjectOfType<GameAIController>();
    if (aiController) {
        // Subscribing before the first refresh leaves no gap in which a load could be missed.
        aiController->AIItemsLoaded.Add(this, &GameInUI::RefreshAIItemUI);
        subscribedToAIItems_ = true;
    }
    // Props loaded before the HUD started are shown too.
    RefreshItemUI();
    RefreshAIItemUI();
}

// The hub outlives the scene.
void GameInUI::OnDestroy() {
    if (EventCenter* hub = EventCenter::Instance()) hub->RemoveEventListener(GameEvent::波次变化, this, &GameInUI::OnWaveChanged);
    if (GameManager* manager = GameManager::Instance(); manager != nullptr && subscribedToPlayerItems_) {
        manager->PlayerItemsLoaded.Remove(this, &GameInUI::RefreshItemUI);
    }
    if (aiController && subscribedToAIItems_) aiController->AIItemsLoaded.Remove(this, &GameInUI::RefreshAIItemUI);
}

void GameInUI::OnWaveChanged() {
    const GameManager* manager = GameManager::Instance();
    // The event carries no number, so the wave is read from the manager; wave 3 gives "第3波".
    if (!waveText || manager == nullptr) return;
    // Written into kept room: the wave changes in play.
    engine::FormatInto(waveLabel_, "第{0}波", manager->currentWave);
    waveText->SetText(waveLabel_);
}

void GameInUI::OnPauseClicked() {
    // The scale is set even when there is no page manager to open the pause page.
    engine::Time::SetTimeScale(0.0f);
    if (UIManager* pages = UIManager::Instance()) pages->OpenPage<UIPause>();
}

void GameInUI::RefreshItemUI() {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    RebuildRow<Player_ActivePropBtnUI>(ActiveItemUIParent.get(), manager->ActiveItems(), "主动道具 UI 子物体 ",
                                       " 没有 Player_ActivePropBtnUI 组件。", this);
    RebuildRow<Player_PassivePropBtnUI>(PassiveItemUIParent.get(), manager->PassiveItems(), "被动道具 UI 子物体 ",
                                        " 没有 Player_PassivePropBtnUI 组件。", this);
}

void GameInUI::RefreshAIItemUI() {
    // The rows keep their last state while no controller is known.
    if (!aiController) return;
    RebuildRow<AI_ActivePropBtnUI>(AIActiveItemUIParent.get(), aiController->AIActiveItems(), "AI 主动道具 UI 子物体 ",
                                   " 没有 AI_ActivePropBtnUI 组件。", this);
    RebuildRow<AI_PassivePropBtnUI>(AIPassiveItemUIParent.get(), aiController->AIPassiveItems(), "AI 被动道具 UI 子物体 ",
                                    " 没有 AI_PassivePropBtnUI 组件。", this);
}

}  // namespace game
