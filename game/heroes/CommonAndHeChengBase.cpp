/*
 * Runs a placed unit's combat: level-based stats, the monsters in range, the attack timer, and the
 * stuns, seals and bonuses that change them. Update drives it each frame, first facing, then stun,
 * then the timer, which calls AttackOnce when a period is full and a target is in range. Stats are
 * worked out on request from the level, weapon, side and sandstorm, so a change shows at the next
 * call. The range list is different: it is refreshed at most once per frame and shared by facing,
 * attacking and searching.
 */
#include "game/heroes/CommonAndHeChengBase.h"

#include "game/enemies/Monster.h"
#include "game/enemies/SandstormStatus.h"
#include "game/heroes/MonsterRangeTable.h"
#include "game/heroes/PlayerGameInDataSO.h"
#include "game/heroes/WeaponBase.h"
#include "game/heroes/WeaponLibrarySO.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/SpineEffectPool.h"

#include "engine/anim/SkeletonComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

namespace {

// These stand in when a unit's level table is empty. With a radius of 0 its reach comes from the
// weapon alone.
constexpr float FALLBACK_DAMAGE = 1.0f;
constexpr float FALLBACK_SPEED = 1.01f;
constexpr float FALLBACK_RADIUS = 0.0f;
// Keeps the animation factor finite when the speed is 0.
constexpr float MIN_ANIMATION_SPEED = 0.0001f;
// Closer than this in x, the unit keeps its facing.
constexpr float FACING_DEAD_ZONE = 0.001f;
// The stun effect sits this far above the unit's highest visible part, and at least the minimum
// above its origin; the default lift is for a unit with nothing visible.
constexpr float STUN_EFFECT_CLEARANCE = 0.1f;
constexpr float STUN_EFFECT_MIN_LIFT = 0.45f;
constexpr float STUN_EFFECT_DEFAULT_LIFT = 0.65f;

bool Contains(const engine::RecycledVector<Monster*>& monsters, const Monster* monster) {
    return std::find(monsters.begin(), monsters.end(), monster) != monsters.end();
}

// Raises top to the highest point of every visible sprite and skeleton in the object's tree (the
// ones of inactive objects and those on their way out do not count), and notes whether there was any.
void RaiseToVisibleTop(const engine::GameObject& object, float& top, bool& anyVisible) {
    // Stops the whole branch, so children of an inactive object are not visited either.
    if (!object.activeInHierarchy()) return;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        const engine::Component* component = object.ComponentAt(i);
        if (component->IsPendingDestroy()) continue;
        if (const auto* sprite = dynamic_cast<const engine::SpriteRenderer*>(component)) {
            if (!sprite->isActiveAndEnabled()) continue;
            anyVisible = true;
            // A renderer without a sprite has no rectangle to measure and counts by its
            // transform's height.
            top = std::max(top, sprite->sprite() ? sprite->worldRect().yMax() : sprite->transform()->position().y);
        } else if (const auto* skeleton = dynamic_cast<const engine::SkeletonComponent*>(component)) {
            if (!skeleton->isActiveAndEnabled()) continue;
            anyVisible = true;
            top = std::max(top, skeleton->WorldBounds().yMax());
        }
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) RaiseToVisibleTop(*object.ChildAt(i), top, anyVisible);
}

}  // namespace

void CommonAndHeChengBase::Awake() {
    PlacedItemBase::Awake();
    inRangeScratch_.reserve(Monster::LIST_RESERVE);
    inCircle_.reserve(Monster::LIST_RESERVE);
    enemiesInRangeOrdered_.reserve(Monster::LIST_RESERVE);
    // Comes last and may mount a weapon, which runs that weapon's OnInit during this Awake.
    LoadWeaponFromConfig();
}

void CommonAndHeChengBase::OnDestroy() {
    PlacedItemBase::OnDestroy();
    // The stun effect is borrowed from a pool, so it is stopped here explicitly.
    HideStunEffect();
}

// -- stats --

