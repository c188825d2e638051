// The yardstick the physics benchmarks compare with: the stickmen's bodies and joints,
// read from the whole template tree (joints resolved by path, as the game does), in a bare
// Bullet world with the arena's scenery and no behaviours. Left alone such ragdolls fall in
// a heap, which costs Bullet far more contacts than stickmen on their feet; so the bare
// world replays a recording of the game's own run instead: before each step every part is
// put where the game had it, with its velocities, and Bullet then solves the same situation.
// The game's other bodies (weapons, crates, projectiles, the camera's) and the joints that
// hold a weapon in a hand are recorded and replayed too, coming and going as they did.
#pragma once

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "interleaved_main.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/math.h"
#include "platform/physics/capsule_box.h"
#include "platform/physics/physics.h"
#include "platform/physics/planar_hinge.h"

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

/// Where every stickman part was, frame by frame, in a stretch of the game's own play, and
/// the solid scenery it happened on.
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
            if (!j->enabled() || !j->connectedBody || !Ball(*j)) continue;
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

    /// All linear axes locked and all angular ones free: the game's ball joint.
    static bool Ball(const ConfigurableJoint& j) {
        return j.xMotion == JointMotion::Locked && j.yMotion == JointMotion::Locked && j.zMotion == JointMotion::Locked &&
               j.angularXMotion == JointMotion::Free && j.angularYMotion == JointMotion::Free &&
               j.angularZMotion == JointMotion::Free;
    }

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

/// A plain Bullet world, set up with the default parts and the game's capsule-box contact
/// (as it has the game's planar hinge), so that the ratio measures only what the game adds.
struct BulletCore {
    BulletCore() { capsuleBox.RegisterWith(dispatcher); }
    CapsuleBoxContacts capsuleBox;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

struct BareWorld : BulletCore {
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    /// The recording's scenery and stickmen, ready to replay it.
    explicit BareWorld(const Recording& rec) : recording(rec) {
        world.setGravity({0, -9.81f, 0});
        world.getSolverInfo().m_numIterations = PhysicsWorld::ContentSolverSettings().iterations;
        world.getSolverInfo().m_splitImpulse = 1;
        for (const Recording::Box& box : rec.scenery) {
            auto shape = std::make_unique<btBoxShape>(box.half);
            auto* g = new btRigidBody(0, nullptr, shape.get());
            g->setWorldTransform(box.pose);
            g->setFriction(box.friction);
            bodies.emplace_back(g);
            world.addRigidBody(g, 1, -1);
            shapes.push_back(std::move(shape));
        }
        const nlohmann::json& t = Content::Json("stickman");
        // Built in the template's rest pose, so the joints' frames are the game's.
        for (int i = 0; i < rec.stickmen; ++i) AddStickman(t, {0, 50.0f + 5 * i, 0}, i);
        for (const Recording::Body& b : rec.bodies) AddOther(b);
        for (const Recording::Joint& j : rec.joints) AddLink(j);
        otherSeen.assign(others.size(), 0);
        linkSeen.assign(links.size(), 0);
        applied.resize(others.size());
    }

    /// Puts every part where the game had it in frame `f` (of the recording, wrapping), then steps.
    /// A part the game was not simulating (a frozen stickman waiting to slide in, a slot being
    /// refilled) is left out of the solve here too, as Bullet leaves out the game's kinematic parts.
    /// The other bodies and their joints come and go as in the game, and are set up the same way.
    /// Out of line, so that a profiler can count the replayed steps alone.
    [[gnu::noinline]] void Step(size_t f) {
        const size_t at = f % recording.frames.size();
        const std::vector<Recording::State>& states = recording.frames[at];
        for (size_t i = 0; i < states.size() && i < parts.size(); ++i) {
            btRigidBody* rb = parts[i];
            rb->forceActivationState(states[i].simulated ? DISABLE_DEACTIVATION : DISABLE_SIMULATION);
            rb->setWorldTransform(states[i].pose);
            rb->setInterpolationWorldTransform(states[i].pose);
            rb->setLinearVelocity(states[i].v);
            rb->setAngularVelocity(states[i].w);
        }
        if (at < recording.others.size()) Replace(recording.others[at], recording.links[at]);
        world.stepSimulation(kStep, 0);
    }

