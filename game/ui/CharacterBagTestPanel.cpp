/*
 * Takes a typed id and level through to a unit placed in the player's bag and reports the outcome
 * as one coloured message. A click on the add button runs the whole path: the texts are trimmed
 * and parsed, the library and the bag are resolved, and only then is a unit instantiated from its
 * template. Each refusal returns at once, so one that comes before the instantiation leaves
 * nothing to clean up.
 */
#include "game/ui/CharacterBagTestPanel.h"

#include "game/heroes/CommonAndHeChengBase.h"
#include "game/match/CharacterLibrarySO.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerItemGridParent.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <cctype>
#include <charconv>

namespace game {

namespace {

std::string Trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// A whole 32-bit integer with an optional sign; false for anything else.
bool ParseInteger(const std::string& text, int& value) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    // std::from_chars accepts a minus sign but no plus, so a leading plus is stepped over first.
    if (*first == '+') ++first;
    if (first == last || *first == '+') return false;
    const auto [end, error] = std::from_chars(first, last, value);
    // The end test refuses trailing text: "12a" yields 12 but stops before the a. A number too
    // large for int sets the error instead.
    return error == std::errc() && end == last;
}

}  // namespace

void CharacterBagTestPanel::Awake() {
    if (addButton) addButton->onClick.Add(this, &CharacterBagTestPanel::AddCharacterToBag);
    if (resultText) resultText->SetText("");
}

void CharacterBagTestPanel::OnDestroy() {
    if (addButton) addButton->onClick.Remove(this, &CharacterBagTestPanel::AddCharacterToBag);
}

void CharacterBagTestPanel::AddCharacterToBag() {
    const std::string id = characterIdInput ? Trimmed(characterIdInput->text()) : std::string();
    if (id.empty()) return ShowFailure("失败：请输入角色ID");
    int level = 0;
    if (!levelInput || !ParseInteger(Trimmed(levelInput->text()), level)) return ShowFailure("失败：等级必须是整数");

    const GameManager* manager = GameManager::Instance();
    const CharacterLibrarySO* library = characterLibrary ? characterLibrary.get()
                                        : manager != nullptr ? manager->CharacterLibrary()
                                                             : nullptr;
    PlayerItemGridParent* bag = playerBag ? playerBag.get()
                                : manager != nullptr ? manager->playerItemGridParent.get()
                                                     : nullptr;
    if (library == nullptr) return ShowFailure("失败：角色查询表未配置");
    const CommonAndHeChengBase* found = library->GetAnyCharacterById(id);
    if (found == nullptr) return ShowFailure("失败：找不到角色ID“" + id + "”");
    // Has to follow the lookup, because the upper bound is the found unit's own maxLevel: with 5,
    // levels 1 to 5 pass while 0 and 6 are refused.
    if (level <= 0 || level > found->maxLevel) return ShowFailure(engine::Format("失败：等级范围为 1-{0}", found->maxLevel));
    if (bag == nullptr) return ShowFailure("失败：玩家背包未初始化");
    // Asked before instantiating, so a full bag creates no object.
    if (bag->EmptySlotCount() == 0) return ShowFailure("背包已满");

    const std::string path = CharacterLibrarySO::TemplatePathOf(found);
    engine::GameObject* made = path.empty() ? nullptr : engine::Templates::Instantiate(path);
    auto* unit = made != nullptr ? made->GetComponent<CommonAndHeChengBase>() : nullptr;
    if (unit == nullptr) {
        // A template may give an object without the unit component; it is destroyed so it does not
        // stay behind in the world.
        if (made != nullptr) engine::Object::Destroy(made);
        return ShowFailure("失败：角色未能加入背包");
    }
    // Faction and level are set before the bag is tried, so the bag receives a configured unit.
    unit->Faction = GridFaction::Player;
    unit->SetLevel(level);
    if (bag->TryAddItemToFirstEmptySlot(unit)) return ShowSuccess(engine::Format("成功：{0} Lv.{1} 已加入背包", id, level));
    // The bag did not take the unit, so it is destroyed. The slots are counted again to choose
    // between the full-bag message and the general one.
    engine::Object::Destroy(made);
    ShowFailure(bag->EmptySlotCount() == 0 ? "背包已满" : "失败：角色未能加入背包");
}

void CharacterBagTestPanel::ShowResult(const std::string& message, const engine::Color& color) {
    if (!resultText) {
        engine::Log::Warning("[角色背包测试] " + message, this);
        return;
    }
    resultText->SetColor(color);
    resultText->SetText(message);
}

}  // namespace game