float CommonAndHeChengBase::LevelValue(const LevelValues& values, float fallback) const {
    if (values.empty()) return fallback;
    // Levels count from 1, and those beyond the table use its nearest end: with three values,
    // level 5 reads index 2 and level 0 reads index 0.
    const int index = std::clamp(level - 1, 0, static_cast<int>(values.size()) - 1);
    return values[static_cast<size_t>(index)];
}

float CommonAndHeChengBase::GetConfiguredAttackDamage() const { return LevelValue(attackDamage, FALLBACK_DAMAGE); }

int CommonAndHeChengBase::CurrentAttackDamage() const {
    // Leaves out weapon and sandstorm. In the default rounding mode halves go to the even number:
    // 2.5 gives 2, 3.5 gives 4.
    return static_cast<int>(std::nearbyint(GetConfiguredAttackDamage()));
}

float CommonAndHeChengBase::GetCurrentLevelBaseAttackDamage() const {
    // The sandstorm applies here but the weapon does not, unlike in GetAttackDamage.
    return GetConfiguredAttackDamage() * SandstormAttackMultiplier();
}

float CommonAndHeChengBase::GetAttackDamage() const {
    float damage = GetConfiguredAttackDamage();
    if (const WeaponBase* weapon = Weapon()) {
        // The weapon's damage is added before its multiplier. Configured 20, weapon 10, multiplier
        // 1.5 and sandstorm 0.8 give (20 + 10) * 1.5 * 0.8 = 36.
        damage = (damage + static_cast<float>(weapon->attackDamage)) * weapon->GetAttackDamageMultiplier();
    }
    return damage * SandstormAttackMultiplier();
}

float CommonAndHeChengBase::GetAttackDamage(Monster* target) const {
    const float damage = GetAttackDamage();
    const WeaponBase* weapon = Weapon();
    // The bonus against this target comes on top of everything in the general figure, sandstorm
    // included.
    return weapon != nullptr ? damage * weapon->GetAttackDamageMultiplierAgainst(target) : damage;
}

float CommonAndHeChengBase::GetConfiguredAttackSpeed() const { return LevelValue(attackSpeed, FALLBACK_SPEED); }

float CommonAndHeChengBase::GetAttackSpeed() const {
    const WeaponBase* weapon = Weapon();
    float speed = GetConfiguredAttackSpeed();
    if (weapon != nullptr) speed += weapon->AttackSpeed();
    float sideMultiplier = 1.0f;
    if (const GameManager* manager = GameManager::Instance()) {
        sideMultiplier = Faction == GridFaction::Enemy ? manager->EnemyAttackSpeedMultiplier
                                                        : manager->PlayerAttackSpeedMultiplier;
    }
    // The side's and the unit's own multipliers add their excess over 1.
    const float factor = std::max(0.0f, sideMultiplier + personalAttackSpeedMultiplier - 1.0f);
    return speed * factor * (weapon != nullptr ? weapon->GetAttackSpeedMultiplier() : 1.0f);
}

float CommonAndHeChengBase::GetAttackAnimationTimeScale(float animationDuration) const {
    if (animationDuration <= 0.0f) return 1.0f;
    // Speeds an animation up to fit the attack period but never slows it: 0.8 s at 2 attacks per
    // second plays at 1.6 and takes 0.5 s, while 0.4 s at 1 per second stays at 1.
    return std::max(1.0f, animationDuration * std::max(GetAttackSpeed(), MIN_ANIMATION_SPEED));
}

float CommonAndHeChengBase::CurrentAttackRadius() const { return LevelValue(attackRadius, FALLBACK_RADIUS); }

float CommonAndHeChengBase::GetWeaponAttackRadius() const {
    const WeaponBase* weapon = Weapon();
    return weapon != nullptr ? weapon->attackRadius : 0.0f;
}

float CommonAndHeChengBase::GetAttackRadius() const {
    // The multiplier covers the weapon's reach too: (2 + 0.5) * 2 = 5.
    return (CurrentAttackRadius() + GetWeaponAttackRadius()) * attackRadiusMultiplier;
}

