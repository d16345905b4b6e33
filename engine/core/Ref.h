#pragma once
// Handles between scene objects and components that know when their target is gone.
//
// Every GameObject and Component owns a LifeToken; a Ref<T> shares it and reads false once the
// target has been destroyed (at the end of the frame that destroyed it). Never keep a raw pointer
// to another object across frames: keep a Ref.

#include <memory>
#include <type_traits>

namespace sneak {

/// Shared liveness flag of one object; outlives the object while any Ref holds it.
struct LifeToken {
    bool alive = true;
};

/// Anything a Ref can point at: owns its LifeToken.
class Trackable {
public:
    Trackable() : m_life(std::make_shared<LifeToken>()) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() { m_life->alive = false; }

    /// The token that Refs share. Marked dead by the engine when the object is destroyed.
    const std::shared_ptr<LifeToken>& lifeToken() const { return m_life; }
    /// False from the moment the engine destroys this object.
    bool isAlive() const { return m_life->alive; }

protected:
    void markDestroyed() { m_life->alive = false; }

private:
    std::shared_ptr<LifeToken> m_life;
};

/// A checked handle to a GameObject or Component. Empty when default-made or when the target is gone.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : m_ptr(other.m_ptr), m_life(other.m_life) {}

    void reset(T* target = nullptr) {
        m_ptr = target;
        m_life = target ? static_cast<const Trackable*>(target)->lifeToken() : nullptr;
    }

    /// The target, or nullptr once it is gone.
    T* get() const { return (m_life && m_life->alive) ? m_ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    /// Dynamic downcast that keeps the liveness token.
    template <class U> Ref<U> as() const {
        Ref<U> r;
        if (U* p = dynamic_cast<U*>(get())) r.reset(p);
        return r;
    }

private:
    template <class U> friend class Ref;
    T* m_ptr = nullptr;
    std::shared_ptr<LifeToken> m_life;
};

} // namespace sneak
