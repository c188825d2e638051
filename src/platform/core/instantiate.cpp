// Building objects from templates. A template's tree is read and checked once into a plan
// (names, node settings, component makers, the place each component is described for
// errors); each instantiation then only makes objects from the plan and lets every
// component load its own settings. A restart builds four stickmen, and hits and shots
// build their effects, so this runs inside fight frames.
#include <algorithm>
#include <deque>
#include <optional>

#include "platform/core/content.h"
#include "platform/core/content_internal.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"

namespace lb {

namespace {
/// What a node says of its object besides its parts: each is applied only when given.
struct NodeSettings {
    std::optional<std::string> name;
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<Vec3> position;
    std::optional<Quat> rotation;
    std::optional<Vec3> scale;
    bool inactive = false;
};

struct PlannedComponent {
    const ComponentRegistry::Factory* make = nullptr;
    const nlohmann::json* json = nullptr;
    bool disabled = false;
    std::string where;  // "Hip/Torso.components[2] (Rigidbody)", for the errors its Load raises
};

struct PlanNode {
    std::string name;  // the object's name as made
    std::shared_ptr<const TemplatePlan> nested;  // set when the node builds another template here
    NodeSettings settings;
    std::vector<PlannedComponent> components;
    std::vector<PlanNode> children;
};
}  // namespace

struct TemplatePlan {
    std::string file;
    PlanNode root;
};

namespace {
std::string NameOf(const nlohmann::json& node) {
    auto it = node.find("name");
    return it != node.end() && it->is_string() ? it->get<std::string>() : std::string("Object");
}

/// Reads a template the way building it used to, raising the same errors in the same order,
/// but into a plan: nothing is made.
struct Planner {
    std::vector<std::string> nesting;  // templates being read, outermost first

    static NodeSettings Settings(const ContentReader& r) {
        NodeSettings s;
        if (r.Has("name")) s.name = r.String("name");
        if (r.Has("tag")) s.tag = r.String("tag");
        if (r.Has("layer")) s.layer = r.Int("layer", 0);
        if (r.Has("position")) s.position = r.Vector3("position");
        if (r.Has("rotation")) s.rotation = r.Rotation("rotation");
        if (r.Has("scale")) s.scale = r.Vector3("scale", Vec3::One());
        s.inactive = r.Has("active") && !r.Bool("active", true);
        return s;
    }

    void Parts(PlanNode& n, const nlohmann::json& node, const std::string& file, const std::string& where) {
        if (auto it = node.find("components"); it != node.end()) {
            if (!it->is_array()) throw ContentError("content/" + file + ": " + where + ".components: expected a list");
            n.components.reserve(it->size());
            for (size_t i = 0; i < it->size(); ++i) {
                const auto& cj = (*it)[i];
                std::string cw = where + ".components[" + std::to_string(i) + "]";
                auto type = cj.is_object() ? cj.find("type") : cj.end();
                if (!cj.is_object() || type == cj.end() || !type->is_string())
                    throw ContentError("content/" + file + ": " + cw + ".type: expected a component type name");
                const std::string& typeName = type->get_ref<const std::string&>();
                const ComponentRegistry::Factory* make = ComponentRegistry::Find(typeName);
                if (!make) throw ContentError("content/" + file + ": " + cw + ".type: unknown component '" + typeName + "'");
                auto enabled = cj.find("enabled");
                const bool disabled = enabled != cj.end() && enabled->is_boolean() && !enabled->get<bool>();
                n.components.push_back({make, &cj, disabled, cw + " (" + typeName + ")"});
            }
        }
        if (auto it = node.find("children"); it != node.end()) {
            if (!it->is_array()) throw ContentError("content/" + file + ": " + where + ".children: expected a list");
            n.children.reserve(it->size());
            for (size_t i = 0; i < it->size(); ++i) n.children.push_back(Node((*it)[i], file, where));
        }
    }

    PlanNode Node(const nlohmann::json& node, const std::string& file, const std::string& parentWhere) {
        if (!node.is_object()) throw ContentError("content/" + file + ": " + parentWhere + ": expected an object node");
        PlanNode n;
        n.name = NameOf(node);
        const std::string where = parentWhere.empty() ? n.name : parentWhere + "/" + n.name;
        ContentReader r(node, file, where);
        if (node.contains("template")) {
            const Template& nested = Content::GetTemplate(r.String("template"));
            if (std::find(nesting.begin(), nesting.end(), nested.Path()) != nesting.end()) {
                std::string chain;
                for (const auto& t : nesting) chain += "content/" + t + " -> ";
                r.Fail("template", "templates nest each other: " + chain + "content/" + nested.Path());
            }
            // Read here rather than taken from the nested template's own plan: the chain above
            // is what finds templates that nest each other.
            n.nested = Root(nested);
        }
        n.settings = Settings(r);
        Parts(n, node, file, where);
        return n;
    }