// -- targets --

void CommonAndHeChengBase::RefreshEnemiesInRange() {
    const int frame = engine::Time::frameCount();
    if (lastEnemyRefreshFrame_ == frame) return;
    // Stamped before anything else, so a second call in the same frame returns at once, even
    // without a match. A radius or side changed after the first call therefore takes effect in the
    // next frame.
    lastEnemyRefreshFrame_ = frame;

    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) {
        enemiesInRangeOrdered_.clear();
        return;
    }
    const float radius = GetAttackRadius();
    const engine::Vector3 origin = transform()->position();

    // Monsters are measured at the anchor of the cell they stand on, in the board plane; the
    // world's table has the listed ones on a cell in list order, with their anchors. Who stands
    // within the circle is worked out again only when the table's entries, the unit's place or its
    // radius changed; a monster's side is asked every time.
    MonsterRangeTable& table = engine::World::Current()->Service<MonsterRangeTable>();
    const std::vector<MonsterRangeTable::Entry>& entries = table.EntriesFor(*manager);
    const CircleQuery query{table.ContentVersion(), origin.x, origin.y, radius};
    // Exact float comparison is right here: any difference, however small, asks a new question.
    // inCircle_ holds bare pointers from one frame to the next, so the table's version has to
    // change whenever an entry goes.
    if (query.tableVersion != circleQuery_.tableVersion || query.x != circleQuery_.x || query.y != circleQuery_.y ||
        query.radius != circleQuery_.radius) {
        inCircle_.clear();
        for (const MonsterRangeTable::Entry& entry : entries) {
            const float dx = entry.x - origin.x;
            const float dy = entry.y - origin.y;
            // Compared as squares, without a root; an anchor exactly on the circle is in range.
            if (dx * dx + dy * dy <= radius * radius) inCircle_.push_back(entry.monster);
        }
        circleQuery_ = query;
    }
    engine::RecycledVector<Monster*>& inRange = inRangeScratch_;
    inRange.clear();
    for (Monster* monster : inCircle_) {
        // A unit's targets are the monsters with its own Faction value, not the opposite one. The
        // second test lets a monster listed twice in only once.
        if (monster->Faction == Faction && !Contains(inRange, monster)) inRange.push_back(monster);
    }

    // Monsters that stay keep their place; newcomers go to the end in live-list order.
    std::erase_if(enemiesInRangeOrdered_, [&inRange](const engine::Ref<Monster>& kept) {
        return !kept || !Contains(inRange, kept.get());
    });
    // Leavers are erased before newcomers are added. From A, B, C, if B leaves and D enters, the
    // list is A, C, D; a B that returns goes last. The front entry thus stays the same while it is
    // in range.
    for (Monster* monster : inRange) {
        const bool listed = std::any_of(enemiesInRangeOrdered_.begin(), enemiesInRangeOrdered_.end(),
                                        [monster](const engine::Ref<Monster>& kept) { return kept.get() == monster; });
        if (!listed) enemiesInRangeOrdered_.emplace_back(monster);
    }
}

const CommonAndHeChengBase::MonsterList& CommonAndHeChengBase::EnemiesInRange() {
    RefreshEnemiesInRange();
    // This is the unit's own list, edited in place by the next frame's refresh. Code that holds it
    // longer needs a copy.
    return enemiesInRangeOrdered_;
}

std::vector<engine::Ref<Monster>> CommonAndHeChengBase::FindEnemiesInRange() {
    const MonsterList& inRange = EnemiesInRange();
    // Builds a new vector on each call; EnemiesInRangeCopy reuses storage instead.
    return {inRange.begin(), inRange.end()};
}

