// What the bare yardstick replays: a stretch of the game's own headless play, frame by
// frame. Every stickman part (the whole template tree, in tree order), every other body of
// the scene (weapons, crates, projectiles, the camera's) as the game's physics builds it,
// the ball joints that hold a weapon in a hand, and the solid scenery.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"

namespace lb::bare {

inline btVector3 V(const nlohmann::json& a, btVector3 def = {0, 0, 0}) {
    if (!a.is_array() || a.size() < 3) return def;
    return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
}

inline btQuaternion Euler(const nlohmann::json& a) {
    if (!a.is_array()) return btQuaternion::getIdentity();
    Quat q = Quat::Euler(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
    return {q.x, q.y, q.z, q.w};
}

inline const nlohmann::json* Comp(const nlohmann::json& node, const char* type) {
    if (!node.contains("components")) return nullptr;
    for (const auto& c : node["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

/// Whether the part is held in the plane by the solver (no re-pin), as the game sets it up.
inline bool Planar(const nlohmann::json& node) {
    const nlohmann::json* stay = Comp(node, "CharacterStayInDimension");
    return stay && stay->value("pin", nlohmann::json()) == "plane";
}

inline float Rad(float deg) { return deg * kPi / 180.0f; }

constexpr float kStep = 1.0f / 60.0f;

/// Where every stickman part and every other body was, frame by frame, in a stretch of the
/// game's own play, the joints between them, and the solid scenery it happened on.
struct Recording {
    struct Box {
        btTransform pose;
        btVector3 half;
        float friction;
    };
    struct State {
        btTransform pose;
        btVector3 v, w;
        /// Simulated by the game this frame: not frozen (kinematic) and not gone.
        bool simulated = true;
    };
    std::vector<Box> scenery;
    int stickmen = 0;
    std::vector<std::vector<State>> frames;  ///< per frame: every part of every stickman, template order

    /// A solid shape of one of the other bodies, sized as the game sizes it.
    struct Shape {
        enum class Kind : uint8_t { Box, Sphere, Capsule };
        Kind kind = Kind::Box;
        btVector3 size{0, 0, 0};  ///< box: half extents; sphere: (radius); capsule: (radius, cylinder height)
        int direction = 1;        ///< a capsule's axis
        btTransform local = btTransform::getIdentity();  ///< in the body's frame
    };
    /// One of the scene's other bodies as the game built it. The game builds a body again when its
    /// shapes change or it turns kinematic or back; that is a new entry here.
    struct Body {
        std::vector<Shape> shapes;  ///< none: an empty shape; one: that shape; more: a compound
        btTransform com = btTransform::getIdentity();  ///< the body's frame in its object's
        btVector3 inertia{0.1f, 0.1f, 0.1f};           ///< per unit of mass
        float friction = 0.6f, restitution = 0;
        float ccdRadius = 0.05f;  ///< what a continuous body sweeps
    };
    struct BodyState {
        int body = 0;  ///< into `bodies`
        btTransform pose;  ///< of the body's frame
        btVector3 v, w;
        float mass = 1, linearDamping = 0, angularDamping = 0;
        int group = 1, mask = -1;  ///< the game's layers as this world's groups
        bool simulated = true, planar = false, gravity = true, continuous = false;
    };
    /// A ball joint (a weapon in a hand) between another body and a stickman part or another body.
    struct Joint {
        struct End {
            int part = -1;  ///< a stickman part, in recording order
            int body = -1;  ///< or one of `bodies`
            btVector3 pivot{0, 0, 0};  ///< in that body's frame
            bool operator==(const End& o) const { return part == o.part && body == o.body; }
        };
        End a, b;  ///< a is the connected body, b the joint's own, as Bullet's A and B in the game
    };
    std::vector<Body> bodies;
    std::vector<Joint> joints;
    std::vector<std::vector<BodyState>> others;  ///< per frame: the other bodies in the game's world
    std::vector<std::vector<int>> links;         ///< per frame: the joints in it, into `joints`
};

inline btVector3 Bt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion Bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }

/// Paths from the root of every object with a Rigidbody in the template, in tree order.
inline void PartPaths(const nlohmann::json& node, const std::string& path, std::vector<std::string>& out) {
    if (!node.contains("children")) return;
    for (const auto& child : node["children"]) {
        std::string p = path.empty() ? child.value("name", std::string()) : path + "/" + child.value("name", std::string());
        if (Comp(child, "Rigidbody")) out.push_back(p);
        PartPaths(child, p, out);
    }
}

/// The game's drag (v /= 1 + c dt per step) as Bullet's damping fraction.
inline float Damping(float c) { return c <= 0 ? 0.0f : 1.0f - std::pow(1.0f + c * kStep, -1.0f / kStep); }

inline std::unique_ptr<btCollisionShape> MakeShape(const Recording::Shape& s) {
    switch (s.kind) {
        case Recording::Shape::Kind::Box: return std::make_unique<btBoxShape>(s.size);
        case Recording::Shape::Kind::Sphere: return std::make_unique<btSphereShape>(s.size.x());
        case Recording::Shape::Kind::Capsule:
            if (s.direction == 0) return std::make_unique<btCapsuleShapeX>(s.size.x(), s.size.y());
            if (s.direction == 2) return std::make_unique<btCapsuleShapeZ>(s.size.x(), s.size.y());
            return std::make_unique<btCapsuleShape>(s.size.x(), s.size.y());
    }
    return nullptr;
}

namespace detail {

/// What the game builds a shape from: when any of it changes, it builds the body again.
struct ShapeKey {
    const Collider* collider = nullptr;
    const GameObject* parent = nullptr;  ///< re-parenting makes the game look again
    Recording::Shape::Kind kind = Recording::Shape::Kind::Box;
    Vec3 center, size;  ///< size: a box's, or (radius, height)
    int direction = 1;
    bool operator==(const ShapeKey&) const = default;
};

inline bool ReadKey(const Collider* c, ShapeKey& k) {
    k.collider = c;
    k.parent = c->gameObject()->Parent();
    k.center = c->center;
    if (auto* b = dynamic_cast<const BoxCollider*>(c)) {
        k.kind = Recording::Shape::Kind::Box;
        k.size = b->size;
    } else if (auto* sp = dynamic_cast<const SphereCollider*>(c)) {
        k.kind = Recording::Shape::Kind::Sphere;
        k.size = {sp->radius, 0, 0};
    } else if (auto* cp = dynamic_cast<const CapsuleCollider*>(c)) {
        k.kind = Recording::Shape::Kind::Capsule;
        k.size = {cp->radius, cp->height, 0};
        k.direction = std::clamp(cp->direction, 0, 2);
    } else {
        return false;
    }
    return true;
}

/// Sized as the game's physics sizes it, by its object's scale as it is now; `local` is left in
/// world space.
inline Recording::Shape Sized(const ShapeKey& k, const Transform& t) {
    const Vec3 ls = t.LossyScale();
    const Vec3 s{std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z)};
    constexpr float kMin = 1e-3f;
    Recording::Shape out;
    out.kind = k.kind;
    out.direction = k.direction;
    switch (k.kind) {
        case Recording::Shape::Kind::Box: {
            const Vec3 h = Vec3::Scale(k.size, s) * 0.5f;
            out.size = {std::max(std::fabs(h.x), kMin), std::max(std::fabs(h.y), kMin), std::max(std::fabs(h.z), kMin)};
            break;
        }
        case Recording::Shape::Kind::Sphere:
            out.size = {std::max(std::fabs(k.size.x) * std::max(s.x, std::max(s.y, s.z)), kMin), 0, 0};
            break;
        case Recording::Shape::Kind::Capsule: {
            const int d = k.direction;
            const float across = d == 0 ? std::max(s.y, s.z) : d == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
            const float r = std::max(std::fabs(k.size.x) * across, kMin);
            out.size = {r, std::max(0.0f, std::fabs(k.size.y) * s[d] - 2 * r), 0};
            break;
        }
    }
    out.local = btTransform(Bt(t.Rotation()), Bt(t.Position())) *
                btTransform(btQuaternion::getIdentity(), Bt(Vec3::Scale(k.center, ls)));
    return out;
}

inline float Volume(const Recording::Shape& s) {
    const float r = s.size.x();
    switch (s.kind) {
        case Recording::Shape::Kind::Box: return 8 * s.size.x() * s.size.y() * s.size.z();
        case Recording::Shape::Kind::Sphere: return 4.0f / 3.0f * kPi * r * r * r;
        case Recording::Shape::Kind::Capsule: return kPi * r * r * s.size.y() + 4.0f / 3.0f * kPi * r * r * r;
    }
    return 1e-3f;
}

/// The radius of a sphere inside the shape, what the game's continuous bodies sweep.
inline float InnerRadius(const Recording::Shape& s) {
    return s.kind == Recording::Shape::Kind::Box ? std::min(s.size.x(), std::min(s.size.y(), s.size.z())) : s.size.x();
}

/// A body as the game builds it: one solid shape is the body, its frame at the shape's centre;
/// several make a compound about their centre of mass (uniform density); none an empty shape.
inline Recording::Body Build(const Rigidbody& rb, const std::vector<std::pair<const Collider*, ShapeKey>>& solids) {
    const Transform& t = rb.transform();
    const btTransform objInv = btTransform(Bt(t.Rotation()), Bt(t.Position())).inverse();
    Recording::Body b;
    for (const auto& [c, k] : solids) {
        b.shapes.push_back(Sized(k, c->transform()));
        b.shapes.back().local = objInv * b.shapes.back().local;
    }
    if (b.shapes.size() == 1) {
        b.com = b.shapes[0].local;
        b.shapes[0].local.setIdentity();
        MakeShape(b.shapes[0])->calculateLocalInertia(1, b.inertia);
        b.ccdRadius = InnerRadius(b.shapes[0]);
    } else if (b.shapes.size() > 1) {
        std::vector<std::unique_ptr<btCollisionShape>> made;
        btCompoundShape compound(true, static_cast<int>(b.shapes.size()));
        std::vector<btScalar> masses;
        float total = 0;
        for (const Recording::Shape& sh : b.shapes) {
            made.push_back(MakeShape(sh));
            compound.addChildShape(sh.local, made.back().get());
            masses.push_back(Volume(sh));
            total += masses.back();
        }
        for (btScalar& m : masses) m /= total;
        compound.calculatePrincipalAxisTransform(masses.data(), b.com, b.inertia);
        const btTransform inv = b.com.inverse();
        b.ccdRadius = 1e9f;
        for (Recording::Shape& sh : b.shapes) {
            sh.local = inv * sh.local;
            b.ccdRadius = std::min(b.ccdRadius, InnerRadius(sh));
        }
    }
    for (int i = 0; i < 3; ++i) b.inertia[i] = std::max(b.inertia[i], btScalar(1e-6f));
    if (!solids.empty()) {
        b.friction = solids[0].first->friction;
        b.restitution = solids[0].first->bounciness;
    }
    return b;
}

/// Follows the scene's bodies other than the stickmen's parts, and the ball joints that join
/// them to a part or to each other, frame by frame.
class Others {
public:
    Others(Scene& scene, int stickmen, uint32_t sceneryLayers)
        : stickmen_(stickmen), sceneryLayers_(sceneryLayers) {
        if (PhysicsWorld* w = PhysicsWorld::Of(scene)) layers_ = w->Layers();
    }

    /// Adds the frame just played. `parts` holds every stickman part in recording order (null
    /// where one is missing), `stickLayers` each stickman's layer (-1: none this frame).
    void Add(Scene& scene, const std::vector<const Rigidbody*>& parts, const std::vector<int>& stickLayers,
             Recording& rec) {
        stickLayers_ = stickLayers;
        parts_.clear();
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i]) parts_[parts[i]] = static_cast<int>(i);
        ends_.clear();
        order_.clear();
        std::vector<Recording::BodyState> now;
        for (Rigidbody* rb : scene.FindObjectsOfType<Rigidbody>()) {
            if (!rb->enabled() || parts_.count(rb)) continue;
            // Its solid shapes, as the game finds them; trigger shapes only report.
            std::vector<std::pair<const Collider*, ShapeKey>> keyed;
            std::vector<ShapeKey> key;
            const GameObject* layered = rb->gameObject();
            for (const Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>()) {
                if (!c->enabled() || c->isTrigger || c->AttachedRigidbody() != rb) continue;
                if (keyed.empty()) layered = c->gameObject();
                if (ShapeKey k; ReadKey(c, k)) {
                    keyed.emplace_back(c, k);
                    key.push_back(k);
                }
            }
            Tracked& tb = bodies_[rb];
            // A new body, or a new one where a destroyed one was; or one the game builds again
            // (it reads the scale only then: a dropped weapon's bigger look is not its shape).
            if (tb.ref.Get() != rb || key != tb.key || rb->IsKinematic() != tb.kinematic) {
                tb = {Ref<Rigidbody>(rb), std::move(key), rb->IsKinematic(), static_cast<int>(rec.bodies.size())};
                rec.bodies.push_back(Build(*rb, keyed));
            }
            const Recording::Body& b = rec.bodies[static_cast<size_t>(tb.body)];
            const Transform& t = rb->transform();
            Recording::BodyState st;
            st.body = tb.body;
            // From the object, not the body: the game's next step starts a body where game code
            // put its object (a dropped weapon pinned back into the plane).
            st.pose = btTransform(Bt(t.Rotation()), Bt(t.Position())) * b.com;
            st.v = Bt(rb->Velocity());
            st.w = Bt(rb->AngularVelocity());
            st.mass = rb->Mass();
            st.linearDamping = Damping(rb->Drag());
            st.angularDamping = Damping(rb->AngularDrag());
            // A body collides on the layer of its first solid shape's object.
            st.group = Group(layered->layer());
            st.mask = Mask(layered->layer());
            st.simulated = !rb->IsKinematic();
            st.planar = rb->IsPlanar();
            st.gravity = rb->UseGravity();
            st.continuous = rb->IsContinuous();
            now.push_back(st);
            ends_[rb] = tb.body;
            order_.push_back(rb);
        }
        rec.others.push_back(std::move(now));

        // A joint sits on its own body's object: the game builds none without that body.
        joined_.clear();
        for (const Rigidbody* rb : parts)
            if (rb) Joints(*rb, joined_);
        for (const Rigidbody* rb : order_) Joints(*rb, joined_);
        std::vector<int> in;
        for (ConfigurableJoint* j : joined_) {
            if (!j->enabled() || !j->connectedBody || !j->IsBall()) continue;
            Rigidbody* own = j->gameObject()->GetComponent<Rigidbody>();
            Recording::Joint::End a, b;
            if (!own || !own->enabled() || !End(j->connectedBody, a) || !End(own, b)) continue;
            if (a.part >= 0 && b.part >= 0) continue;  // a stickman's own: replayed with its parts
            Joint& tj = joints_[j];
            if (tj.ref.Get() != j || tj.connected != j->connectedBody) {
                // The rest pose is how the two bodies sit when the game first builds the joint.
                const Transform& to = j->transform();
                const Transform& tc = j->connectedBody->transform();
                const Vec3 anchor = Vec3::Scale(j->anchor, to.LossyScale());
                const Vec3 world = to.Position() + to.Rotation() * anchor;
                const Vec3 connected = j->autoConfigureConnectedAnchor
                                           ? tc.Rotation().Inverse() * (world - tc.Position())
                                           : Vec3::Scale(j->connectedAnchor, tc.LossyScale());
                tj = {Ref<ConfigurableJoint>(j), j->connectedBody, Bt(anchor), Bt(connected), {}, {}, -1};
            }
            if (tj.joint < 0 || !(tj.a == a) || !(tj.b == b)) {
                a.pivot = Pivot(a, tj.connectedPivot, rec);
                b.pivot = Pivot(b, tj.ownPivot, rec);
                tj.a = a;
                tj.b = b;
                tj.joint = static_cast<int>(rec.joints.size());
                rec.joints.push_back({a, b});
            }
            in.push_back(tj.joint);
        }
        rec.links.push_back(std::move(in));
    }

private:
    struct Tracked {
        Ref<Rigidbody> ref;
        std::vector<ShapeKey> key;
        bool kinematic = false;
        int body = -1;  ///< its current build, into Recording::bodies
    };
    struct Joint {
        Ref<ConfigurableJoint> ref;
        const Rigidbody* connected = nullptr;
        btVector3 ownPivot, connectedPivot;  ///< in the objects' axes, unscaled
        Recording::Joint::End a, b;
        int joint = -1;  ///< into Recording::joints
    };

    static void Joints(const Rigidbody& rb, std::vector<ConfigurableJoint*>& out) {
        for (ConfigurableJoint* j : rb.gameObject()->GetComponents<ConfigurableJoint>()) out.push_back(j);
    }

    bool End(const Rigidbody* rb, Recording::Joint::End& out) const {
        if (auto p = parts_.find(rb); p != parts_.end()) out.part = p->second;
        else if (auto o = ends_.find(rb); o != ends_.end()) out.body = o->second;
        else return false;
        return true;
    }

    /// A point in the object's axes in the replayed body's frame: a part's is its object's,
    /// another body's its centre of mass.
    static btVector3 Pivot(const Recording::Joint::End& e, const btVector3& p, const Recording& rec) {
        return e.part >= 0 ? p : rec.bodies[static_cast<size_t>(e.body)].com.invXform(p);
    }

    /// This world's group for a game layer: a stickman's layer is that stickman's group (as its
    /// parts have), any other layer a group of its own after them.
    int Group(int layer) const {
        for (size_t i = 0; i < stickLayers_.size(); ++i)
            if (stickLayers_[i] == layer) return 2 << i;
        return static_cast<int>(1u << std::min(31, 1 + stickmen_ + (layer & 31)));
    }
    /// The game's mask for the layer in this world's groups; the scenery is group 1.
    int Mask(int layer) const {
        uint32_t mask = (layers_.MaskFor(layer) & sceneryLayers_) ? 1u : 0u;
        for (int l = 0; l < 32; ++l)
            if (layers_.Collides(layer, l)) mask |= static_cast<uint32_t>(Group(l));
        return static_cast<int>(mask);
    }

    int stickmen_;
    uint32_t sceneryLayers_;
    LayerMatrix layers_;
    std::vector<int> stickLayers_;
    std::unordered_map<const Rigidbody*, int> parts_;  ///< this frame's stickman parts, to their place
    std::unordered_map<const Rigidbody*, int> ends_;   ///< this frame's other bodies, to Recording::bodies
    std::vector<const Rigidbody*> order_;              ///< this frame's other bodies, in order
    std::vector<ConfigurableJoint*> joined_;
    std::unordered_map<const Rigidbody*, Tracked> bodies_;
    std::unordered_map<const ConfigurableJoint*, Joint> joints_;
};

}  // namespace detail

/// Steps `scene` for `frames` frames and records the parts of the stickmen `roots()` names,
/// and every other body of the scene and the joints that hold them to the parts.
inline Recording Record(Scene& scene, const std::function<std::vector<GameObject*>()>& roots, int frames) {
    Recording rec;
    uint32_t sceneryLayers = 0;
    for (BoxCollider* b : scene.FindObjectsOfType<BoxCollider>()) {
        if (b->isTrigger || !b->enabled() || b->AttachedRigidbody()) continue;
        const Transform& t = b->transform();
        btTransform pose(Bt(t.Rotation()), Bt(t.Position()));
        pose = pose * btTransform(btQuaternion::getIdentity(), Bt(Vec3::Scale(b->center, t.LossyScale())));
        btVector3 half = Bt(Vec3::Scale(b->size, t.LossyScale())).absolute() * 0.5f;
        rec.scenery.push_back({pose, half, b->friction});
        sceneryLayers |= 1u << (b->gameObject()->layer() & 31);
    }
    std::vector<std::string> paths;
    PartPaths(Content::Json("stickman"), "", paths);
    std::vector<Recording::State> last;
    std::unique_ptr<detail::Others> others;
    std::vector<const Rigidbody*> partBodies;
    for (int f = 0; f < frames; ++f) {
        scene.Frame(kStep);
        std::vector<GameObject*> men = roots();
        if (rec.stickmen == 0) rec.stickmen = static_cast<int>(men.size());
        if (!others) others = std::make_unique<detail::Others>(scene, rec.stickmen, sceneryLayers);
        std::vector<Recording::State> now;
        std::vector<int> stickLayers(static_cast<size_t>(rec.stickmen), -1);
        partBodies.clear();
        for (int i = 0; i < rec.stickmen; ++i)
            for (size_t k = 0; k < paths.size(); ++k) {
                GameObject* g = i < static_cast<int>(men.size()) && men[i] ? men[i]->Find(paths[k]) : nullptr;
                Rigidbody* rb = g ? g->GetComponent<Rigidbody>() : nullptr;
                if (!rb) {  // gone for a moment (a slot being refilled): keep where it was, unsimulated
                    Recording::State kept = last.empty() ? Recording::State{} : last[now.size()];
                    kept.simulated = false;
                    now.push_back(kept);
                    partBodies.push_back(nullptr);
                    continue;
                }
                partBodies.push_back(rb);
                stickLayers[static_cast<size_t>(i)] = g->layer();
                now.push_back({btTransform(Bt(rb->Rotation()), Bt(rb->Position())), Bt(rb->Velocity()),
                               Bt(rb->AngularVelocity()), !rb->IsKinematic()});
            }
        rec.frames.push_back(now);
        last = std::move(now);
        others->Add(scene, partBodies, stickLayers, rec);
    }
    return rec;
}

}  // namespace lb::bare
