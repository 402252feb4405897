#include "game/online/GameData.h"

#include "game/match/EventCenter.h"
#include "game/ui/CurLevelInfo.h"

#include "tests/support/EngineFixture.h"

using namespace game;

namespace {

class GameDataTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        EventCenter::Instance()->AddEventListener(GameEvent::体力变化,
                                                  engine::Delegate<void()>::Lambda([this] { ++energyEvents; }));
    }
    int energyEvents = 0;
};

TEST_F(GameDataTest, StartsWithTheDefaultsBeforeAnyProfile) {
    GameData* data = GameData::Instance();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data, GameData::Instance());
    EXPECT_EQ(data->CurrentEnergy(), 0);
    EXPECT_EQ(data->CurrentMapId(), 0);
    EXPECT_EQ(data->MaxEnergy, 30);
    EXPECT_EQ(data->StartGameNeedNum, 5);
    EXPECT_STREQ(GameData::InitialWeaponGrantKeyPrefix, "InitialWhiteWeaponsGranted_");
}

TEST_F(GameDataTest, EachWorldHasItsOwnInstance) {
    GameData::Instance()->SetCurrentMapId(3);
    RestartWorld();
    EXPECT_EQ(GameData::Instance()->CurrentMapId(), 0);
}

TEST_F(GameDataTest, EnergySetterStoresAtLeastZeroAndAlwaysSignals) {
    struct Row {
        int value, stored;
    };
    const Row rows[] = {{-5, 0}, {45, 45}, {12, 12}, {12, 12}, {0, 0}};
    int expectedEvents = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        GameData::Instance()->SetCurrentEnergy(row.value);
        EXPECT_EQ(GameData::Instance()->CurrentEnergy(), row.stored);
        EXPECT_EQ(energyEvents, ++expectedEvents);
    }
}

TEST_F(GameDataTest, ChangeCurrentEnergySignalsButNeverStores) {
    struct Row {
        int energy, delta;
        bool signals;
    };
    const Row rows[] = {{28, 5, true}, {30, 5, false}, {3, -5, true}, {0, -1, false},
                        {45, -1, true}, {10, 0, false}, {5, 2147483647, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.energy) + " + " + std::to_string(row.delta));
        GameData::Instance()->SetCurrentEnergy(row.energy);
        energyEvents = 0;
        GameData::Instance()->ChangeCurrentEnergy(row.delta);
        EXPECT_EQ(energyEvents, row.signals ? 1 : 0);
        EXPECT_EQ(GameData::Instance()->CurrentEnergy(), row.energy);
    }
}

TEST_F(GameDataTest, RankIsTheSameDefaultObjectUntilReplaced) {
    GameData* data = GameData::Instance();
    CurLevelInfo& first = data->curLevelInfo();
    EXPECT_EQ(&first, &data->curLevelInfo());
    EXPECT_EQ(first.CurStars, CurLevelInfo::CreateDefault().CurStars);
    EXPECT_EQ(first.data, CurLevelInfo::CreateDefault().data);

    CurLevelInfo replacement;
    replacement.CurStars = 7;
    data->SetCurLevelInfo(replacement);
    EXPECT_EQ(data->curLevelInfo().CurStars, 7);
}

}  // namespace
