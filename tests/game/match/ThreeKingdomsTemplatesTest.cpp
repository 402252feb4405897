/*
 * Checks that the name pieces, recipes and heroes fit together, first as bare templates and then
 * by playing in the battle scene. A surname piece and a given-name piece side by side spell a
 * recipe's name, and the group they form owns a hero made from the recipe's result template. The
 * template tests compare paths, ids, labels and colours piece by piece. The scene test drags two
 * pieces from the bag to the board, lets the resulting hero hit a monster, then pulls the pieces
 * apart and expects the hero to vanish.
 */
#include "game/match/ThreeKingdomsTemplates.h"

#include "game/enemies/Monster.h"
#include "game/match/BagSlot.h"
#include "game/match/CharacterBase.h"
#include "game/match/CharacterLibrarySO.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"
#include "game/match/HeChengGroup.h"
#include "game/match/HeChengRecipeConfig.h"
#include "game/match/PlayerItemGridParent.h"
#include "game/match/ThreeKingdomsHeroes.h"
#include "game/scenes/KORMScene.h"
#include "tests/game/match/BoardTestSupport.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using engine::LogLevel;
using engine::Vector3;
using game::CharacterBase;
using game::FirstName;
using game::HeChengCharacter;
using game::SecondName;
namespace tk = game::ThreeKingdomsTemplates;

namespace {

class ThreeKingdomsTemplatesTest : public boardtest::BoardTest {};

template <class THero>
bool IsKind(const CharacterBase* hero) {
    // A dynamic_cast also accepts classes derived from THero and gives false for null. Being a
    // plain function, each instantiation can sit in the hero table as a function pointer.
    return dynamic_cast<const THero*>(hero) != nullptr;
}

const engine::SkeletonData* FigureOf(const game::PlacedItemBase& unit) {
    // Inactive children are searched too, so a hidden figure still counts. The result is null both
    // when there is no figure and when it has no skeleton.
    const auto* figure = unit.GetComponentInChildren<engine::SkeletonAnimation>(true);
    return figure != nullptr ? figure->skeletonDataAsset().get() : nullptr;
}

// The label drawn on the figure, and the colour of the part that carries it.
std::string FigureLabel(const game::PlacedItemBase& unit, engine::Color* partColor = nullptr) {
    const engine::SkeletonData* data = FigureOf(unit);
    if (data == nullptr) return {};
    // Parts are tried in order and the first one with a label supplies both text and colour. If no
    // part has a label, partColor keeps the value the caller gave it.
    for (const engine::SkeletonPart& part : data->parts()) {
        if (part.label.empty()) continue;
        if (partColor != nullptr) *partColor = part.color;
        return part.label;
    }
    return {};
}

TEST_F(ThreeKingdomsTemplatesTest, EachNamePieceShowsItsCharacterSurnamesAndGivenNamesInTheirOwnColours) {
    std::set<std::string> ids;
    std::set<std::string> surnameColours, givenNameColours;
    // A failed ASSERT inside this lambda returns from the lambda alone, so one broken piece does
    // not keep the others from being checked. The sets outside collect across calls for the
    // comparisons at the end.
    const auto check = [&](const std::string& path, const std::string& text, bool isSurname) {
        SCOPED_TRACE(path);
        engine::GameObject* object = engine::Templates::Instantiate(path);
        ASSERT_NE(object, nullptr);
        auto* piece = object->GetComponent<HeChengCharacter>();
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->GetCharacterText(), text);
        EXPECT_EQ(piece->HasFirstName(), isSurname);
        EXPECT_EQ(piece->ItemName, text);
        // insert() reports false in its second member for an id already seen, which catches
        // duplicates at the piece that causes them.
        EXPECT_TRUE(ids.insert(piece->Id).second) << "ids differ";
        EXPECT_NE(piece->recipeConfig, nullptr);
        EXPECT_FALSE(piece->InteractionColliders().empty()) << "a hit box";
        const auto* level = piece->GetComponentInChildren<engine::Text>(true);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->text(), "1");
        engine::Color colour;
        EXPECT_EQ(FigureLabel(*piece, &colour), text);
        // The colour becomes text so that a std::set can order it. Alpha is left out, so pieces
        // that differ just in opacity share a key.
        const std::string key = std::to_string(colour.r) + "," + std::to_string(colour.g) + "," + std::to_string(colour.b);
        (isSurname ? surnameColours : givenNameColours).insert(key);
    };
    for (FirstName name : {FirstName::刘, FirstName::关, FirstName::张, FirstName::赵, FirstName::马, FirstName::黄}) {
        check(tk::NamePiecePath(name), game::NameText(name), true);
    }
    // Given names are reached by casting 1 to 12, which relies on the enumerators of SecondName
    // having these values without gaps. A new given name needs a higher bound here and a higher
    // total below.
    for (int value = 1; value <= 12; ++value) {
        const auto name = static_cast<SecondName>(value);
        check(tk::NamePiecePath(name), game::NameText(name), false);
    }
    // Six surnames and twelve given names make 18, so no id was shared and no check stopped before
    // its insert.
    EXPECT_EQ(ids.size(), 18u);
    // Asserted rather than expected, because the comparison below dereferences begin(), which an
    // empty set does not allow. A size of 1 also means that one colour serves the whole kind.
    ASSERT_EQ(surnameColours.size(), 1u);
    ASSERT_EQ(givenNameColours.size(), 1u);
    EXPECT_NE(*surnameColours.begin(), *givenNameColours.begin());
    EXPECT_EQ(tk::NamePiecePath(FirstName::None), "");
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

