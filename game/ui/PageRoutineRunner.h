#pragma once
// The persistent object "PageRoutineRunner" on which pages run the routines that must outlive
// them: the start page's match start (the page may be hidden meanwhile, and the login scene goes
// when the battle scene activates) and the result page's return to the start scene (the page goes
// with the battle scene before the login scene is back). Made by Instance on first use and kept
// across scene loads; one per world, a second destroys its own object.

#include "engine/core/Component.h"

#include <string>

namespace game {

class PageRoutineRunner : public engine::Component {
public:
    static constexpr const char* ObjectName = "PageRoutineRunner";

    // The live runner, made when none exists; nullptr only without a world.
    static PageRoutineRunner* Instance();
    // The live runner without making one.
    static PageRoutineRunner* Existing();

    // Loads the login scene in the background, replacing the current one; once it is built,
    // opens the start page, then the shop above it, then a pending season result. False (with
    // the scene manager's error line) when the scene cannot be loaded.
    bool ReturnToStartScene();
    // A return is on its way (the login scene has not been built yet).
    bool IsReturning() const { return waitingForStartScene_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(const std::string& sceneName);
    void StopWaitingForStartScene();

    bool isDuplicate_ = false;
    bool waitingForStartScene_ = false;
};

}  // namespace game
