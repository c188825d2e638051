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
// A component with a field for each kind of value the reader offers, so the tests can see what
// Load received and which bad values it refuses.
class Holder : public Component {
public:
    LB_COMPONENT(Holder)
    float speed = 0;
    int count = 0;
    std::string label;
    Color color;
    GameObject* target = nullptr;
    Holder* other = nullptr;
    AnimationCurve curve;
    // Records whether a reference was already set when Awake ran, which a check made after
    // Instantiate could not tell.
    bool awokeWithTarget = false;
    void Load(const ContentReader& r) override {
        speed = r.Float("speed", 1);
        color = r.ColorValue("color");
        count = r.Int("count", 0);
        label = r.String("label");
        target = r.ObjectAt("target");
        other = r.ComponentAt<Holder>("other");
        curve = r.Curve("curve");
    }
    void Awake() override { awokeWithTarget = target != nullptr || other != nullptr; }
};
// Registration is what lets a template name this class in "type"; an unregistered name such as
// 'Nope' is a content error.
LB_REGISTER_COMPONENT(Holder);

// Gives each test its own temporary content root with an empty "t" folder, so templates from one
// test are not on disk for the next.
class ContentTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/lbcontentXXXXXX";
        dir = mkdtemp(tmpl);
        std::filesystem::create_directories(dir / "t");
        Content::SetRoot(dir.string());
    }
    void TearDown() override {
        Content::SetRoot("");
        std::filesystem::remove_all(dir);
    }
    // Writes below the content root, replacing an older file. It does not touch the library's
    // cache, so a template already read needs Content::ClearCache() before the new text counts.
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
    // Both trees come from one template. The path "Body/Head" must lead each Holder to the head of
    // its own tree, not to a shared one.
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
    // Local heights add up along the tree: 0 for the root, 1 for Body and 0.5 for Head give 1.5.
    // The z of 5 comes from the position passed to Instantiate.
    EXPECT_NEAR(a->Find("Body/Head")->transform().Position().y, 1.5f, 1e-5f);
    EXPECT_NEAR(a->Find("Body/Head")->transform().Position().z, 5.0f, 1e-5f);
}

TEST_F(ContentTest, BaseTemplatePatchedByChild) {
    Write("t/base.json", R"({"name": "Arena", "components": [{"type": "Holder", "speed": 2}], "tag": "A"})");
    // The variant states only its name, so the tag and the component with speed 2 have to come
    // from the base.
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
    // The second string must appear somewhere in the message. The numbers sit on either side of a
    // limit: 1e400 overflows a double and fails in the parser, while 1e300 fits a double but not a
    // float and fails at the field. 99999999999 and -3000000000 lie outside a 32-bit int, and 300
    // is above the colour limit of 255.
    const Case cases[] = {
        {R"({"name": "X", "components": [{"type": "Holder", "speed": "fast"}]})", "speed: expected a number"},
        {R"({"name": "X", "components": [{"type": "Nope"}]})", "unknown component 'Nope'"},
        {R"({"name": "X", "components": [{"type": "Holder", "target": "Missing/Part"}]})", "no object at path"},
        {R"({"name": "X", "components": [{"type": "Holder", "color": [1, 2]}]})", "color: expected a colour"},
        {R"({"name": "X", "components": [{"type": "Holder", "curve": [[1, 0], [0, 1]]}]})", "time order"},
        {R"({"name": "X", )", "not valid JSON"},
        {R"({"name": "X", "components": [{"type": "Holder", "speed": 1e400}]})", "not valid JSON"},
        {R"({"name": "X", "components": [{"type": "Holder", "speed": 1e300}]})", "speed: number out of range"},
        {R"({"name": "X", "components": [{"type": "Holder", "color": [300, 0, 0]}]})", "color: expected a colour"},
        {R"({"name": "X", "components": [{"type": "Holder", "count": 99999999999}]})", "count: integer out of range"},
        {R"({"name": "X", "components": [{"type": "Holder", "count": -3000000000}]})", "count: integer out of range"},
        {R"({"name": "X", "components": [{"type": "Holder", "label": "LONG"}]})", "label: text too long"},
        {R"({"name": "X", "children": [DEEP]})", "nested more than"},
    };
    int i = 0;
    for (const auto& c : cases) {
        // Each row gets its own file name, so a template cached for one row cannot answer for
        // another.
        std::string file = "t/bad" + std::to_string(i++);
        std::string json = c.json;
        // LONG and DEEP are placeholders, four characters each, for text too big to write in the
        // table. LONG becomes a label of 100000 letters.
        if (auto at = json.find("LONG"); at != std::string::npos) json.replace(at, 4, std::string(100000, 'n'));
        if (auto at = json.find("DEEP"); at != std::string::npos) {
            std::string deep;
            // Builds 100000 objects, each inside the children of the one before. The loader has to
            // stop at its nesting limit, since following such input by recursion could exhaust the
            // stack.
            for (int d = 0; d < 100000; ++d) deep += R"({"children": [)";
            for (int d = 0; d < 100000; ++d) deep += "]}";
            json.replace(at, 4, deep);
        }
        Write(file + ".json", json);
        // A new scene per row makes the object count below speak for this row alone.
        Scene s;
        try {
            s.Instantiate(Content::GetTemplate(file));
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const ContentError& e) {
            std::string msg = e.what();
            // The message names the file as content/..., although the real root is a temporary
            // directory.
            EXPECT_NE(msg.find("content/" + file + ".json"), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.expect), std::string::npos) << msg;
        }
        EXPECT_EQ(s.ObjectCount(), 0u);  // nothing half-built is left behind
    }
    EXPECT_THROW(Content::GetTemplate("t/absent"), ContentError);
}

