#pragma once
// The one way pages ask for a rewarded ad. It counts the ads each user fully watched today in the
// key-value store and, from the tenth of a local day on, grants without showing one. Real ads go
// to the handler AdSdkManager installs. Each request calls at most one of its two callbacks, at
// most once; either may be empty. Static, with its state in the current world.
//
// Stored per user ("Local" until a profile with a user name exists):
//   "GameAdService.<user>.RewardedAdDate"   the counted day, "yyyyMMdd" (local date)
//   "GameAdService.<user>.RewardedAdCount"  ads fully watched on that day

#include <chrono>
#include <functional>
#include <string>

namespace game {

class GameAdService {
public:
    using Callback = std::function<void()>;
    // Shows an ad and calls exactly one of the two when it ends.
    using ShowHandler = std::function<void(Callback onCompleted, Callback onFailed)>;

    static constexpr int DailyAdFreeThreshold = 10;
    static constexpr const char* DailyDateSuffix = "RewardedAdDate";
    static constexpr const char* DailyCountSuffix = "RewardedAdCount";

    static void ShowRewardedAd(Callback onCompleted, Callback onFailed);
    // Today's fully watched ads of the current user, never negative.
    static int WatchedAdCountToday();
    static bool IsAdFreeToday();
    // From now to the next local midnight, when the count starts again; never negative.
    static std::chrono::milliseconds TimeUntilDailyReset();
    static void RecordCompletedAdView();

    // The user the count is kept for: the profile's user name, else "Local".
    static std::string CurrentUser();
    // The store keys of the current user.
    static std::string DateKey();
    static std::string CountKey();

    // The show operation of the ad bridge; requests fail without one (unless the testing flag).
    static void SetShowRewardedAdHandler(ShowHandler handler);
    static void ClearShowRewardedAdHandler();
    static bool HasShowRewardedAdHandler();
    // Grant at once when no handler is set. Starts false; tests turn it on themselves.
    static void SetCompleteRewardImmediatelyForTesting(bool enabled);
    static bool CompleteRewardImmediatelyForTesting();

private:
    // Starts the count again when the stored day is not today.
    static void EnsureDailyState();
};

}  // namespace game