TEST_F(ThreeKingdomsTemplatesTest, EveryRecipeSpellsItsHeroWithItsTwoPieces) {
    const auto recipes = engine::Assets::Load<game::HeChengRecipeConfig>(game::HeChengRecipeConfig::ResourcePath);
    ASSERT_NE(recipes, nullptr);
    // The same number as the hero rows below. With each row found by its own name, no recipe is
    // left without a row.
    ASSERT_EQ(recipes->recipes.size(), 12u);
    struct Hero {
        const char* name;
        const char* className;
        // Each row carries its own class test, so the loop can check the concrete type without a
        // switch over names.
        bool (*isKind)(const CharacterBase*);
    };
    const Hero heroes[] = {
        {"刘备", "LiuBei", &IsKind<game::LiuBei>},         {"关羽", "GuanYu", &IsKind<game::GuanYu>},
        {"关兴", "GuanXing", &IsKind<game::GuanXing>},     {"关平", "GuanPing", &IsKind<game::GuanPing>},
        {"张飞", "ZhangFei", &IsKind<game::ZhangFei>},     {"张翼", "ZhangYi", &IsKind<game::ZhangYi>},
        {"张苞", "ZhangBao", &IsKind<game::ZhangBao>},     {"赵云", "ZhaoYun", &IsKind<game::ZhaoYun>},
        {"马超", "MaChao", &IsKind<game::MaChao>},         {"黄忠", "HuangZhong", &IsKind<game::HuangZhong>},
        {"黄盖", "HuangGai", &IsKind<game::HuangGai>},     {"黄祖", "HuangZu", &IsKind<game::HuangZu>},
    };
    for (const Hero& expected : heroes) {
        SCOPED_TRACE(expected.name);
        const game::HeChengRecipe* recipe = nullptr;
        ASSERT_TRUE(recipes->TryGetRecipe(expected.name, recipe));
        EXPECT_EQ(recipe->resultPrefab, tk::HeroPath(expected.className));
        ASSERT_EQ(recipe->ingredientPrefabs.size(), 2u);
        // The ingredients are checked for being registered, not for which pieces they are.
        for (const std::string& ingredient : recipe->ingredientPrefabs) EXPECT_TRUE(engine::Templates::Exists(ingredient));

        auto* hero = engine::Templates::Instantiate(recipe->resultPrefab)->GetComponent<CharacterBase>();
        ASSERT_NE(hero, nullptr);
        EXPECT_TRUE(expected.isKind(hero));
        // The class name serves as the hero's id and as the tail of its template path, while the
        // Chinese name is what the player sees and what recipes are looked up by.
        EXPECT_EQ(hero->Id, expected.className);
        EXPECT_EQ(hero->ItemName, expected.name);
        // Accepts a radius from 2.0 to 3.0. The scene test below looks for a road cell nearer than
        // 2.0, so a lower radius here could break its setup.
        EXPECT_NEAR(hero->GetAttackRadius(), 2.5f, 0.5f);
        EXPECT_GT(hero->CurrentAttackDamage(), 0);
        EXPECT_FALSE(hero->skillName.empty());
        EXPECT_FALSE(hero->skillDescription.empty());
        EXPECT_FALSE(hero->CanDrag());
        EXPECT_TRUE(hero->InteractionColliders().empty()) << "presses go to the pieces under the hero";
        const engine::SkeletonData* figure = FigureOf(*hero);
        ASSERT_NE(figure, nullptr);
        EXPECT_TRUE(figure->HasAnimation("idle"));
        EXPECT_TRUE(figure->HasAnimation("atk"));
        // The label on the figure must be the whole name, not the text of one of the two pieces.
        EXPECT_EQ(FigureLabel(*hero), expected.name);
    }
    // A fresh null pointer, so the last check shows that none of the failed lookups left a recipe
    // behind.
    const game::HeChengRecipe* recipe = nullptr;
    EXPECT_FALSE(recipes->TryGetRecipe("", recipe));
    // One piece alone is not a name, so a prefix of a recipe's name finds nothing.
    EXPECT_FALSE(recipes->TryGetRecipe("关", recipe));
    EXPECT_FALSE(recipes->TryGetRecipe("关羽 ", recipe)) << "names compare exactly";
    EXPECT_EQ(recipe, nullptr);
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
    EXPECT_EQ(logs().Count(LogLevel::Warning), 0) << logs().Dump();
}

