// Templates: fresh trees, references by path, inheritance and error messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/content.h"
#include "platform/core/curve.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"

using namespace lb;

namespace {
class Holder : public Component {
public:
    LB_COMPONENT(Holder)
    float speed = 0;
    Color color;
    GameObject* target = nullptr;
    Holder* other = nullptr;
    AnimationCurve curve;
    bool awokeWithTarget = false;
    void Load(const ContentReader& r) override {
        speed = r.Float("speed", 1);
        color = r.ColorValue("color");
        target = r.ObjectAt("target");
        other = r.ComponentAt<Holder>("other");
        curve = r.Curve("curve");
    }
    void Awake() override { awokeWithTarget = target != nullptr || other != nullptr; }
};
LB_REGISTER_COMPONENT(Holder);

class ContentTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        char tmpl[] = "/tmp/lbcontentXXXXXX";
        dir = mkdtemp(tmpl);
        std::filesystem::create_directories(dir / "t");
        Content::SetRoot(dir.string());
    }
    void TearDown() override {
        Content::SetRoot("");
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / rel) << text;
    }
};
}  // namespace

TEST_F(ContentTest, InstantiateBuildsFreshTreesWithPathReferences) {
    Write("t/man.json", R"({
      "name": "Man", "components": [{"type": "Holder", "target": "Body/Head", "speed": 3}],
      "children": [{"name": "Body", "position": [0, 1, 0],
                    "children": [{"name": "Head", "position": [0, 0.5, 0], "tag": "Head",
                                  "components": [{"type": "Holder", "other": "", "color": [255, 0, 0]}]}]}]
    })");
    Scene s;
    const Template& t = Content::GetTemplate("t/man");
    GameObject* a = s.Instantiate(t, {0, 0, 5});
    GameObject* b = s.Instantiate(t, {0, 0, -5});
    ASSERT_NE(a, b);
    auto* ha = a->GetComponent<Holder>();
    EXPECT_FLOAT_EQ(ha->speed, 3);
    EXPECT_EQ(ha->target, a->Find("Body/Head"));
    EXPECT_NE(ha->target, b->Find("Body/Head"));
    EXPECT_TRUE(ha->awokeWithTarget);  // references are in place before Awake
    auto* head = a->Find("Body/Head")->GetComponent<Holder>();
    EXPECT_EQ(head->other, ha);  // "" is the template root
    EXPECT_EQ(head->color, Color::Bytes(255, 0, 0));
    EXPECT_NEAR(a->Find("Body/Head")->transform().Position().y, 1.5f, 1e-5f);
    EXPECT_NEAR(a->Find("Body/Head")->transform().Position().z, 5.0f, 1e-5f);
}

TEST_F(ContentTest, BaseTemplatePatchedByChild) {
    Write("t/base.json", R"({"name": "Arena", "components": [{"type": "Holder", "speed": 2}], "tag": "A"})");
    Write("t/variant.json", R"({"base": "t/base", "name": "Arena2"})");
    Scene s;
    GameObject* g = s.Instantiate(Content::GetTemplate("t/variant"));
    EXPECT_EQ(g->name, "Arena2");
    EXPECT_EQ(g->tag, "A");
    EXPECT_FLOAT_EQ(g->GetComponent<Holder>()->speed, 2);
}

TEST_F(ContentTest, ErrorsNameFileAndField) {
    struct Case {
        const char* json;
        const char* expect;
    };
    const Case cases[] = {
        {R"({"name": "X", "components": [{"type": "Holder", "speed": "fast"}]})", "speed: expected a number"},
        {R"({"name": "X", "components": [{"type": "Nope"}]})", "unknown component 'Nope'"},
        {R"({"name": "X", "components": [{"type": "Holder", "target": "Missing/Part"}]})", "no object at path"},
        {R"({"name": "X", "components": [{"type": "Holder", "color": [1, 2]}]})", "color: expected a colour"},
        {R"({"name": "X", "components": [{"type": "Holder", "curve": [[1, 0], [0, 1]]}]})", "time order"},
        {R"({"name": "X", )", "not valid JSON"},
    };
    int i = 0;
    for (const auto& c : cases) {
        std::string file = "t/bad" + std::to_string(i++);
        Write(file + ".json", c.json);
        Scene s;
        try {
            s.Instantiate(Content::GetTemplate(file));
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const ContentError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find("content/" + file + ".json"), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.expect), std::string::npos) << msg;
        }
        EXPECT_EQ(s.ObjectCount(), 0u);  // nothing half-built is left behind
    }
    EXPECT_THROW(Content::GetTemplate("t/absent"), ContentError);
}

TEST(Curve, LinearAndHermite) {
    AnimationCurve lin = AnimationCurve::Linear({{0, 0}, {1, 10}, {2, 0}});
    EXPECT_FLOAT_EQ(lin.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(lin.Evaluate(0.5f), 5);
    EXPECT_FLOAT_EQ(lin.Evaluate(1.5f), 5);
    EXPECT_FLOAT_EQ(lin.Evaluate(3), 0);
    AnimationCurve flat({{0, 0, 0, 0}, {1, 1, 0, 0}});  // ease in-out
    EXPECT_NEAR(flat.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_LT(flat.Evaluate(0.1f), 0.1f);
}