TEST_F(ContentTest, BaseCyclesAndUnreadableFilesAreOneContentError) {
    Write("t/self.json", R"({"base": "t/self", "name": "A"})");
    Write("t/ping.json", R"({"base": "t/pong", "name": "A"})");
    Write("t/pong.json", R"({"base": "t/ping", "name": "B"})");
    // A directory with a template's name: the path exists, yet there is no file to read.
    std::filesystem::create_directories(dir / "t" / "folder.json");
    // This loop runs through a child's "template" and not through "base", so it is caught
    // separately and has its own message.
    Write("t/nest.json", R"({"name": "N", "children": [{"name": "Again", "template": "t/nest"}]})");
    const std::pair<const char*, const char*> cases[] = {
        {"t/self", "content/t/self.json: base: inheritance cycle content/t/self.json -> content/t/self.json"},
        {"t/ping", "inheritance cycle content/t/ping.json -> content/t/pong.json -> content/t/ping.json"},
        {"t/folder", "content/t/folder.json: not a file"},
    };
    for (const auto& [path, expect] : cases) {
        try {
            Content::GetTemplate(path);
            ADD_FAILURE() << "no error for " << path;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(expect), std::string::npos) << e.what();
        }
    }
    try {
        Scene s;
        // Building is inside the try as well, so the error may come from reading the template or
        // from instantiating it.
        s.Instantiate(Content::GetTemplate("t/nest"));
        ADD_FAILURE() << "a template nesting itself was built";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("templates nest each other: content/t/nest.json -> content/t/nest.json"),
                  std::string::npos)
            << e.what();
    }
    // A failed read leaves nothing half-loaded behind: a fixed file reads.
    Write("t/pong.json", R"({"name": "B"})");
    // There is no ClearCache() here, so the earlier cycle error must not have been kept. The name
    // is "A" because ping's own value wins over the "B" of its base.
    EXPECT_EQ(Content::GetTemplate("t/ping").Json()["name"], "A");
}