    const Recording& recording;
    std::vector<btRigidBody*> parts;  ///< every stickman part, in recording order
    std::vector<std::unique_ptr<btRigidBody>> others;       ///< every other body of the recording, by index
    std::vector<std::unique_ptr<btTypedConstraint>> links;  ///< every joint of theirs, by index

    /// The other bodies and joints of one frame: those gone leave the world, new ones join it
    /// (joints after their bodies, and out before them), and every body takes its recorded state.
    void Replace(const std::vector<Recording::BodyState>& states, const std::vector<int>& frameLinks) {
        ++stamp;
        for (const Recording::BodyState& s : states) otherSeen[static_cast<size_t>(s.body)] = stamp;
        for (int j : frameLinks) linkSeen[static_cast<size_t>(j)] = stamp;
        std::erase_if(linksIn, [&](int j) {
            if (linkSeen[static_cast<size_t>(j)] == stamp) return false;
            world.removeConstraint(links[static_cast<size_t>(j)].get());
            return true;
        });
        std::erase_if(othersIn, [&](int b) {
            if (otherSeen[static_cast<size_t>(b)] == stamp) return false;
            world.removeRigidBody(others[static_cast<size_t>(b)].get());
            applied[static_cast<size_t>(b)].in = false;
            return true;
        });
        for (const Recording::BodyState& s : states) {
            btRigidBody* rb = others[static_cast<size_t>(s.body)].get();
            Applied& a = applied[static_cast<size_t>(s.body)];
            // Re-layered (a weapon picked up or dropped): the broadphase takes a new filter only
            // on joining, as in the game.
            bool join = !a.in;
            if (a.in && (a.group != s.group || a.mask != s.mask)) {
                world.removeRigidBody(rb);
                join = true;
            }
            if (join || a.planar != s.planar || a.gravity != s.gravity) {
                // As the game has it: no gyroscopic work for a body that turns about x alone.
                const int gyro = s.planar ? 0 : BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
                rb->setFlags(gyro | (s.gravity ? 0 : BT_DISABLE_WORLD_GRAVITY));
                rb->setGravity(s.gravity ? world.getGravity() : btVector3(0, 0, 0));
                rb->setLinearFactor(s.planar ? btVector3(0, 1, 1) : btVector3(1, 1, 1));
                rb->setAngularFactor(s.planar ? btVector3(1, 0, 0) : btVector3(1, 1, 1));
                a.planar = s.planar;
                a.gravity = s.gravity;
            }
            if (join) {
                world.addRigidBody(rb, s.group, s.mask);
                if (!a.in) othersIn.push_back(s.body);
                a.in = true;
                a.group = s.group;
                a.mask = s.mask;
            }
            if (a.mass != s.mass) {
                const btVector3& perMass = recording.bodies[static_cast<size_t>(s.body)].inertia;
                rb->setMassProps(s.mass, perMass * s.mass);
                rb->updateInertiaTensor();
                a.mass = s.mass;
            }
            if (a.linearDamping != s.linearDamping || a.angularDamping != s.angularDamping) {
                rb->setDamping(s.linearDamping, s.angularDamping);
                a.linearDamping = s.linearDamping;
                a.angularDamping = s.angularDamping;
            }
            if (a.continuous != s.continuous) {
                const float r = recording.bodies[static_cast<size_t>(s.body)].ccdRadius;
                rb->setCcdMotionThreshold(s.continuous ? r * 0.5f : 0.0f);
                rb->setCcdSweptSphereRadius(s.continuous ? r * 0.9f : 0.0f);
                a.continuous = s.continuous;
            }
            rb->forceActivationState(s.simulated ? DISABLE_DEACTIVATION : DISABLE_SIMULATION);
            rb->setWorldTransform(s.pose);
            rb->setInterpolationWorldTransform(s.pose);
            rb->setLinearVelocity(s.v);
            rb->setAngularVelocity(s.w);
        }
        for (int j : frameLinks) {
            if (std::find(linksIn.begin(), linksIn.end(), j) != linksIn.end()) continue;
            // Joined bodies pass through each other, as the game's joints leave them.
            world.addConstraint(links[static_cast<size_t>(j)].get(), true);
            linksIn.push_back(j);
        }
    }

