/*
 * Builds the small world of the armory tests and gives them short ways to act on the page and read
 * it. SetUp registers weapon templates and puts a weapon library and an item library in place
 * before a page opens. Tests then log in, fill the bag, set a loadout if needed and open the page,
 * in that order. The lookups go to the live page on each call, so they follow rebuilds of the
 * lists. The gesture helpers step frames or leave a button held, as noted at each one.
 */
#include "WeaponPageTestSupport.h"

#include "game/heroes/PlayerGameInDataSO.h"
#include "game/heroes/WeaponBase.h"
#include "game/heroes/WeaponItemBase.h"
#include "game/heroes/WeaponLibrarySO.h"
#include "game/heroes/YingLing.h"
#include "game/online/PlayerBag.h"
#include "game/props/ItemLibrarySO.h"
#include "game/ui/UIRecycle.h"
#include "game/ui/UISoliderItem.h"
#include "game/ui/UIWeapon.h"
#include "game/ui/UIWeaponItem.h"
#include "game/ui/UiWeaponScrollView.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace weaponpage {

namespace {

// The item id doubles as the name. The compound number matters only for fragments and stays 0 for
// complete weapons.
std::shared_ptr<game::WeaponItemBase> Item(const std::string& itemId, const std::string& weaponId, int price,
                                           bool fragment = false, int compound = 0) {
    auto item = std::make_shared<game::WeaponItemBase>();
    item->itemId = itemId;
    item->itemName = itemId;
    item->weaponId = weaponId;
    item->sellPrice = price;
    item->isFragment = fragment;
    item->compoundNum = compound;
    item->icon = "Art/Weapons/QingFengSword";
    return item;
}

void RegisterWeapon(const std::string& id, game::WeaponType type, game::WeaponGrade grade) {
    // The builder runs later, when the template is instantiated, so it has to hold copies of the
    // arguments. A reference to id could be dangling by then.
    engine::Templates::Register("Test/Weapons/" + id, [=](engine::GameObject& root) {
        auto* weapon = root.AddComponent<game::WeaponBase>();
        weapon->weaponId = id;
        // The display name differs from the id, so a test can tell which of the two a label shows.
        weapon->weaponName = id + "之名";
        weapon->weaponDescription = id + " 的描述";
        weapon->type = type;
        weapon->grade = grade;
        weapon->attackDamage = 42;
    });
}

}  // namespace

// Samples one pixel at mid-height, a fraction of the width in from the left edge. For a frame from
// x = 100 to 300 and an inset of 0.02 that is 100 + 200 * 0.02 = 104. World corners are used as
// pixel positions, so this works only where the two match.
bool IsGoldAtLeftRim(const engine::Texture2D& picture, const engine::Image& image, float inset) {
    engine::Vector3 corners[4];
    image.rectTransform()->GetWorldCorners(corners);
    const float width = corners[2].x - corners[0].x;
    const int x = static_cast<int>(corners[0].x + width * inset);
    const int y = static_cast<int>((corners[0].y + corners[2].y) * 0.5f);
    return pagetest::IsGold(picture, x, y);
}

void WeaponPageTest::SetUp() {
    PageTest::SetUp();
    using game::WeaponGrade;
    using game::WeaponType;
    RegisterWeapon("spear", WeaponType::枪, WeaponGrade::白色);
    RegisterWeapon("bow", WeaponType::投掷, WeaponGrade::绿色);
    RegisterWeapon("sword", WeaponType::剑, WeaponGrade::金色);
    RegisterWeapon("blade", WeaponType::剑, WeaponGrade::蓝色);
    RegisterWeapon("whip", WeaponType::鞭, WeaponGrade::紫色);
    RegisterWeapon("halberd", WeaponType::枪, WeaponGrade::金色);
    RegisterWeapon("orphan", WeaponType::剑, WeaponGrade::白色);
    // The library lists template paths, not weapons, so each path must match a name registered
    // above.
    auto weapons = std::make_shared<game::WeaponLibrarySO>();
    for (const char* id : {"spear", "bow", "sword", "blade", "whip", "orphan", "halberd"}) {
        weapons->weapons.push_back(std::string("Test/Weapons/") + id);
    }
    engine::Assets::Put(game::WeaponLibrarySO::ResourcePath, weapons);
    auto items = std::make_shared<game::ItemLibrarySO>();
    // The gaps are deliberate test cases. The sword has a complete and a fragment item, the whip
    // only fragments, "ghost" names a weapon without a template, and "orphan" has no item. The
    // order counts too, because the quick-add key takes the first item that the bag lacks.
    items->items = {Item("spear", "spear", 10),
                    Item("bow", "bow", 30),
                    Item("sword", "sword", 30),
                    Item("sword_frag", "sword", 2, true, 5),
                    Item("blade_item", "blade", 20),
                    Item("whip_frag", "whip", 2, true, 5),
                    Item("ghost", "ghost", 99),
                    Item("halberd", "halberd", 50)};
    engine::Assets::Put(game::ItemLibrarySO::WeaponItemLibraryPath, items);
    // The loadout lives in a shared instance that outlasts a single test, so entries from an
    // earlier test would otherwise show up on the heroes.
    game::PlayerGameInDataSO::Instance()->equipList.clear();
}

// Without a key the player is logged in but cannot write, which is the state in which a sync sends
// nothing.
void WeaponPageTest::LogInPlayer(bool withKey) {
    LogIn([withKey](game::PlayerNetworkInfo& info) {
        info.totalWins = 1;
        if (!withKey) info.key.clear();
    });
}