TEST_F(ContentTest, AKeptTemplateBuildsWhatTheLibraryHoldsNow) {
    // A template kept by its holder (inline here) and built many times, nesting a file.
    const Template kept("t/kept", nlohmann::json::parse(R"({"name": "K", "children": [
        {"name": "Part", "template": "t/part", "position": [0, 2, 0]}]})"));
    // One scene serves all the builds below, so the count of 0 after the failed one shows that
    // even the outer object "K" was removed.
    Scene s;
    // The nested file is missing at first: the failure is not remembered.
    EXPECT_THROW(s.Instantiate(kept), ContentError);
    EXPECT_EQ(s.ObjectCount(), 0u);
    Write("t/part.json", R"({"name": "P", "components": [{"type": "Holder", "speed": 2}]})");
    GameObject* a = s.Instantiate(kept);
    GameObject* b = s.Instantiate(kept);
    ASSERT_NE(a->Find("Part"), b->Find("Part"));  // the override renames the nested root
    EXPECT_FLOAT_EQ(a->Find("Part")->GetComponent<Holder>()->speed, 2);
    // The height of 2 is set where the part is nested; the part's own file has no position.
    EXPECT_NEAR(b->Find("Part")->transform().Position().y, 2, 1e-6f);
    // Reloaded files are what later builds use, not what the first one read.
    Write("t/part.json", R"({"name": "P", "components": [{"type": "Holder", "speed": 5}]})");
    // Drops the files already read. The kept template itself is unchanged and looks up "t/part"
    // again at its next build, so the speed goes from 2 to 5.
    Content::ClearCache();
    EXPECT_FLOAT_EQ(s.Instantiate(kept)->Find("Part")->GetComponent<Holder>()->speed, 5);
}

namespace {
// Points to another template without building it, which makes a chain that can be followed only by
// loading each component in turn.
class Referrer : public Component {
public:
    LB_COMPONENT(Referrer)
    static inline int awakened = 0;
    const Template* next = nullptr;
    void Load(const ContentReader& r) override { next = r.TemplateRef("next"); }
    void Awake() override { ++awakened; }
};
LB_REGISTER_COMPONENT(Referrer);
}  // namespace

TEST_F(ContentTest, CheckTemplatesLoadsEveryReachableTemplateWithoutWakingAny) {
    // root -> a (referenced) -> b (referenced from a's component, only seen once a loads)
    Write("t/root.json", R"({"name": "R", "components": [{"type": "Referrer", "next": "t/a"}]})");
    Write("t/a.json", R"({"name": "A", "components": [{"type": "Referrer", "next": "t/b"}]})");
    Write("t/b.json", R"({"name": "B", "components": [{"type": "Holder", "speed": "fast"}]})");
    // The counter is static and shared by all Referrers, so it is cleared before the first check.
    // The final 0 then covers both the failing and the passing run.
    Referrer::awakened = 0;
    try {
        CheckTemplates("t/root");
        ADD_FAILURE() << "the bad field two references away was not found";
    } catch (const ContentError& e) {
        // The message gives the whole way to the field: file, object name, component index, type
        // and field.
        EXPECT_NE(std::string(e.what()).find("content/t/b.json: B.components[0] (Holder).speed"), std::string::npos)
            << e.what();
    }
    Write("t/b.json", R"({"name": "B", "components": [{"type": "Holder", "speed": 2}]})");
    // The first check has already read files from this root, so the cache is cleared to make the
    // corrected b count.
    Content::ClearCache();
    // Root, a and b make three templates.
    EXPECT_EQ(CheckTemplates("t/root"), 3u);
    EXPECT_EQ(Referrer::awakened, 0);
}

TEST(Curve, LinearAndHermite) {
    AnimationCurve lin = AnimationCurve::Linear({{0, 0}, {1, 10}, {2, 0}});
    // Before the first key and after the last one the curve holds the end value and does not
    // extend the line.
    EXPECT_FLOAT_EQ(lin.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(lin.Evaluate(0.5f), 5);
    EXPECT_FLOAT_EQ(lin.Evaluate(1.5f), 5);
    EXPECT_FLOAT_EQ(lin.Evaluate(3), 0);
    // Each key is a time and a value followed by two slopes, all zero here, so the curve leaves
    // and arrives level.
    AnimationCurve flat({{0, 0, 0, 0}, {1, 1, 0, 0}});  // ease in-out
    EXPECT_NEAR(flat.Evaluate(0.5f), 0.5f, 1e-6f);
    // With level ends the cubic is 3t² - 2t³, which at 0.1 gives 0.03 - 0.002 = 0.028, well under
    // the 0.1 of a straight line. The midpoint alone would not tell the two apart.
    EXPECT_LT(flat.Evaluate(0.1f), 0.1f);
}