    void AddOther(const Recording::Body& b) {
        btCollisionShape* shape = nullptr;
        if (b.shapes.empty()) {
            shapes.push_back(std::make_unique<btEmptyShape>());
            shape = shapes.back().get();
        } else if (b.shapes.size() == 1) {
            shapes.push_back(MakeShape(b.shapes[0]));
            shape = shapes.back().get();
        } else {
            auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.shapes.size()));
            for (const Recording::Shape& s : b.shapes) {
                shapes.push_back(MakeShape(s));
                compound->addChildShape(s.local, shapes.back().get());
            }
            compound->recalculateLocalAabb();
            shape = compound.get();
            shapes.push_back(std::move(compound));
        }
        btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, shape, b.inertia);
        ci.m_friction = b.friction;
        ci.m_restitution = b.restitution;
        others.push_back(std::make_unique<btRigidBody>(ci));
    }

    /// The game's ball joint; the connected body is Bullet's body A.
    void AddLink(const Recording::Joint& j) {
        auto body = [&](const Recording::Joint::End& e) -> btRigidBody& {
            return e.part >= 0 ? *parts[static_cast<size_t>(e.part)] : *others[static_cast<size_t>(e.body)];
        };
        auto c = std::make_unique<btPoint2PointConstraint>(body(j.a), body(j.b), j.a.pivot, j.b.pivot);
        c->setParam(BT_CONSTRAINT_ERP, 0.6f);
        c->setOverrideNumSolverIterations(jointIterations);
        links.push_back(std::move(c));
    }

    /// What an other body was last set up with, so that only changes touch it.
    struct Applied {
        bool in = false, planar = false, gravity = true, continuous = false;
        int group = 0, mask = 0;
        float mass = -1, linearDamping = -1, angularDamping = -1;
    };
    std::vector<Applied> applied;
    std::vector<int> othersIn, linksIn;         ///< in the world now
    std::vector<size_t> otherSeen, linkSeen;  ///< the last replace each was in
    size_t stamp = 0;

    btCollisionShape* Shape(const nlohmann::json& part) {
        std::unique_ptr<btCollisionShape> s;
        btVector3 centre{0, 0, 0};
        float friction = 0.6f;
        if (auto* b = Comp(part, "BoxCollider")) {
            s = std::make_unique<btBoxShape>(V((*b)["size"], {1, 1, 1}) * 0.5f);
            centre = V(b->value("center", nlohmann::json()));
            friction = b->value("friction", friction);
        } else if (auto* sp = Comp(part, "SphereCollider")) {
            s = std::make_unique<btSphereShape>(sp->value("radius", 0.5f));
            friction = sp->value("friction", friction);
        } else if (auto* c = Comp(part, "CapsuleCollider")) {
            float r = c->value("radius", 0.5f), h = c->value("height", 2.0f);
            int dir = c->value("direction", 1);
            float cyl = std::max(0.0f, h - 2 * r);
            if (dir == 0) s = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (dir == 2) s = std::make_unique<btCapsuleShapeZ>(r, cyl);
            else s = std::make_unique<btCapsuleShape>(r, cyl);
            friction = c->value("friction", friction);
        } else {
            s = std::make_unique<btSphereShape>(0.05f);
        }
        lastFriction = friction;
        if (centre.length2() > 0) {
            auto compound = std::make_unique<btCompoundShape>();
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), centre), s.get());
            shapes.push_back(std::move(s));
            s = std::move(compound);
        }
        shapes.push_back(std::move(s));
        return shapes.back().get();
    }

    /// A rigid part of the template: its path from the root ("LowerBody/LowerLegL") and pose.
    struct Part {
        const nlohmann::json* node;
        std::string path;
        btTransform pose;
    };

    /// Every object with a Rigidbody anywhere under `node`, with poses composed down the tree.
    static void CollectParts(const nlohmann::json& node, const std::string& path, const btTransform& parent,
                             std::vector<Part>& out) {
        if (!node.contains("children")) return;
        for (const auto& child : node["children"]) {
            std::string name = child.value("name", std::string());
            std::string p = path.empty() ? name : path + "/" + name;
            btTransform local(Euler(child.value("rotation", nlohmann::json())),
                              V(child.value("position", nlohmann::json())));
            btTransform pose = parent * local;
            if (Comp(child, "Rigidbody")) out.push_back({&child, p, pose});
            CollectParts(child, p, pose, out);
        }
    }

    void AddStickman(const nlohmann::json& t, const btVector3& at, int index) {
        std::vector<Part> parts;
        CollectParts(t, "", btTransform(btQuaternion::getIdentity(), at), parts);
        std::map<std::string, btRigidBody*> byPath;
        std::map<std::string, const nlohmann::json*> nodeByPath;
        for (const Part& part : parts) {
            const nlohmann::json& child = *part.node;
            const nlohmann::json* rbj = Comp(child, "Rigidbody");
            btCollisionShape* shape = Shape(child);
            float mass = rbj->value("mass", 1.0f);
            btVector3 inertia;
            shape->calculateLocalInertia(mass, inertia);
            // No motion state, as the game's bodies have none: each step puts the parts in place.
            btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
            ci.m_startWorldTransform = part.pose;
            ci.m_friction = lastFriction;
            auto rb = std::make_unique<btRigidBody>(ci);
            rb->setDamping(Damping(rbj->value("drag", 0.0f)), Damping(rbj->value("angularDrag", 0.05f)));
            rb->setActivationState(DISABLE_DEACTIVATION);
            if (Planar(child)) {
                rb->setLinearFactor({0, 1, 1});
                rb->setAngularFactor({1, 0, 0});
                // Bullet works out gyroscopic torque by default; the game skips it for a body
                // that turns about x alone.
                rb->setFlags(0);
            } else {
                rb->setFlags(BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
            }
            // Each stickman's parts pass through each other, as in the game.
            int group = 2 << index;
            world.addRigidBody(rb.get(), group, -1 & ~group);
            byPath[part.path] = rb.get();
            nodeByPath[part.path] = part.node;
            this->parts.push_back(rb.get());
            bodies.push_back(std::move(rb));
        }
        for (const Part& part : parts) {
            const nlohmann::json* j = Comp(*part.node, "ConfigurableJoint");
            if (!j) continue;
            btRigidBody* own = byPath[part.path];
            // Paths are relative to the template root, as the game resolves them.
            auto found = byPath.find(j->value("connectedBody", ""));
            if (!own || found == byPath.end()) continue;
            btRigidBody* conn = found->second;
            ++jointCount;
            // The connected body is Bullet's body A, as in the game's layer.
            btTransform frameOwn(btQuaternion::getIdentity(), V(j->value("anchor", nlohmann::json())));
            btTransform frameConn = conn->getWorldTransform().inverse() * own->getWorldTransform() * frameOwn;
            auto motion = [&](const char* key) { return j->value(key, std::string("Free")); };
            const std::string xMotion = motion("angularXMotion");
            const float lowX = j->value("lowAngularXLimit", -45.0f), highX = j->value("highAngularXLimit", 45.0f);
            std::unique_ptr<btTypedConstraint> c;
            if (Planar(*part.node) && Planar(*nodeByPath[found->first])) {
                // Both held in the plane: the game's planar hinge, limits in Bullet's sense.
                auto h = std::make_unique<PlanarHinge>(*conn, *own, frameConn, frameOwn);
                h->setErp(0.6f);
                if (xMotion == "Locked") h->setLimit(0, 0);
                else if (xMotion == "Limited") h->setLimit(Rad(-highX), Rad(-lowX));
                c = std::move(h);
            } else {
                auto d6 = std::make_unique<btGeneric6DofSpring2Constraint>(*conn, *own, frameConn, frameOwn, RO_XYZ);
                for (int i = 0; i < 6; ++i) d6->setParam(BT_CONSTRAINT_STOP_ERP, 0.6f, i);
                d6->setLinearLowerLimit({0, 0, 0});
                d6->setLinearUpperLimit({0, 0, 0});
                auto limit = [&](int axis, const std::string& m, float lo, float hi) {
                    if (m == "Locked") d6->setLimit(axis + 3, 0, 0);
                    else if (m == "Limited") d6->setLimit(axis + 3, Rad(-hi), Rad(-lo));
                    else d6->setLimit(axis + 3, 1, -1);
                };
                limit(0, xMotion, lowX, highX);
                float ylim = j->value("angularYLimit", 45.0f), zlim = j->value("angularZLimit", 45.0f);
                limit(1, motion("angularYMotion"), -ylim, ylim);
                limit(2, motion("angularZMotion"), -zlim, zlim);
                c = std::move(d6);
            }
            c->setOverrideNumSolverIterations(jointIterations);
            world.addConstraint(c.get(), true);
            joints.push_back(std::move(c));
        }
        bodyCount += static_cast<int>(parts.size());
    }

    const int jointIterations = PhysicsWorld::ContentSolverSettings().jointIterations;
    int bodyCount = 0;   ///< rigid parts over all stickmen
    int jointCount = 0;  ///< joints over all stickmen
    float lastFriction = 0.6f;

    /// Over the recording, on average per frame: the other bodies and their joints.
    double MeanOthers() const { return Mean(recording.others); }
    double MeanLinks() const { return Mean(recording.links); }

    ~BareWorld() {
        for (int j : linksIn) world.removeConstraint(links[static_cast<size_t>(j)].get());
        for (int b : othersIn) world.removeRigidBody(others[static_cast<size_t>(b)].get());
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }

private:
    template <class T>
    static double Mean(const std::vector<std::vector<T>>& frames) {
        double n = 0;
        for (const auto& f : frames) n += static_cast<double>(f.size());
        return frames.empty() ? 0 : n / static_cast<double>(frames.size());
    }
};


