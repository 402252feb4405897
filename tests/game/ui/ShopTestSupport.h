/*
 * Lets a test buy props on the shop page against a small service that remembers what was written
 * to it. The fixture swaps this service in after the base set-up and keeps the loadout, the held
 * profile and the service in step through Carry. A test usually sets the library, logs in with
 * coins, opens the shop and then compares the local state with the service's or with the requests
 * sent. UseLibrary has to come before OpenShop, since it changes how the page is built.
 */
#pragma once
// Shared by the shop page tests: the login scene on the scripted transport (PageTest), props of
// the tests' own in a library given to the page, and helpers to open the page and answer the
// service's writes.

#include "PageTestSupport.h"

#include "game/heroes/PlayerGameInDataSO.h"
#include "game/online/PlayerBag.h"
#include "game/props/ActiveItemBase.h"
#include "game/props/ItemLibrarySO.h"
#include "game/props/Item_XingJunWan.h"
#include "game/props/PassiveItemBase.h"
#include "game/ui/ShopPageTemplates.h"
#include "game/ui/UIMystericalShop.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/net/HttpClient.h"

#include "game/online/NetManager.h"

#include <map>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shoptest {

// Activating this prop has no effect, so nothing but the purchase itself changes the state.
class ShopActive : public engine::ConfigAssetBase<ShopActive, game::ActiveItemBase> {
protected:
    void OnActivate() override {}
};
class ShopPassive : public engine::ConfigAssetBase<ShopPassive, game::PassiveItemBase> {};

// The id doubles as the name, so a test can find an item by the same text in the page and in the
// requests.
template <class T>
std::shared_ptr<game::ItemBase> Make(const std::string& id, game::ItemQuality quality = game::ItemQuality::稀有,
                                     int price = 100) {
    auto item = std::make_shared<T>();
    item->itemId = id;
    item->itemName = id;
    item->itemDescription = id + " 的说明";
    item->quality = quality;
    item->price = price;
    return item;
}
inline std::shared_ptr<game::ItemBase> Active(const std::string& id, game::ItemQuality q = game::ItemQuality::稀有,
                                              int price = 100) {
    return Make<ShopActive>(id, q, price);
}
inline std::shared_ptr<game::ItemBase> Passive(const std::string& id, game::ItemQuality q = game::ItemQuality::稀有,
                                               int price = 100) {
    return Make<ShopPassive>(id, q, price);
}
// Built apart from Make because it sets the energy it restores. Its quality is fixed at 普通 and its
// description keeps the type's default.
inline std::shared_ptr<game::ItemBase> Pill(const std::string& id = "行军丸", int price = 50, int energy = 10) {
    auto pill = std::make_shared<game::Item_XingJunWan>();
    pill->itemId = id;
    pill->itemName = id;
    pill->quality = game::ItemQuality::普通;
    pill->price = price;
    pill->energyrestorenum = energy;
    return pill;
}
inline std::shared_ptr<game::ItemLibrarySO> Library(std::vector<std::shared_ptr<game::ItemBase>> items) {
    auto library = std::make_shared<game::ItemLibrarySO>();
    library->items = std::move(items);
    return library;
}

// The scripted transport answering the shop's requests as the game service would: it keeps the
// coins, the energy and both prop lists, and the profile it sends carries them. A failure or a
// delay is scripted per path for the next request.
class ShopService : public testsupport::ScriptedHttpTransport {
public:
    void Start(engine::HttpRequestId id, const engine::HttpRequest& request,
               const engine::HttpTransferSettings& settings) override {
        // The query is cut first, so that a slash inside it can't be taken for the last one: a URL
        // ending in /UpdateCoins?n=1 gives /UpdateCoins. The URL needs at least one slash, or
        // substr throws.
        const std::string url = request.url.substr(0, request.url.find('?'));
        const std::string path = url.substr(url.find_last_of('/'));
        Reply reply;
        // A scripted failure is an HTTP 200 with code 500 in its body, so it fails at the service
        // and not in transport. Serve is skipped, which leaves coins, energy and props as they
        // were.
        if (const auto failure = failures.find(path); failure != failures.end() && failure->second > 0) {
            --failure->second;
            reply = Reply(200, R"({"code":500,"message":"down"})");
        } else {
            reply = Serve(path, nlohmann::json::parse(request.body, nullptr, false));
        }
        // A delay is used up by one request and applies to failures as well. Serve has already
        // changed the state by then; it is just the reply that comes late.
        if (const auto delay = delays.find(path); delay != delays.end()) {
            reply.delayFrames = delay->second;
            delays.erase(delay);
        }
        // The reply is registered right before the base class starts the request, so that it finds
        // this one for the path.
        Answer("", path, reply);
        ScriptedHttpTransport::Start(id, request, settings);
    }

    // Counts add up, so two calls make the next two requests to the path fail. Delay below
    // overwrites instead.
    void Fail(const std::string& path, int times = 1) { failures[path] += times; }
    void Delay(const std::string& path, int frames) { delays[path] = frames; }

