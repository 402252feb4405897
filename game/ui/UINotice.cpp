#include "game/ui/UINotice.h"

#include "game/online/NetManager.h"

#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
struct NoticeCloseEvent : engine::WorldService {
    engine::CallbackList<> callbacks;
};
}  // namespace

engine::CallbackList<>& UINotice::OnCloseEvent() {
    static engine::CallbackList<> none;   // only without a world
    engine::World* world = engine::World::Current();
    return world != nullptr ? world->Service<NoticeCloseEvent>().callbacks : none;
}

void UINotice::Open() {
    const NetManager* net = NetManager::Instance();
    if (content && net != nullptr && net->HasLoginNotice()) content->SetText(net->LoginNoticeContent);
    PageBase::Open();
}

void UINotice::Close() {
    PageBase::Close();
    engine::CallbackList<>& callbacks = OnCloseEvent();
    callbacks.Invoke();
    callbacks.Clear();
}

}  // namespace game
