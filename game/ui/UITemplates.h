#pragma once
// The page manager's own templates: the failure toast, and the manager object itself. Pages
// register their templates with their own code and are listed in UIManager::AllPages.

#include "game/ui/UIManager.h"

#include <string>
#include <vector>

namespace game {

class UITemplates {
public:
    static constexpr const char* FailedTip = "UI/FailedTip";

    // Registers the templates above in the current world.
    static void Register();
    // Builds the persistent page manager with the given pages and the shipped toast; the manager
    // wakes after its fields are set, as a scene object set up in an editor would.
    static UIManager* CreateManager(const std::vector<PageTemplate>& pages);
};

}  // namespace game
