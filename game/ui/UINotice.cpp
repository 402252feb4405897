#include "game/ui/UINotice.h"

#include "game/online/NetManager.h"
#include "game/ui/UIGameStart.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace game {

namespace {

struct NoticeCloseEvent : engine::WorldService {
    engine::CallbackList<> callbacks;
};

// The canvas of the first start page (inactive ones included) that, with its canvas, belongs to
// the active scene; nullptr when none does.
engine::Transform* StartPageCanvas() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    const engine::Scene* active = &world->ActiveScene();
    for (const UIGameStart* start : engine::FindObjectsOfType<UIGameStart>(true)) {
        if (start->gameObject()->scene() != active) continue;
        const engine::Canvas* canvas = start->gameObject()->GetComponentInParent<engine::Canvas>(true);
        if (canvas != nullptr && canvas->gameObject()->scene() == active) return canvas->transform();
    }
    return nullptr;
}

}  // namespace

engine::CallbackList<>& UINotice::OnCloseEvent() {
    static engine::CallbackList<> none;   // only without a world
    engine::World* world = engine::World::Current();
    return world != nullptr ? world->Service<NoticeCloseEvent>().callbacks : none;
}

void UINotice::Open() {
    const NetManager* net = NetManager::Instance();
    if (content && net != nullptr && net->HasLoginNotice()) {
        content->SetSupportRichText(false);   // the service's text, shown as written
        content->SetText(net->LoginNoticeContent);
    }
    if (engine::Transform* canvas = StartPageCanvas(); canvas != nullptr && transform()->parent() != canvas) {
        transform()->SetParent(canvas, false);
        transform()->SetAsLastSibling();
    }
    PageBase::Open();
}

void UINotice::Close() {
    PageBase::Close();
    engine::CallbackList<>& callbacks = OnCloseEvent();
    callbacks.Invoke();
    callbacks.Clear();
}

}  // namespace game
