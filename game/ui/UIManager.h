#pragma once
// The persistent page manager of the game: opens, closes and finds the one instance of each page
// class (made from its template on first open, under the most recent enabled screen-space root
// canvas, and kept when closed), and shows the failure toast, a text that rises and fades in
// unscaled time. One per process: a second manager destroys itself. Keys are the exact page
// class, never a base class.

#include "game/ui/PageBase.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <map>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

namespace game {

// A page template: the registered template path and the page class it builds.
struct PageTemplate {
    template <class T>
    static PageTemplate Of(std::string path) {
        static_assert(std::is_base_of_v<PageBase, T>, "a page template builds a PageBase");
        return PageTemplate{std::type_index(typeid(T)), std::move(path)};
    }
    bool IsSet() const { return !path.empty(); }

    std::type_index type = std::type_index(typeid(void));
    std::string path;   // empty: an unset entry, skipped
};

class UIManager : public engine::Component {
public:
    // The live manager; nullptr before one is created.
    static UIManager* Instance();

    template <class T> void OpenPage() { OpenPageOf(typeid(T), false, 0); }
    template <class T> void OpenPage(int para) { OpenPageOf(typeid(T), true, para); }
    // Calls the live instance's Close; warns "页面尚未创建：" + class when there is none.
    template <class T> void ClosePage() { ClosePageOf(typeid(T), false, 0); }
    template <class T> void ClosePage(int para) { ClosePageOf(typeid(T), true, para); }
    // True when a live instance exists and is active in the hierarchy.
    template <class T> bool IsPageOpen() const;
    // The live instance, if any; neither creates nor shows one.
    template <class T> bool TryGetPage(T*& page) const;

    // Shows one toast with the text, drawn as written (no rich text).
    void PlayFailTip(const std::string& tipinfo);

    // The readable name of a page class ("UIGameStart").
    static std::string PageClassName(const std::type_index& type);

    // Set before the manager wakes (in its template or scene builder).
    std::vector<PageTemplate> AllPages;
    std::string FailedTipTemplate;                       // template path of the toast
    engine::Ref<engine::RectTransform> failedTipParent;  // optional
    engine::Vector2 failedTipStartPosition{-6.0f, -656.0f};
    float failedTipRiseDistance = 160.0f;
    float failedTipDuration = 2.0f;
    float failedTipFadeStart = 0.45f;

    std::map<std::type_index, PageTemplate> PageDirs;
    std::map<std::type_index, engine::Ref<PageBase>> UsingPages;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void RegisterPages();
    void OpenPageOf(const std::type_index& type, bool withPara, int para);
    void ClosePageOf(const std::type_index& type, bool withPara, int para);
    PageBase* LivePage(const std::type_index& type) const;
    PageBase* CreatePage(const std::type_index& type, const PageTemplate& pageTemplate);
    engine::Transform* ToastParent() const;
    engine::Routine ToastRoutine(engine::Ref<engine::GameObject> toast, float duration, float fadeStart,
                                 float rise);

    bool isDuplicate_ = false;
};

template <class T>
bool UIManager::IsPageOpen() const {
    const PageBase* page = LivePage(typeid(T));
    return page != nullptr && page->gameObject()->activeInHierarchy();
}

template <class T>
bool UIManager::TryGetPage(T*& page) const {
    page = dynamic_cast<T*>(LivePage(typeid(T)));
    return page != nullptr;
}

}  // namespace game