TEST_F(ThreeKingdomsTemplatesTest, ARecipeListReportsAHeroTemplateThatIsNotRegistered) {
    game::HeChengRecipeConfig config;
    // The list holds a null entry, which is skipped, then two recipes of the same name. The first
    // points to a hero nobody registered; it is reported but kept, so it still wins over the
    // usable second one.
    config.Read(nlohmann::json::parse(R"({"recipes": [null, {"characterName": "关羽", "resultPrefab": "ThreeKingdoms/Nobody"},
                                                      {"characterName": "关羽", "resultPrefab": "ThreeKingdoms/GuanYu"}]})"));
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "ThreeKingdoms/Nobody"));
    const game::HeChengRecipe* recipe = nullptr;
    ASSERT_TRUE(config.TryGetRecipe("关羽", recipe));
    EXPECT_EQ(recipe->resultPrefab, "ThreeKingdoms/Nobody") << "the first recipe of the name wins";

    // A recipe without a registered hero forms no group.
    auto shared = std::make_shared<game::HeChengRecipeConfig>(config);
    auto map = boardtest::MakeMap(3, 2, 1);
    // Makes the first row buildable, which gives the two pieces neighbouring cells at x = 0 and x
    // = 1.
    for (int x = 0; x < 3; ++x) map->SetCell(x, 0, game::GridCellType::Buildable, game::GridFaction::Player);
    game::GridMap* board = StartBoard(map);
    auto* guan = engine::Templates::Instantiate(tk::NamePiecePath(FirstName::关))->GetComponent<HeChengCharacter>();
    auto* yu = engine::Templates::Instantiate(tk::NamePiecePath(SecondName::羽))->GetComponent<HeChengCharacter>();
    // The piece is switched to the altered recipes before it is placed, so HeCheng() on it looks
    // the name up there and not in the shipped list.
    guan->recipeConfig = shared;
    board->GetCellView(0, 0)->PutItem(guan);
    board->GetCellView(1, 0)->PutItem(yu);
    guan->HeCheng();
    EXPECT_EQ(guan->CurrentHeChengGroup(), nullptr);
    // The name did match, and the log gives the result as empty. The group is therefore refused
    // because its hero cannot be made, not because the pieces fail to spell a name.
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "匹配到合成配方：关羽，结果预制体：空"));
}

// ---- in the battle scene ----

class ThreeKingdomsSceneTest : public boardtest::BoardTest {
protected:
    engine::Vector2 Screen(const Vector3& world) const {
        const Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
        // Board positions are in world units and the input helpers take screen points, so the
        // depth is dropped after the projection.
        return {s.x, s.y};
    }
    // Plays a whole drag as input: press, a move to the midpoint, a move to the goal, release.
    // From (0, 0) to (4, 2) the midpoint is (2, 1). The closing 0.35 s gives the drop time to
    // finish, so callers can look at the cells right away.
    void Drag(const Vector3& from, const Vector3& to) {
        Press(Screen(from));
        Move(Screen((from + to) / 2.0f));
        Move(Screen(to));
        Release(Screen(to));
        StepSeconds(0.35f);
    }
};