// Takes over the unit's spare storage so that repeated copies need not allocate. A second copy
// alive at the same time finds that storage taken and fills its own.
CommonAndHeChengBase::EnemiesInRangeCopy::EnemiesInRangeCopy(CommonAndHeChengBase& unit)
    : unit_(&unit), monsters_(std::move(unit.enemyCopyRoom_)) {
    const MonsterList& inRange = unit.EnemiesInRange();
    monsters_.assign(inRange.begin(), inRange.end());
}

CommonAndHeChengBase::EnemiesInRangeCopy::~EnemiesInRangeCopy() {
    CommonAndHeChengBase* unit = unit_.get();
    if (unit == nullptr) return;
    // Emptied before the storage goes back, so the unit keeps the room but no references to
    // monsters. If the unit is gone, the storage ends with this copy.
    monsters_.clear();
    unit->enemyCopyRoom_ = std::move(monsters_);
}

Monster* CommonAndHeChengBase::FindNearestMonster() {
    const engine::Vector3 origin = transform()->position();
    Monster* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (const engine::Ref<Monster>& entry : EnemiesInRange()) {
        Monster* monster = entry.get();
        if (monster == nullptr) continue;
        // Range was decided by cell anchors, but nearness goes by the monsters' real positions,
        // depth included. On a tie the earlier entry of the list wins.
        const float distance = (monster->transform()->position() - origin).SqrMagnitude();
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = monster;
            nearestDistance = distance;
        }
    }
    return nearest;
}

bool CommonAndHeChengBase::TryGetMonsterSpawnPosition(engine::Vector3& position) const {
    // Set first, so that a false return leaves zero and not the caller's old value.
    position = engine::Vector3::zero();
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return false;
    const auto& road = Faction == GridFaction::Enemy ? manager->enemyRoadPathWorldSpace : manager->roadPathWorldSpace;
    if (road.empty()) return false;
    position = road.front();
    return true;
}

// -- attack loop --

bool CommonAndHeChengBase::IsCanAttack() {
    // The range list comes last, so a sealed or stunned unit does not refresh it here.
    return !isSealed_ && !IsAttackStunned() && !EnemiesInRange().empty();
}

// A stun does not block skills; only a seal or being off the board does.
bool CommonAndHeChengBase::IsCanSkill() { return !isSealed_ && IsPlacedOnMap(); }

// Facing, then the stun countdown (which holds the timer, the frame it ends in included), then the
// timer: it restarts every period whether or not the unit attacked. Off the board the timer stays 0.
void CommonAndHeChengBase::Update() {
    const float deltaTime = engine::Time::deltaTime();
    if (IsPlacedOnMap()) UpdateFacing();

    // Stands before the board test, so a stun also runs out while the unit is off the board.
    if (attackStunRemaining_ > 0.0f) {
        attackStunRemaining_ = std::max(0.0f, attackStunRemaining_ - deltaTime);
        if (attackStunRemaining_ <= 0.0f) HideStunEffect();
        return;
    }
    if (!IsPlacedOnMap()) {
        attackTimer_ = 0.0f;
        return;
    }
    if (IsAttackTimerPaused()) return;

    attackTimer_ += deltaTime;
    // A speed of 0 or less never completes a period (a negative one must not fire every frame).
    const float speed = GetAttackSpeed();
    if (!(speed > 0.0f) || attackTimer_ < 1.0f / speed) return;
    if (IsPlacedOnMap() && IsCanAttack()) AttackOnce();
    // Time beyond the period is dropped, not carried over: at speed 2 the period is 0.5 s, but
    // with frames of 0.2 s the unit attacks every 0.6 s. As this follows AttackOnce, it also
    // overwrites anything that call left in the timer.
    attackTimer_ = 0.0f;
}

// -- facing --