    std::shared_ptr<const TemplatePlan> Root(const Template& t) {
        const auto& j = t.Json();
        auto plan = std::make_shared<TemplatePlan>();
        plan->file = t.Path();
        PlanNode& n = plan->root;
        n.name = NameOf(j);
        ContentReader r(j, t.Path(), n.name);
        n.settings = Settings(r);
        if (j.contains("template")) throw ContentError("content/" + t.Path() + ": a template root cannot nest a template");
        nesting.push_back(t.Path());
        Parts(n, j, t.Path(), n.name);
        nesting.pop_back();
        return plan;
    }
};

struct PendingLoad {
    Component* component;
    const PlannedComponent* planned;
    const std::string* file;
    InstantiateContext* ctx;
};

/// Makes the objects and components of a plan; their settings load once all of them exist,
/// so a component may name any object of its template.
struct Builder {
    Scene& scene;
    std::deque<InstantiateContext> contexts;
    std::vector<PendingLoad> loads;
    GameObject* top = nullptr;  // first object made, for clean-up on error

    static void Apply(GameObject* g, const NodeSettings& s) {
        if (s.name) g->name = *s.name;
        if (s.tag) g->tag = *s.tag;
        if (s.layer) g->SetLayer(*s.layer);
        if (s.position) g->transform().SetLocalPosition(*s.position);
        if (s.rotation) g->transform().SetLocalRotation(*s.rotation);
        if (s.scale) g->transform().SetLocalScale(*s.scale);
        if (s.inactive) g->SetActive(false);
    }

    void Parts(GameObject* g, const PlanNode& n, const TemplatePlan& plan, InstantiateContext* ctx) {
        for (const PlannedComponent& pc : n.components) {
            Component* c = g->AddMadeComponent((*pc.make)());
            if (pc.disabled) c->SetEnabled(false);
            loads.push_back({c, &pc, &plan.file, ctx});
        }
        for (const PlanNode& child : n.children) Make(child, plan, g, ctx);
    }

    GameObject* Make(const PlanNode& n, const TemplatePlan& plan, GameObject* parent, InstantiateContext* ctx) {
        GameObject* g = n.nested ? MakeRoot(*n.nested, parent) : scene.CreateObject(n.name, parent);
        Apply(g, n.settings);
        Parts(g, n, plan, ctx);
        return g;
    }

    GameObject* MakeRoot(const TemplatePlan& plan, GameObject* parent) {
        GameObject* g = scene.CreateObject(plan.root.name, parent);
        if (!top) top = g;
        contexts.push_back({&scene, g});
        InstantiateContext* ctx = &contexts.back();
        Apply(g, plan.root.settings);
        Parts(g, plan.root, plan, ctx);
        return g;
    }
};
}  // namespace

std::shared_ptr<const TemplatePlan> Template::Plan() const {
    const uint64_t generation = ContentGeneration();
    std::lock_guard lock(planMutex_);
    if (!plan_ || planGeneration_ != generation) {
        plan_ = Planner{}.Root(*this);  // a template that fails to read keeps no plan and fails again
        planGeneration_ = generation;
    }
    return plan_;
}

GameObject* Scene::Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation, GameObject* parent) {
    const std::shared_ptr<const TemplatePlan> plan = tmpl.Plan();  // a malformed tree fails before anything is made
    BeginBatch();
    Builder b{*this, {}, {}, nullptr};
    GameObject* root = nullptr;
    try {
        root = b.MakeRoot(*plan, parent);
        root->transform().SetPosition(position);
        root->transform().SetRotation(rotation);
        for (const PendingLoad& l : b.loads) {
            ContentReader r(*l.planned->json, *l.file, l.planned->where, l.ctx);
            l.component->Load(r);
        }
    } catch (...) {
        if (b.top) DestroyImmediate(b.top);
        EndBatch();
        throw;
    }
    EndBatch();
    return root;
}

}  // namespace lb
