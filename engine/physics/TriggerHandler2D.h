#pragma once
// Implemented by components that want trigger notifications. After each fixed step the physics
// calls these on every active, enabled component of both objects of a touching collider pair
// (and of the object of each collider's rigid body, when that is another object):
//
//   class SlowZone : public Component, public TriggerHandler2D {
//   protected:
//       void OnTriggerEnter2D(Collider2D* other) override;
//   };
//
// `other` is the collider of the other object, valid for the call only. Enter comes in the step a
// contact starts, Stay in every later step while it lasts, Exit in the step it ends, or at once
// when a collider of the pair is disabled, deactivated or destroyed (then the other side hears it
// first; an object being destroyed does not hear its own exits). Within a step: exits, then
// enters, then stays, each in the order the colliders were enabled; handlers may disable, destroy
// or add colliders, and a pair that ended meanwhile reports nothing more.

namespace engine {

class Collider2D;

class TriggerHandler2D {
public:
    virtual ~TriggerHandler2D() = default;

    virtual void OnTriggerEnter2D(Collider2D* other) {}
    virtual void OnTriggerStay2D(Collider2D* other) {}
    virtual void OnTriggerExit2D(Collider2D* other) {}
};

}  // namespace engine