void CommonAndHeChengBase::UpdateFacing() {
    float targetX = 0.0f;
    bool hasTarget = false;
    // Takes the first living entry, the one longest in range, not the nearest, so the unit does
    // not turn back and forth as monsters pass each other.
    for (const engine::Ref<Monster>& entry : EnemiesInRange()) {
        if (!entry) continue;
        targetX = entry->transform()->position().x;
        hasTarget = true;
        break;
    }
    // With nobody in range the unit looks to where its side's road begins; without a road it keeps
    // its facing.
    if (!hasTarget) {
        engine::Vector3 spawn;
        if (!TryGetMonsterSpawnPosition(spawn)) return;
        targetX = spawn.x;
    }
    const float unitX = transform()->position().x;
    if (std::fabs(targetX - unitX) <= FACING_DEAD_ZONE) return;
    const bool faceRight = targetX > unitX;
    // The facing is applied only when it changes. An unset value matches neither side, so the
    // first one found is always applied.
    if (currentFacingRight_.has_value() && *currentFacingRight_ == faceRight) return;
    currentFacingRight_ = faceRight;
    ApplyHorizontalFacing(faceRight);
}

void CommonAndHeChengBase::ApplyHorizontalFacing(bool faceRight) {
    // Flips when the wanted side differs from the one the art is drawn for, whichever that is.
    if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->SetFlipX(faceRight != visualFacesRightByDefault);
}

bool CommonAndHeChengBase::TryApplySpineHorizontalFacing(engine::SkeletonComponent* skeleton, bool faceRight) const {
    if (skeleton == nullptr) return false;
    // Comes before skeleton() is asked for, so that a component not yet set up can provide its
    // figure.
    skeleton->Initialize(false);
    engine::Skeleton* figure = skeleton->skeleton();
    if (figure == nullptr) return false;
    // Only the sign carries the facing, so the size is kept: art drawn facing right at 0.8 becomes
    // -0.8 to face left. A scale near 0 has no usable size and is replaced by 1.
    float magnitude = std::fabs(figure->scaleX());
    if (magnitude <= 0.0001f) magnitude = 1.0f;
    figure->SetScaleX(faceRight != visualFacesRightByDefault ? -magnitude : magnitude);
    return true;
}

// -- stun, seal, sandstorm --

void CommonAndHeChengBase::StunAttack(float duration) {
    // Written as a negation so that NaN is turned away along with 0 and negative durations.
    if (!(duration > 0.0f)) return;
    const float previous = attackStunRemaining_;
    // Stuns do not add up: the longer remaining time wins.
    attackStunRemaining_ = std::max(previous, duration);
    // Runs for every stun, even one too short to change the remaining time. With 2 s left, a 1 s
    // stun leaves 2 s and the shown effect alone, yet still resets the attack timer.
    OnAttackStunned();
    if (!(previous > 0.0f)) ShowStunEffect();
    attackTimer_ = 0.0f;
}

void CommonAndHeChengBase::ShowStunEffect() {
    if (stunEffectHandle_.IsActive()) return;
    stunEffectHandle_ = SpineEffectPool::PlayAllyStun(transform(), StunEffectOffset());
}

void CommonAndHeChengBase::HideStunEffect() {
    stunEffectHandle_.Stop();
    // OnDestroy calls this whether or not a stun was shown, so an empty handle must accept Stop.
    stunEffectHandle_ = PooledSpineEffectHandle();
}

engine::Vector3 CommonAndHeChengBase::StunEffectOffset() const {
    const float unitY = transform()->position().y;
    float top = unitY;
    bool anyVisible = false;
    RaiseToVisibleTop(*gameObject(), top, anyVisible);
    // A unit whose top is 0.2 above its origin gets 0.3, raised to the minimum of 0.45; one 1.0
    // high gets 1.1.
    const float lift = anyVisible ? std::max(STUN_EFFECT_MIN_LIFT, top - unitY + STUN_EFFECT_CLEARANCE)
                                  : STUN_EFFECT_DEFAULT_LIFT;
    return stunEffectWorldOffset + engine::Vector3(0.0f, lift, 0.0f);
}

