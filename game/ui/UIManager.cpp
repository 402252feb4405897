/*
 * Opens and closes pages by their class, keeps one cached instance of each, and shows short
 * failure toasts. Awake claims the world's single manager slot and copies the page table into
 * PageDirs. The first open of a type builds the page from its template and stores it in
 * UsingPages, and later opens and closes reuse it. A stored page that was destroyed reads as
 * nullptr and is built again on the next open. Toasts bypass this cache: each is its own object,
 * moved and removed by its own routine.
 */
#include "game/ui/UIManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace game {

using engine::Canvas;
using engine::CanvasGroup;
using engine::GameObject;
using engine::Log;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;

namespace {

// The instance hangs on the current World rather than on a global variable, so it is found only
// through the world it was registered in.
struct UIManagerSlot : engine::WorldService {
    engine::Ref<UIManager> instance;
};

// The page object's component of exactly this class, or nullptr.
PageBase* FindExactPage(const GameObject& go, const std::type_index& type) {
    for (size_t i = 0; i < go.ComponentCount(); ++i) {
        engine::Component* c = go.ComponentAt(i);
        // The type must match exactly, since a derived page is registered under its own type. A
        // search for UIGameResult must not return a UIGameVictory. Components that are dead or
        // about to be destroyed are skipped.
        if (c != nullptr && c->IsAlive() && !c->IsPendingDestroy() && std::type_index(typeid(*c)) == type) {
            return dynamic_cast<PageBase*>(c);
        }
    }
    return nullptr;
}

// The most recently created root canvas that is enabled, shown and drawn in screen space; nullptr
// when none is. World-space canvases (a monster's health bar, the floating texts) are passed over:
// a page or a toast under one would be drawn in the world and go with its owner.
Transform* MostRecentScreenCanvas() {
    const std::vector<Canvas*> canvases = engine::FindObjectsOfType<Canvas>(true);
    // Walked from the back, which relies on the list being in creation order.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        if (canvas->isRootCanvas() && canvas->enabled() && canvas->gameObject()->activeInHierarchy() &&
            canvas->renderMode() != engine::RenderMode::WorldSpace) {
            return canvas->transform();
        }
    }
    return nullptr;
}

// Eases in and out for t from 0 to 1: 0.25 gives about 0.156, 0.5 gives 0.5 and 1 gives 1. Values
// outside that range are not handled here, so ToastRoutine clamps first.
float SmoothStep(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

// Returns nullptr without a current world, before a manager has woken in it and after that manager
// is gone, so callers have to test the result.
UIManager* UIManager::Instance() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    const UIManagerSlot* slot = world->FindService<UIManagerSlot>();
    return slot != nullptr ? slot->instance.get() : nullptr;
}