TEST_F(ThreeKingdomsSceneTest, RefreshesBringNamePiecesThatSpellGuanYuWhoHitsMonstersInItsCircle) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(game::KORMScene::Name));
    StepFrames(2);
    game::GameManager* manager = game::GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->CharacterLibrary(), nullptr);
    EXPECT_EQ(manager->CharacterLibrary()->maoBiCommonCharacters.size(), 4u);
    game::PlayerItemGridParent* bag = manager->playerItemGridParent.get();
    ASSERT_NE(bag, nullptr);

    int pieces = 0;
    for (int refresh = 0; refresh < 6; ++refresh) {
        bag->RefreshItems();
        // A total over six refreshes and not a number of distinct pieces: a piece still in its
        // slot after the next refresh would count again.
        for (const auto& slot : bag->Slots()) pieces += dynamic_cast<HeChengCharacter*>(slot->CurrentItem()) != nullptr ? 1 : 0;
    }
    EXPECT_GT(pieces, 0) << "refreshes bring name pieces";
    EXPECT_LT(pieces, 15) << "soldiers stay the common pick";

    // Two free buildable cells of the player side by side with a road cell near them.
    const game::GridMap* board = engine::FindObjectOfType<game::GridMap>();
    const game::GridMapData* map = board->GetGridMapData();
    game::GridCell* left = nullptr;
    game::GridCell* right = nullptr;
    const game::GridCellData buildable(game::GridCellType::Buildable, game::GridFaction::Player);
    // Both loops also stop on a found pair, so the first match in row order wins. The column bound
    // leaves room for the right neighbour: with a width of 10 it ends at column 8.
    for (int row = 0; row < map->Height() && left == nullptr; ++row) {
        for (int column = 0; column + 1 < map->Width() && left == nullptr; ++column) {
            if (board->GetCellData(column, row) != buildable || board->GetCellData(column + 1, row) != buildable) continue;
            // The midpoint of the two cells is taken as the centre of the hero's circle.
            const Vector3 centre = (board->GetCellView(column, row)->Anchor()->position() +
                                    board->GetCellView(column + 1, row)->Anchor()->position()) / 2.0f;
            bool roadNear = false;
            for (int r = 0; r < map->Height(); ++r) {
                for (int c = 0; c < map->Width(); ++c) {
                    if (board->GetCellData(c, r) != game::GridCellData(game::GridCellType::Road, game::GridFaction::Player)) continue;
                    const Vector3 at = board->GetCellView(c, r)->Anchor()->position();
                    // Anything nearer than 2.0 lies within the smallest attack radius the recipe
                    // test accepts, so a monster there should be in reach. Once true, the flag
                    // stays true for the rest of the scan.
                    roadNear = roadNear || (at - centre).Magnitude() < 2.0f;
                }
            }
            if (!roadNear) continue;
            left = board->GetCellView(column, row);
            right = board->GetCellView(column + 1, row);
        }
    }
    // Both pointers are set together, so checking the left one covers the right one too.
    ASSERT_NE(left, nullptr);

    // 关 then 羽, side by side, from the bag.
    for (game::GridCell* cell : {left, right}) {
        // The item is taken out of its cell before it is destroyed, so the cell does not go on
        // holding a dying object.
        if (cell->CurrentItem() != nullptr) engine::Object::Destroy(cell->TakeItem()->gameObject());
    }
    for (const auto& slot : bag->Slots()) {
        if (game::PlacedItemBase* item = slot->TakeItem()) engine::Object::Destroy(item->gameObject());
    }
    // Lets the destructions take effect before new pieces arrive.
    StepFrames(1);
    ASSERT_TRUE(bag->TryAddItemToFirstEmptySlot(
        engine::Templates::Instantiate(tk::NamePiecePath(FirstName::关))->GetComponent<game::PlacedItemBase>()));
    ASSERT_TRUE(bag->TryAddItemToFirstEmptySlot(
        engine::Templates::Instantiate(tk::NamePiecePath(SecondName::羽))->GetComponent<game::PlacedItemBase>()));
    // The slots were just emptied, so the two pieces went into slots 0 and 1 in the order they
    // were added. That also makes the static casts valid.
    auto* guan = static_cast<HeChengCharacter*>(bag->Slots()[0]->CurrentItem());
    auto* yu = static_cast<HeChengCharacter*>(bag->Slots()[1]->CurrentItem());
    Drag(bag->Slots()[0]->Anchor()->position(), left->Anchor()->position());
    // The name is read from left to right, so 关 goes to the left cell and 羽 to the right. The
    // second drop completes it.
    Drag(bag->Slots()[1]->Anchor()->position(), right->Anchor()->position());
    // Comparing pointers shows that the drag moved the original pieces instead of putting new ones
    // on the board.
    ASSERT_EQ(left->CurrentItem(), guan);
    ASSERT_EQ(right->CurrentItem(), yu);
    ASSERT_NE(guan->CurrentHeChengGroup(), nullptr);
    // Kept as a Ref because the hero is expected to die later in this test; a raw pointer could
    // not show that.
    const engine::Ref<CharacterBase> hero(guan->CurrentHeChengGroup()->ResultObject());
    ASSERT_NE(dynamic_cast<game::GuanYu*>(hero.get()), nullptr);

    // A monster on a road cell inside the circle takes the hero's hits.
    game::GridCell* road = nullptr;
    for (const auto& cell : hero->AttackRadiusGridCells()) {
        // Without a break the last road cell in the circle wins, and any of them would do.
        if (cell->CellData().Type == game::GridCellType::Road) road = cell.get();
    }
    ASSERT_NE(road, nullptr);
    engine::GameObject* object = engine::GameObject::Create("TestMonster");
    // The position is set before RefreshCurrentGridCell() below, so the monster is assigned the
    // road cell and not the place where it was created.
    object->transform()->SetPosition(road->Anchor()->position());
    auto* monster = object->AddComponent<game::Monster>();
    // Far more than one hit takes, so the monster survives and the loss can be read off exactly.
    monster->HP = 100000.0f;
    monster->SetMaxHP(100000.0f);
    monster->SetUseCustomMovement(true);
    monster->RefreshCurrentGridCell();
    // No spawner made this monster, so the test enters it in the manager's wave list itself.
    manager->currentWaveMonsters.emplace_back(monster);
    // Waits one attack interval and a little more, enough for one hit but not two. At a speed of 2
    // attacks per second that is 0.5 + 0.1 = 0.6 s.
    StepSeconds(1.0f / hero->GetAttackSpeed() + 0.1f);
    EXPECT_FLOAT_EQ(monster->HP, 100000.0f - static_cast<float>(hero->CurrentAttackDamage()));

    // Saves a picture of the board when the environment variable holds a path. Normal runs skip
    // this, and no check depends on it.
    if (const char* out = std::getenv("KORM_NAME_PICTURE_OUT")) {
        world().Service<engine::RenderService>().RenderToTexture()->SavePNG(out);
    }

    // Moving 羽 away removes the hero.
    game::GridCell* elsewhere = nullptr;
    for (int row = 0; row < map->Height() && elsewhere == nullptr; ++row) {
        for (int column = 0; column < map->Width(); ++column) {
            game::GridCell* cell = board->GetCellView(column, row);
            // The target has to be free and in another row than the left cell, so the moved piece
            // cannot end up beside 关 again and keep the name whole.
            if (board->GetCellData(column, row) == buildable && cell->CurrentItem() == nullptr && cell != left &&
                cell != right && cell->y() != left->y()) {
                elsewhere = cell;
                // Leaves the inner loop alone; the outer one ends through its own test of
                // elsewhere.
                break;
            }
        }
    }
    ASSERT_NE(elsewhere, nullptr);
    Drag(right->Anchor()->position(), elsewhere->Anchor()->position());
    EXPECT_EQ(elsewhere->CurrentItem(), yu);
    // The Ref turning false shows that the hero object was destroyed, not just removed from the
    // group.
    EXPECT_FALSE(hero);
    EXPECT_EQ(guan->CurrentHeChengGroup(), nullptr);
}

}  // namespace