void CommonAndHeChengBase::SealAttack(const std::string& sealEffectTemplate) {
    // Set before the effect is tried, so the seal holds even if its template cannot be made.
    // Sealing again keeps the effect already there.
    isSealed_ = true;
    if (!sealEffectInstance_ && !sealEffectTemplate.empty()) {
        if (engine::GameObject* seal = engine::Templates::Instantiate(sealEffectTemplate, transform())) {
            seal->SetName("SealEffect");
            seal->transform()->SetLocalPosition(engine::Vector3::zero());
            seal->transform()->SetLocalRotation(engine::Quaternion::identity());
            sealEffectInstance_ = seal;
        } else {
            engine::Log::Warning("封印特效模板 " + sealEffectTemplate + " 不存在，单位仍被封印。", this);
        }
    }
    attackTimer_ = 0.0f;
}

void CommonAndHeChengBase::ClearSeal() {
    isSealed_ = false;
    if (engine::GameObject* seal = sealEffectInstance_.get()) {
        // Hides the effect at once, since the destroyed object may last until the end of the
        // frame.
        seal->SetActive(false);
        engine::Object::Destroy(seal);
    }
    sealEffectInstance_.Reset();
}

bool CommonAndHeChengBase::ApplySandstormAttackReduction(float reductionPercent, const std::string& effectTemplate,
                                                         std::shared_ptr<const engine::SkeletonData> fallbackSkeleton) {
    if (!(reductionPercent > 0.0f)) return false;
    // One status serves the unit: later reductions go to the same component. A percentage of 0 or
    // less returns earlier and adds none.
    if (!sandstormStatus_) sandstormStatus_ = gameObject()->AddComponent<SandstormStatus>();
    return sandstormStatus_->Apply(reductionPercent, effectTemplate, std::move(fallbackSkeleton));
}

void CommonAndHeChengBase::ClearSandstormAttackReduction() {
    if (SandstormStatus* status = sandstormStatus_.get()) status->Clear();
    // With the reference empty the attack multiplier is 1 again, and the next reduction adds a new
    // status.
    sandstormStatus_.Reset();
}

float CommonAndHeChengBase::SandstormAttackMultiplier() const {
    const SandstormStatus* status = sandstormStatus_.get();
    return status != nullptr ? status->AttackMultiplier() : 1.0f;
}

// -- bonuses --

bool CommonAndHeChengBase::TryApplyWindFireWheel(float bonusPercent) {
    if (hasReceivedWindFireWheel_) return false;
    // Set whatever the bonus is, so even one of 0 uses up the unit's single chance.
    hasReceivedWindFireWheel_ = true;
    AddAttackSpeedBonusPercent(bonusPercent);
    return true;
}

void CommonAndHeChengBase::AddAttackSpeedBonusPercent(float bonusPercent) {
    // Bonuses add up in points: two of 20 take the multiplier from 1.0 to 1.4. Negative ones are
    // ignored.
    personalAttackSpeedMultiplier += std::max(0.0f, bonusPercent) / 100.0f;
}

void CommonAndHeChengBase::DoubleAttackRange() {
    if (isAttackRangeDoubled_) return;
    isAttackRangeDoubled_ = true;
    // The changed radius no longer matches the stored circle query, so the next refresh measures
    // the monsters again.
    attackRadiusMultiplier *= 2.0f;
}

// -- levels --

void CommonAndHeChengBase::Upgrade() {
    if (level >= maxLevel) return;
    ++level;
    // A real upgrade also lifts seal and sandstorm; at the top level the early return leaves both
    // in place. Downgrade and SetLevel do not touch them.
    ClearSeal();
    ClearSandstormAttackReduction();
    ShowLevel();
    OnUpgraded();
}

void CommonAndHeChengBase::Downgrade() {
    if (level <= 1) return;
    --level;
    ShowLevel();
    OnDowngraded();
}

void CommonAndHeChengBase::SetLevel(int targetLevel) {
    // The inner max keeps the upper bound from falling below 1, as std::clamp needs ordered
    // bounds.
    level = std::clamp(targetLevel, 1, std::max(1, maxLevel));
    ShowLevel();
    OnLevelSet();
}