// Gives the bare class name for log messages, so game::UIRank becomes UIRank. If demangling fails,
// the raw type name is used.
std::string UIManager::PageClassName(const std::type_index& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free and not
    // with delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    const size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

void UIManager::Awake() {
    UIManager* current = Instance();
    if (current != nullptr && current != this) {
        // The flag tells OnDestroy that this object never owned the slot. A duplicate also returns
        // before registering pages or being made persistent.
        isDuplicate_ = true;
        Destroy(gameObject());
        return;
    }
    engine::World::Current()->Service<UIManagerSlot>().instance = this;
    DontDestroyOnLoad(gameObject());
    RegisterPages();
}

void UIManager::OnDestroy() {
    engine::World* world = engine::World::Current();
    if (world == nullptr || isDuplicate_) return;
    UIManagerSlot& slot = world->Service<UIManagerSlot>();
    // The slot is emptied only if it still points to this manager, so a late destroy cannot
    // unregister another one.
    if (slot.instance.rawPointer() == this) slot.instance.Reset();
}

void UIManager::RegisterPages() {
    for (const PageTemplate& entry : AllPages) {
        if (!entry.IsSet()) continue;
        // The first template of a type wins, and a repeat ends the registration. With entries A,
        // B, A, C, only A and B can be opened.
        if (PageDirs.count(entry.type) > 0) {
            Log::Error("页面模板重复：" + PageClassName(entry.type) + "（" + entry.path + "），其后的页面模板未注册。", this);
            return;
        }
        PageDirs.emplace(entry.type, entry);
    }
}

// Gives nullptr both for a page that was never made and for one destroyed since, for example along
// with its scene.
PageBase* UIManager::LivePage(const std::type_index& type) const {
    const auto it = UsingPages.find(type);
    return it != UsingPages.end() ? it->second.get() : nullptr;
}

void UIManager::OpenPageOf(const std::type_index& type, bool withPara, int para) {
    PageBase* page = LivePage(type);
    if (page == nullptr) {
        // Drops the entry of a destroyed page first, so a failed creation below leaves no dead
        // entry behind.
        UsingPages.erase(type);
        const auto it = PageDirs.find(type);
        if (it == PageDirs.end()) {
            Log::Warning("未找到页面：" + PageClassName(type), this);
            return;
        }
        page = CreatePage(type, it->second);
        if (page == nullptr) return;
        // Stored before Open is called, so if the page's Open asks for the same type again, it
        // finds this instance instead of building a second one.
        UsingPages[type] = page;
    }
    if (withPara) {
        page->Open(para);
    } else {
        page->Open();
    }
}

// Never creates a page. The closed page stays in UsingPages, and the next open shows the same
// object with its state.
void UIManager::ClosePageOf(const std::type_index& type, bool withPara, int para) {
    PageBase* page = LivePage(type);
    if (page == nullptr) {
        Log::Warning("页面尚未创建：" + PageClassName(type), this);
        return;
    }
    if (withPara) {
        page->Close(para);
    } else {
        page->Close();
    }
}

// Built at the scene root and placed before anything wakes, so the page's Awake and OnEnable see
// it where it lives: beside the template when it brings its own canvas, else under the most recent
// screen-space root canvas, drawn above the pages already there.
PageBase* UIManager::CreatePage(const std::type_index& type, const PageTemplate& pageTemplate) {
    if (!engine::Templates::Exists(pageTemplate.path)) {
        Log::Error("页面模板不存在：" + pageTemplate.path + "（" + PageClassName(type) + "）", this);
        return nullptr;
    }
    engine::World& world = *engine::World::Current();
    world.BeginConstruction();
    GameObject* go = engine::Templates::Instantiate(pageTemplate.path);
    PageBase* page = nullptr;
    if (go != nullptr) {
        if (go->GetComponentInChildren<Canvas>(true) == nullptr) {
            if (Transform* parent = MostRecentScreenCanvas()) go->transform()->SetParent(parent, false);
        }
        go->SetActive(true);
        go->transform()->SetAsLastSibling();
        page = FindExactPage(*go, type);
    }
    // Every path after BeginConstruction has to reach this call, which is why a failed
    // instantiation or a missing component is only dealt with afterwards.
    world.EndConstruction();
    if (go != nullptr && page == nullptr) {
        Log::Error("页面模板 " + pageTemplate.path + " 上没有 " + PageClassName(type) + " 组件。", this);
        Destroy(go);
    }
    // The page wakes when construction ends and may destroy itself while doing so, so it is
    // checked once more before it is cached.
    return page != nullptr && page->IsAlive() ? page : nullptr;
}

// Goes from the most specific place to the least: the configured parent, the manager's own canvas,
// a screen canvas, any canvas at all. The manager's own transform comes last, so the result is not
// null.
Transform* UIManager::ToastParent() const {
    if (failedTipParent) return failedTipParent.get();
    if (const Canvas* own = gameObject()->GetComponentInParent<Canvas>(true)) return own->transform();
    if (Transform* screen = MostRecentScreenCanvas()) return screen;
    if (const Canvas* any = engine::FindObjectOfType<Canvas>()) return any->transform();
    return transform();
}

void UIManager::PlayFailTip(const std::string& tipinfo) {
    if (FailedTipTemplate.empty() || !engine::Templates::Exists(FailedTipTemplate)) {
        Log::Warning("失败提示模板未设置，无法显示提示。", this);
        return;
    }
    GameObject* toast = engine::Templates::Instantiate(FailedTipTemplate, ToastParent());
    if (toast == nullptr) return;
    toast->transform()->SetAsLastSibling();
    if (engine::Text* label = toast->GetComponentInChildren<engine::Text>(true)) {
        label->SetSupportRichText(false);   // the text often comes from the service
        label->SetText(tipinfo);
    }
    if (auto* rect = dynamic_cast<RectTransform*>(toast->transform())) {
        // Both anchors sit at the parent's centre, which makes failedTipStartPosition an offset
        // from the centre at any screen size.
        rect->SetAnchorMin({0.5f, 0.5f});
        rect->SetAnchorMax({0.5f, 0.5f});
        rect->SetAnchoredPosition(failedTipStartPosition);
    }
    // The group lets ToastRoutine fade the whole toast through one alpha value. Switching off its
    // raycasts lets clicks through to the page below.
    CanvasGroup* group = toast->GetComponent<CanvasGroup>();
    if (group == nullptr) group = toast->AddComponent<CanvasGroup>();
    group->SetAlpha(1.0f);
    group->SetInteractable(false);
    group->SetBlocksRaycasts(false);
    // ToastRoutine divides by the duration, so a zero or negative setting is raised to 0.01 s.
    // Each call starts its own routine, so several toasts can be on screen together.
    const float duration = std::max(failedTipDuration, 0.01f);
    StartRoutine(ToastRoutine(toast, duration, std::clamp(failedTipFadeStart, 0.0f, 1.0f), failedTipRiseDistance));
}

// Unscaled, so the toast moves during pause and at the end of a match. Ends quietly when the toast
// went with its scene.
engine::Routine UIManager::ToastRoutine(engine::Ref<GameObject> toast, float duration, float fadeStart,
                                        float rise) {
    // Held as Refs, since the toast can be destroyed between two frames.
    const engine::Ref<RectTransform> rect = dynamic_cast<RectTransform*>(toast->transform());
    const engine::Ref<CanvasGroup> group = toast->GetComponent<CanvasGroup>();
    const Vector2 start = rect ? rect->anchoredPosition() : Vector2(0.0f, 0.0f);
    const Vector2 end = start + Vector2(0.0f, rise);
    float elapsed = 0.0f;
    while (elapsed < duration && toast) {
        elapsed += engine::Time::unscaledDeltaTime();
        const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
        if (rect) rect->SetAnchoredPosition(start + (end - start) * SmoothStep(t));
        // Rise and fade share t, but only the rise is eased. With duration 2, fadeStart 0.5 and
        // 1.5 s elapsed, t is 0.75: the toast has covered about 84% of its rise and its alpha is
        // 0.5. A fadeStart of 1 would divide by zero, so in that case the toast stays opaque until
        // it is removed.
        if (t >= fadeStart && group) {
            const float u =
                fadeStart >= 1.0f ? 0.0f : std::clamp((t - fadeStart) / (1.0f - fadeStart), 0.0f, 1.0f);
            group->SetAlpha(1.0f - u);
        }
        co_await engine::NextFrame{};
    }
    if (toast) Destroy(toast.get());
}

}  // namespace game