// Queues sixteen replies that hang, so that many profile refreshes stay without an answer and
// cannot bring in new data during a test.
void WeaponPageTest::HoldProfileRefreshes() {
    testsupport::ScriptedHttpTransport::Reply hang;
    hang.hang = true;
    for (int i = 0; i < 16; ++i) http->Answer("GET", "/GetUpdateUserData", hang);
}

game::PlayerBag& WeaponPageTest::Bag() { return *game::PlayerBag::Instance(); }

// Makes one entry per stack in the given order. Repeated ids, unknown ids and zero counts are
// passed on as they are, since some tests depend on them.
void WeaponPageTest::SetBag(const std::vector<Stack>& stacks) {
    std::vector<game::HasItemDataPtr> entries;
    for (const auto& [id, count] : stacks) entries.push_back(std::make_shared<game::HasItemData>(id, count));
    // Replaces the whole bag in one step, and a page that is open and listening follows the
    // change.
    Bag().ReplaceWeapons(std::move(entries));
}

// Keeps the order of the bag, so comparing the result also checks where a new stack was placed.
std::vector<Stack> WeaponPageTest::BagContents() {
    std::vector<Stack> out;
    for (const auto& e : Bag().Weapons) out.emplace_back(e->itemID, e->itemCount);
    return out;
}

// Pass false when the test has already logged in and prepared the bag. The frame stepped here lets
// the page finish opening before it is read.
game::UIWeapon* WeaponPageTest::OpenPage(bool logIn) {
    if (logIn) LogInPlayer();
    game::UIManager::Instance()->OpenPage<game::UIWeapon>();
    StepFrames(1);
    return Page();
}

// The bag is filled after the login and before the page opens, so the first list already shows it.
game::UIWeapon* WeaponPageTest::OpenWith(const std::vector<Stack>& stacks) {
    LogInPlayer();
    SetBag(stacks);
    return OpenPage(false);
}

game::UIWeapon* WeaponPageTest::Page() const { return LivePage<game::UIWeapon>(); }

std::vector<game::UIWeaponItem*> WeaponPageTest::Cards() const {
    std::vector<game::UIWeaponItem*> cards;
    const game::UIWeapon* page = Page();
    if (page == nullptr || !page->WeaponPa) return cards;
    for (int i = 0; i < page->WeaponPa->childCount(); ++i) {
        engine::GameObject* child = page->WeaponPa->GetChild(i)->gameObject();
        // A destroyed object stays among the children for a while. Without this check a rebuild
        // would show old and new cards side by side.
        if (child->IsPendingDestroy() || !child->activeSelf()) continue;
        if (auto* card = child->GetComponent<game::UIWeaponItem>()) cards.push_back(card);
    }
    return cards;
}

// Returns the first match on the visible page. Null can therefore also mean that the card is on
// another page of the list.
game::UIWeaponItem* WeaponPageTest::Card(const std::string& itemId) const {
    for (game::UIWeaponItem* card : Cards()) {
        if (card->ItemData() && card->ItemData()->itemID == itemId) return card;
    }
    return nullptr;
}

game::UISoliderItem* WeaponPageTest::Slot(const std::string& heroId) const {
    const game::UIWeapon* page = Page();
    if (page == nullptr || !page->SoliderPa) return nullptr;
    for (int i = 0; i < page->SoliderPa->childCount(); ++i) {
        engine::GameObject* child = page->SoliderPa->GetChild(i)->gameObject();
        auto* slot = child->GetComponent<game::UISoliderItem>();
        // Children without a slot component or without a hero are passed over. Slots about to be
        // destroyed do not count either.
        if (slot != nullptr && !child->IsPendingDestroy() && slot->Hero() != nullptr && slot->Hero()->Id == heroId) {
            return slot;
        }
    }
    return nullptr;
}

game::UIRecycle* WeaponPageTest::Recycle() const {
    const game::UIWeapon* page = Page();
    return page != nullptr ? page->RecyclePanel() : nullptr;
}

// Gives the position of the object itself, which serves as the point to press or drop on. No
// camera is passed to the conversion.
engine::Vector2 WeaponPageTest::ScreenOf(const engine::GameObject& go) {
    const engine::Vector2 at = engine::RectTransform::WorldToScreenPoint(nullptr, go.transform()->position());
    return {at.x, at.y};
}

// The short first move starts the drag close to the source, before the pointer goes on to the
// target. The button stays down at the end, so the test can look at the running drag and must
// release it with Drop.
void WeaponPageTest::DragFromTo(engine::Vector2 from, engine::Vector2 to) {
    Press(from);
    Move({from.x + 40.0f, from.y + 40.0f});
    Move(to);
}

std::string WeaponPageTest::Loadout(const std::string& heroId) {
    return game::PlayerGameInDataSO::Instance()->GetWeaponId(heroId);
}

// Changes only the stored entry. A slot that is already on screen has to load its weapon again to
// show it.
void WeaponPageTest::SetLoadout(const std::string& heroId, const std::string& weaponId) {
    game::PlayerGameInDataSO::Instance()->SetWeaponId(heroId, weaponId);
}

// The success code is in the body as well as in the HTTP status, because the sync reads the one in
// the body. Both paths are needed, as a sync writes to them one after the other.
void WeaponPageTest::AnswerWritesWithSuccess() {
    http->AnswerAlways("POST", "/SetItemInventory", {200, R"({"code":200})"});
    http->AnswerAlways("POST", "/SetCharacterWeaponConfigs", {200, R"({"code":200})"});
}

// The key is down for one frame and up for the next, so pressing the same key again counts as a
// new press.
void WeaponPageTest::PressKey(engine::KeyCode key) {
    engine::Input::InjectKeyDown(key);
    StepFrames(1);
    engine::Input::InjectKeyUp(key);
    StepFrames(1);
}

}  // namespace weaponpage