void CommonAndHeChengBase::ShowLevel() {
    // The level has already changed by now; without a text only its display is skipped.
    if (!levelText) {
        engine::Log::Error("等级Text 为空", this);
        return;
    }
    levelText->SetText(std::to_string(level));
}

// -- weapon --

WeaponBase* CommonAndHeChengBase::Weapon() const {
    // A weapon on its way out is not returned from the cache; the search below runs instead.
    if (WeaponBase* cached = cachedWeapon_.get(); cached != nullptr && !cached->IsPendingDestroy()) return cached;
    // Most units carry none: the search is only worth repeating once something under the unit changed.
    const uint64_t version = gameObject()->subtreeVersion();
    // A failed search is remembered with the subtree's version, and while that stays the same the
    // answer is nullptr without searching.
    if (!cachedWeapon_ && weaponAbsentAt_ == version) return nullptr;
    cachedWeapon_ = GetComponentInChildren<WeaponBase>(true);
    if (cachedWeapon_) {
        weaponAbsentAt_.reset();
    } else {
        weaponAbsentAt_ = version;
    }
    return cachedWeapon_.get();
}

// The loadout is the player's, whichever side the unit is on.
void CommonAndHeChengBase::LoadWeaponFromConfig() {
    PlayerGameInDataSO* loadout = PlayerGameInDataSO::Instance();
    if (loadout == nullptr) return;
    if (const WeaponBase* weaponTemplate = loadout->GetWeapon(Id)) {
        MountWeapon(WeaponLibrarySO::TemplatePathOf(weaponTemplate));
    }
}

void CommonAndHeChengBase::ApplyWeapon(const std::string& weaponTemplate) {
    if (weaponTemplate.empty()) return;
    // The old weapon is destroyed before the new template is tried, so a missing template does not
    // bring it back. An empty name returns earlier and leaves it alone.
    if (WeaponBase* current = Weapon()) engine::Object::Destroy(current->gameObject());
    RefreshWeapon();
    MountWeapon(weaponTemplate);
}

void CommonAndHeChengBase::MountWeapon(const std::string& weaponTemplate) {
    if (weaponTemplate.empty()) return;
    engine::Transform* mount = weaponMountPoint ? weaponMountPoint.get() : transform();
    engine::GameObject* weaponObject = engine::Templates::Instantiate(weaponTemplate, mount);
    if (weaponObject == nullptr) {
        engine::Log::Warning("武器模板 " + weaponTemplate + " 不存在，" + ItemName + " 不带武器。", this);
        return;
    }
    WeaponBase* weapon = weaponObject->GetComponent<WeaponBase>();
    if (weapon == nullptr) {
        engine::Log::Warning("武器模板 " + weaponTemplate + " 上没有武器组件，" + ItemName + " 不带武器。", this);
        // The copy is already attached to the unit, so without a weapon component it has to be
        // removed again.
        engine::Object::Destroy(weaponObject);
        return;
    }
    weaponObject->transform()->SetLocalPosition(engine::Vector3::zero());
    weaponObject->transform()->SetLocalRotation(engine::Quaternion::identity());
    // Cached before OnInit, so a call to Weapon() from there finds this weapon without a search.
    cachedWeapon_ = weapon;
    weapon->OnInit();
}

void CommonAndHeChengBase::NotifyMonsterHit(Monster* monster) {
    if (WeaponBase* weapon = Weapon()) weapon->OnHitMonster(monster);
}

void CommonAndHeChengBase::NotifyMonsterHit(Monster* monster, bool attackHitEffectState) {
    if (WeaponBase* weapon = Weapon()) weapon->OnHitMonster(monster, attackHitEffectState);
}

void CommonAndHeChengBase::NotifyMonsterKilled(Monster* monster) {
    // This is how a weapon learns of kills; ChaseWindSword gains its stacks here. Without a weapon
    // the report is dropped.
    if (WeaponBase* weapon = Weapon()) weapon->OnKillMonster(monster);
}

}  // namespace game