    // The coins and energy match the defaults of the profile that LogIn makes.
    int coins = 100;
    int energy = 30;
    std::vector<std::string> active;
    std::vector<std::string> passive;

private:
    Reply Serve(const std::string& path, const nlohmann::json& body) {
        if (path == "/GetUpdateUserData") {
            nlohmann::json profile = {{"code", 200}, {"coins", coins}, {"energy", energy},
                                      {"activeItemInventory", active}, {"passiveItemInventory", passive}};
            return Reply(200, profile.dump());
        }
        // The body is a bare array that replaces the whole list. Anything else makes get throw.
        if (path == "/SetActiveItemInventory" || path == "/SetPassiveItemInventory") {
            (path == "/SetActiveItemInventory" ? active : passive) = body.get<std::vector<std::string>>();
            return Reply(200, R"({"code":200})");
        }
        if (path == "/UpdateCoins") {
            // Coins are sent as the new total, and a body without them keeps the old one.
            coins = body.value("coins", coins);
            return Reply(200, nlohmann::json({{"code", 200}, {"coins", coins}}).dump());
        }
        if (path == "/GainEnergy") {
            // Energy is sent as an amount to add, unlike coins: 30 with an Amount of 10 becomes
            // 40. No upper limit is applied here.
            energy += body.value("Amount", 0);
            return Reply(200, nlohmann::json({{"code", 200}, {"currentEnergy", energy}}).dump());
        }
        if (path == "/Health") return Reply(200, R"({"code":200,"status":"ok"})");
        // Paths not handled above succeed without changing the state.
        return Reply(200, R"({"code":200})");
    }

    // Failures left per path; an entry counted down to 0 stays in the map and is ignored.
    std::map<std::string, int> failures;
    std::map<std::string, int> delays;
};

class ShopTest : public pagetest::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        auto transport = std::make_unique<ShopService>();
        // The raw pointers are taken before the move, as the client owns the transport afterwards.
        // http has to be redirected too, or RequestsTo and Paths would read the transport of the
        // base set-up. The standing answers given to that one are not carried over; ShopService
        // serves both paths itself.
        service = transport.get();
        http = transport.get();
        engine::HttpClient::SetTransport(std::move(transport));
        Carry({}, {});
    }

    // The carried props, the same in the loadout, the held profile and the service.
    void Carry(const std::vector<std::string>& active, const std::vector<std::string>& passive) {
        game::PlayerGameInDataSO* loadout = game::PlayerGameInDataSO::Instance();
        loadout->activeItemIds = active;
        loadout->passiveItemIds = passive;
        service->active = active;
        service->passive = passive;
        // SetUp calls this before any LogIn, when there may be no profile to fill yet. In that
        // case just the loadout and the service are set.
        if (game::NetManager::Instance() != nullptr && game::NetManager::Instance()->NetWorkInfo() != nullptr) {
            game::NetManager::Instance()->NetWorkInfo()->activeItemInventory = active;
            game::NetManager::Instance()->NetWorkInfo()->passiveItemInventory = passive;
        }
    }

    // The next shop page built gets `library` (and whatever `edit` changes) before it wakes.
    void UseLibrary(std::shared_ptr<const game::ItemLibrarySO> library,
                    std::function<void(game::UIMystericalShop&)> edit = {}) {
        auto& templates = world().Service<engine::TemplateLibrary>();
        // The factory is copied out before its entry is replaced; looking it up inside the lambda
        // would find the wrapper and call itself. A second call wraps the first, so its library is
        // set last and wins.
        const engine::Templates::Factory original = templates.factories[game::ShopPageTemplates::MystericalShop];
        templates.factories[game::ShopPageTemplates::MystericalShop] = [original, library, edit](engine::GameObject& root) {
            original(root);
            auto* shop = root.GetComponent<game::UIMystericalShop>();
            shop->itemLibrary = library;
            if (edit) edit(*shop);
        };
    }
    game::UIMystericalShop* OpenShop() {
        game::UIManager::Instance()->OpenPage<game::UIMystericalShop>();
        StepFrames(1);
        return LivePage<game::UIMystericalShop>();
    }
    // Logged in with the coins and the carried props as the service holds them.
    void LogInWithCoins(int coins) {
        // Copied before LogIn, because that refreshes the local data from the profile. Carry then
        // writes the same lists back to all three places.
        const std::vector<std::string> active = ActiveIds();
        const std::vector<std::string> passive = PassiveIds();
        service->coins = coins;
        LogIn([&](game::PlayerNetworkInfo& info) {
            info.coins = coins;
            info.energy = service->energy;
            info.activeItemInventory = active;
            info.passiveItemInventory = passive;
        });
        Carry(active, passive);
    }
    // Paths of the requests sent so far, without the health probe.
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        // In the order they were sent. The query is kept here, unlike in Start, so a request with
        // one does not compare equal to its bare path.
        for (const auto& seen : http->requests()) {
            const std::string& url = seen.request.url;
            const std::string path = url.substr(url.find_last_of('/'));
            if (path != "/Health") paths.push_back(path);
        }
        return paths;
    }
    static std::vector<std::string> Ids(const nlohmann::json& body) {
        std::vector<std::string> ids;
        // Accepts a bare array or an object with itemIds, and an object without that key gives an
        // empty list. The reference binds to a temporary that lives until the function returns. A
        // body that failed to parse is neither, and value throws on it.
        const nlohmann::json& list = body.is_array() ? body : body.value("itemIds", nlohmann::json::array());
        for (const auto& id : list) ids.push_back(id.get<std::string>());
        return ids;
    }
    std::vector<std::string> LastIds(const std::string& path) const {
        const auto sent = RequestsTo(path);
        // An empty result can mean that no request was sent or that the last one carried no ids;
        // use RequestsTo to tell them apart.
        return sent.empty() ? std::vector<std::string>{} : Ids(BodyOf(sent.back()));
    }
    // Returned by value, so a test can keep the list from before a purchase and compare it
    // afterwards.
    static std::vector<std::string> ActiveIds() { return game::PlayerGameInDataSO::Instance()->activeItemIds; }
    static std::vector<std::string> PassiveIds() { return game::PlayerGameInDataSO::Instance()->passiveItemIds; }

    // The same object as http under its own type, for scripting failures and reading the state.
    // The HTTP client owns it.
    ShopService* service = nullptr;
};

}  // namespace shoptest
