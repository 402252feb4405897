#pragma once
// Base of everything in a scene (GameObject, Component) and Ref<T>, the weak handle that the
// rest of the code keeps instead of a pointer. A Ref reads as empty once its object is destroyed.

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

class GameObject;
class Object;
class World;

// How a keeper (an object pool) takes over an object ended by Object::DestroyOrKeep.
struct KeepHooks {
    // At the end of the frame, in turn with the destroys, before anything of the object is ended:
    // true to take it; false destroys it as usual.
    bool (*accept)(GameObject& object, Object& keeper) = nullptr;
    // Then, once the object is no longer pending and has been made inactive (its components
    // disabled, their routines stopped): the keeper's part.
    void (*keep)(GameObject& object, Object& keeper) = nullptr;
};

// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Objects and components are made and dropped by the hundred in play: their memory is
    // recycled (over-aligned classes go to the heap as usual).
    static void* operator new(size_t size);
    static void operator delete(void* object, size_t size);
    static void* operator new(size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }
    static void operator delete(void* object, size_t size, std::align_val_t alignment) {
        ::operator delete(object, size, alignment);
    }

    virtual const std::string& name() const { return sharedName_ != nullptr ? *sharedName_ : name_; }
    // Copied into the name's own room, which it keeps: a name set again and again (a pooled
    // object's) does not allocate once the room is there.
    virtual void SetName(std::string_view name) {
        name_.assign(name);
        sharedName_ = nullptr;
    }
    // Room for names up to `length` characters (a pool's object named anew with every life).
    void ReserveName(size_t length) { name_.reserve(length); }
    // Takes the string itself, room and all, as the name: a name put together in room kept for it.
    virtual void TakeName(std::string&& name) {
        name_ = std::move(name);
        sharedName_ = nullptr;
    }
    uint64_t GetInstanceID() const { return instanceId_; }
    // False once destroyed (end of frame after Destroy); a Ref to it is empty from then on.
    bool IsAlive() const { return token_->alive; }
    // True from the Destroy call until the object is gone.
    bool IsPendingDestroy() const { return pendingDestroy_; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
    // Every Ref taken so far reads as empty from now on, as after a destroy, and the object gets a
    // new instance id: the next Refs see another object. For pools that reuse an object in place
    // of destroying it and making a copy; the object itself stays as it is.
    void TakeNewIdentity();

    // Destroys at the end of the current frame, or after delaySeconds of scaled time.
    // A GameObject takes its children and components along; a component goes alone.
    static void Destroy(Object* object, float delaySeconds = 0.0f);
    // Destroys now: OnDisable and OnDestroy run before the call returns.
    static void DestroyImmediate(Object* object);
    // Destroy at the end of the frame (pending from the call on, in turn with the frame's other
    // destroys), unless `keeper` is still there then and its hooks take the object over.
    static void DestroyOrKeep(GameObject* object, Object* keeper, const KeepHooks& hooks);
    // Moves the object's root to the set that survives scene loads.
    static void DontDestroyOnLoad(Object* object);

protected:
    Object();
    explicit Object(std::string name);

private:
    friend class World;
    friend class GameObject;
    friend class Templates;

    // Names the object with a string that outlives it, uncopied: a template's name, which all its
    // copies share. SetName and TakeName give the object a name of its own again.
    void ShareName(const std::string& name) { sharedName_ = &name; }

    std::string name_;
    const std::string* sharedName_ = nullptr;   // the name when set; never owned
    uint64_t instanceId_ = 0;
    std::shared_ptr<LifeToken> token_;
    bool pendingDestroy_ = false;
    bool destroying_ = false;   // inside its own teardown
};

// A non-owning handle. T may be an interface that the object implements.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}   // NOLINT: implicit so `return nullptr;` reads naturally

    template <class U, std::enable_if_t<std::is_base_of_v<Object, U> && std::is_convertible_v<U*, T*>, int> = 0>
    Ref(U* object) {   // NOLINT: implicit like a pointer
        if (object != nullptr && object->IsAlive()) {
            ptr_ = object;
            token_ = object->lifeToken();
        }
    }

    template <class U, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
    Ref(const Ref<U>& other) : ptr_(other.rawPointer()), token_(other.token()) {}   // NOLINT

    // For an interface pointer whose object is known: `owner` is the object behind it.
    Ref(T* iface, const Object* owner) {
        if (iface != nullptr && owner != nullptr && owner->IsAlive()) {
            ptr_ = iface;
            token_ = owner->lifeToken();
        }
    }

    // The object, or nullptr once it is destroyed.
    T* get() const { return (token_ && token_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void Reset() {
        ptr_ = nullptr;
        token_.reset();
    }

    // Identity, whether or not the object still exists.
    template <class U>
    bool operator==(const Ref<U>& o) const { return token_ == o.token(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    template <class U>
    bool operator==(const U* o) const { return get() != nullptr && static_cast<const void*>(get()) == static_cast<const void*>(o) ; }

    T* rawPointer() const { return ptr_; }
    const std::shared_ptr<LifeToken>& token() const { return token_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    size_t operator()(const engine::Ref<T>& r) const noexcept { return std::hash<const void*>()(r.token().get()); }
};