/// A bare replay to compare some of the game's benchmarks with.
struct Yardstick {
    std::string name;                   ///< of the bare benchmark
    std::function<Recording()> record;  ///< plays the game and records its stickmen
    std::vector<std::string> compared;  ///< prefixes of the game benchmarks it is the floor of
    int frames = 0;                     ///< the recording's length: a run replays it whole, three times
};

/// The bare benchmark of a yardstick: one replayed stepSimulation per iteration. With the
/// recording's length known, a run is three whole passes over it, as the game's fight frames
/// are timed, and a warm-up run does not weigh the first frames twice.
inline void RegisterBare(const Yardstick& y) {
    auto rec = std::make_shared<std::unique_ptr<Recording>>();
    auto record = y.record;
    auto* b = benchmark::RegisterBenchmark(y.name.c_str(), [rec, record](benchmark::State& state) {
        if (!*rec) *rec = std::make_unique<Recording>(record());
        BareWorld w(**rec);
        size_t f = 0;
        for (auto _ : state) w.Step(f++);
        // Per frame on average: the stickmen's and everything else's.
        state.counters["bodies"] = w.bodyCount + w.MeanOthers();
        state.counters["joints"] = w.jointCount + w.MeanLinks();
        state.counters["scenery"] = static_cast<double>((*rec)->scenery.size());
        state.SetLabel("the game's bodies and joints replayed in bare Bullet, one stepSimulation");
    });
    b->Unit(benchmark::kMicrosecond);
    if (y.frames > 0) b->Iterations(3 * y.frames);
    else b->MinTime(2.0);
}

/// Prints the usual table, then for each compared benchmark its median processor time per
/// iteration, its yardstick's median and their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Yardstick> sticks) : sticks_(std::move(sticks)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                // Processor time: both sides run on one thread, and on a shared machine the
                // wall clock mostly measures the other processes.
                times_[r.run_name.str()].push_back(r.GetAdjustedCPUTime());
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Yardstick& y : sticks_) {
            // Run names carry the benchmark's arguments ("/min_time:2.000").
            auto bare = std::find_if(times_.begin(), times_.end(), [&](auto& e) { return e.first.rfind(y.name, 0) == 0; });
            if (bare == times_.end()) continue;
            const double b = bench::Median(bare->second);
            if (b <= 0) continue;
            for (auto& [name, t] : times_)
                for (const std::string& p : y.compared)
                    if (name.rfind(p, 0) == 0) {
                        const double m = bench::Median(t);
                        std::printf("%s: median %.1f us per frame; %s median %.1f us (%zu/%zu runs); ratio %.3f\n",
                                    name.c_str(), m, y.name.c_str(), b, t.size(), bare->second.size(), m / b);
                    }
        }
    }

private:
    std::vector<Yardstick> sticks_;
    std::map<std::string, std::vector<double>> times_;
};

/// main() of a benchmark that reports ratios to bare Bullet. Unless told otherwise it runs
/// five repetitions of each benchmark, interleaved, so both sides see the same machine.
inline int RunWithRatios(int argc, char** argv, std::vector<Yardstick> sticks) {
    for (const Yardstick& y : sticks) RegisterBare(y);
    RatioReporter reporter(std::move(sticks));
    return bench::RunInterleaved(argc, argv, reporter);
}

}  // namespace lb::bare
