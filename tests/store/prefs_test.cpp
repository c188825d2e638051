/*
 * Checks where preferences are stored, how a scene gets its store, and how the command line edits
 * that store. The path test calls the resolver under a controlled environment. The scene test
 * moves from the in-memory fallback to a file. The command tests pass argument lists to
 * RunPrefsCommand, then compare exit code, output and error text: 0 for success, 1 for an unknown
 * key or a failed save, 2 for a command line it refuses. Within a test, commands share one
 * directory, so later steps depend on what earlier ones stored.
 */
#include "platform/store/prefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "platform/core/scene.h"
#include "platform/store/prefs_cli.h"
#include "store/store_fixture.h"

namespace lb {
namespace {
using test::StoreFixture;

// Sets (or unsets, for nullopt) an environment variable for one scope.
class ScopedEnv {
public:
    // Keeps the name pointer without copying the text, so the name must outlive the object; the
    // callers pass string literals.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied before the change because setenv may invalidate the pointer
        // getenv returned. A variable that was not set leaves old_ empty, which tells the
        // destructor to unset it.
        if (const char* old = getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ResolveDataDir, FollowsCliThenEnvThenXdgThenHome) {
    struct Case {
        std::string cli;
        std::optional<std::string> own, xdg, home;
        std::string want;
    };
    // Each source is tried with the weaker ones still present, so a wrong order shows. An empty
    // variable counts as unset: with own "" and xdg "/xdg" the result is "/xdg/linebrawl". A
    // relative XDG path is skipped in favour of HOME. The first two sources are used as given,
    // while the others get a subdirectory appended.
    const Case cases[] = {
        {"/cli", "/own", "/xdg", "/home/p", "/cli"},
        {"", "/own", "/xdg", "/home/p", "/own"},
        {"", "", "/xdg", "/home/p", "/xdg/linebrawl"},
        {"", std::nullopt, "/xdg", "/home/p", "/xdg/linebrawl"},
        {"", std::nullopt, "relative/xdg", "/home/p", "/home/p/.local/share/linebrawl"},
        {"", std::nullopt, "", "/home/p", "/home/p/.local/share/linebrawl"},
        {"", std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/linebrawl"},
    };
    for (const Case& c : cases) {
        // These live for one iteration, so the environment is restored before the next row and
        // after the last.
        ScopedEnv own("LINEBRAWL_DATA_DIR", c.own);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(Prefs::ResolveDataDir(c.cli), c.want) << "cli='" << c.cli << "' want " << c.want;
    }
}

using PrefsTest = StoreFixture;

TEST_F(PrefsTest, EachWorldFallsBackToMemoryWithOneWarning) {
    auto scene = std::make_unique<Scene>();
    Prefs::Of(*scene).SetInt("a", 1);
    EXPECT_EQ(Prefs::Of(*scene).GetInt("a", 0), 1);
    // Two calls to Of have run by now, so the fallback warns once and the same memory store
    // answers both.
    EXPECT_EQ(LogCount(LogLevel::Warning), 1);

    Prefs::Use(*scene, KeyValueStore::Open(Path(Prefs::kStoreFileName)));
    // Values written to the fallback are not carried over into the store that replaces it.
    EXPECT_FALSE(Prefs::Of(*scene).HasKey("a"));
    Prefs::Of(*scene).SetInt("b", 2);
    // Opening the file a second time while the scene still holds its store shows that SetInt has
    // already reached the disk. The literal name also pins the value of kStoreFileName.
    EXPECT_EQ(KeyValueStore::Open(Path("store.db"))->GetInt("b", 0), 2);
    EXPECT_EQ(LogCount(LogLevel::Warning), 1);
}

class PrefsCliTest : public StoreFixture {
protected:
    // Runs a command against the fixture directory; the option goes last, as a user might type it.
    int Run(std::vector<std::string> args) {
        args.push_back("--data-dir");
        args.push_back(dir_);
        // Clearing both streams makes each assertion see the latest command's text alone.
        out_.str("");
        err_.str("");
        return RunPrefsCommand(args, out_, err_);
    }
    std::ostringstream out_, err_;
};

TEST_F(PrefsCliTest, SetGetListReset) {
    EXPECT_EQ(Run({"set", "coins", "int:-5"}), 0);
    EXPECT_EQ(Run({"set", "volume", "float:0.1"}), 0);
    EXPECT_EQ(Run({"set", "name", "str:Red Stick: \"one\""}), 0);
    EXPECT_EQ(Run({"set", "empty", "str:"}), 0);
    EXPECT_TRUE(err_.str().empty()) << err_.str();

    EXPECT_EQ(Run({"get", "coins"}), 0);
    EXPECT_EQ(out_.str(), "-5\n");
    EXPECT_EQ(Run({"get", "volume"}), 0);
    EXPECT_EQ(out_.str(), "0.1\n");
    EXPECT_EQ(Run({"get", "name"}), 0);
    EXPECT_EQ(out_.str(), "Red Stick: \"one\"\n");
    EXPECT_EQ(Run({"get", "nope"}), 1);
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(err_.str(), "prefs: no such key 'nope'\n");

    EXPECT_EQ(Run({"list"}), 0);
    // Keys come out in alphabetical order, not in the order they were set. The newline is a
    // separate literal because a raw string would keep the backslash as text.
    EXPECT_EQ(out_.str(), R"({"coins":-5,"empty":"","name":"Red Stick: \"one\"","volume":0.1})" "\n");
    const auto listed = nlohmann::json::parse(out_.str());
    EXPECT_TRUE(listed["coins"].is_number_integer());
    EXPECT_TRUE(listed["volume"].is_number_float());
    // The float nearest 0.1 widens to about 0.100000001, yet the listing prints 0.1; narrowing
    // that number must give back the identical float.
    EXPECT_EQ(static_cast<float>(listed["volume"].get<double>()), 0.1f);

    // The game reads what the command wrote.
    EXPECT_EQ(KeyValueStore::Open(Path("store.db"))->GetFloat("volume", 0), 0.1f);

    // Without a table of known keys, a set may change a key's type. The whole number 2 must still
    // be listed as a float.
    EXPECT_EQ(Run({"set", "coins", "float:2"}), 0);
    EXPECT_EQ(Run({"list"}), 0);
    EXPECT_TRUE(nlohmann::json::parse(out_.str())["coins"].is_number_float());

    EXPECT_EQ(Run({"reset"}), 0);
    EXPECT_EQ(Run({"list"}), 0);
    EXPECT_EQ(out_.str(), "{}\n");
}

TEST_F(PrefsCliTest, DataDirMayComeFirstAndDefaultsToTheEnvironment) {
    // These streams are never cleared, so the final "1\n" also proves that set printed nothing.
    // Run is bypassed because it would append the option to both commands.
    std::ostringstream out, err;
    EXPECT_EQ(RunPrefsCommand({"--data-dir", dir_, "set", "k", "int:1"}, out, err), 0);
    ScopedEnv own("LINEBRAWL_DATA_DIR", dir_);
    EXPECT_EQ(RunPrefsCommand({"get", "k"}, out, err), 0);
    EXPECT_EQ(out.str(), "1\n");
}

TEST_F(PrefsCliTest, MalformedCommandLinesExitTwoNamingTheProblem) {
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    // The quoted argument must appear in the message, and some rows also pin the reason.
    // 99999999999 exceeds the int maximum of 2147483647, and 1e39 exceeds the float maximum of
    // about 3.4e38 although a double could hold it. The last row leaves only the directory option,
    // hence no subcommand.
    const Case cases[] = {
        {{"set", "k", "5"}, "'5'"},
        {{"set", "k", "int:"}, "'int:'"},
        {{"set", "k", "int:1.5"}, "'int:1.5'"},
        {{"set", "k", "int:99999999999"}, "'int:99999999999' (outside the int range)"},
        {{"set", "k", "float:nan"}, "'float:nan' (not a finite number)"},
        {{"set", "k", "float:inf"}, "'float:inf'"},
        {{"set", "k", "float:-infinity"}, "'float:-infinity'"},
        {{"set", "k", "float:1e39"}, "'float:1e39' (outside the float range)"},
        {{"set", "k", "float:0x10"}, "'float:0x10'"},
        {{"set", "k", "int: 5"}, "'int: 5'"},
        {{"set", "k", "float:abc"}, "'float:abc'"},
        {{"set", "k", "float:1.5x"}, "'float:1.5x'"},
        {{"set", "k", "bool:true"}, "'bool:true'"},
        {{"frobnicate"}, "'frobnicate'"},
        {{"--verbose", "list"}, "'--verbose'"},
        {{"get"}, "'get'"},
        {{"list", "extra"}, "'list'"},
        {{"set", "k"}, "'set'"},
        {{}, "subcommand"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args), 2) << c.named;
        EXPECT_TRUE(out_.str().empty()) << c.named;
        // A named copy is needed because str() returns a new string each time, and begin and end
        // must come from the same one.
        const std::string e = err_.str();
        EXPECT_NE(e.find(c.named), std::string::npos) << e;
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    }
    std::ostringstream out, err;
    // Called directly because Run would append a second option, which would then be taken as the
    // missing value.
    EXPECT_EQ(RunPrefsCommand({"list", "--data-dir"}, out, err), 2);
    EXPECT_NE(err.str().find("--data-dir"), std::string::npos);
    // Nothing malformed reached the store.
    EXPECT_EQ(Run({"list"}), 0);
    EXPECT_EQ(out_.str(), "{}\n");
}

TEST_F(PrefsCliTest, UnwritableStoreFailsTheCommand) {
    // A regular file stands where the data directory should be, so no store can be created beneath
    // it, whatever the user's permissions.
    WriteFile(Path("blocker"), "");
    std::ostringstream out, err;
    EXPECT_EQ(RunPrefsCommand({"set", "k", "int:1", "--data-dir", Path("blocker")}, out, err), 1);
    EXPECT_NE(err.str().find("could not save"), std::string::npos);
}

// The caller's table of keys: absent ones read their default, a value of the
// wrong type is refused, numbered keys match their prefix and a decimal id.
TEST_F(PrefsCliTest, KnownKeysShowTheirDefaultsAndRefuseOtherTypes) {
    const PrefsKey known[] = {
        PrefsKey::Int("Coins", 0),
        PrefsKey::Float("Pace", 60),
        PrefsKey::String("Day", "1:1:1970"),
        PrefsKey::Int("Weapon", -1).Numbered(),
    };
    // Does what Run does, but also passes the key table, which turns on defaults and type checks.
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.end(), {"--data-dir", dir_});
        out_.str("");
        err_.str("");
        return RunPrefsCommand(args, out_, err_, known);
    };
    EXPECT_EQ(run({"get", "Coins"}), 0);
    EXPECT_EQ(out_.str(), "0\n");
    // The note goes to the error stream, so the output holds just the value and the exit code
    // stays 0.
    EXPECT_NE(err_.str().find("not stored"), std::string::npos);
    EXPECT_EQ(run({"get", "Weapon12"}), 0);
    EXPECT_EQ(out_.str(), "-1\n");
    EXPECT_EQ(run({"get", "Day"}), 0);
    EXPECT_EQ(out_.str(), "1:1:1970\n");
    // In turn: no id, a sign, a leading zero, a letter, and a name absent from the table.
    for (const char* unknown : {"Weapon", "Weapon-1", "Weapon01", "Weaponx", "Nope"}) {
        EXPECT_EQ(run({"get", unknown}), 1) << unknown;
        EXPECT_EQ(err_.str(), std::string("prefs: no such key '") + unknown + "'\n");
    }

    EXPECT_EQ(run({"set", "Coins", "float:5"}), 2);
    EXPECT_NE(err_.str().find("'Coins' holds int values"), std::string::npos) << err_.str();
    EXPECT_EQ(run({"set", "Weapon3", "str:x"}), 2);
    EXPECT_EQ(run({"set", "Coins", "int:250"}), 0);
    EXPECT_EQ(run({"set", "Weapon3", "int:2"}), 0);
    EXPECT_EQ(run({"set", "Other", "str:free"}), 0);  // unknown keys take any type

    EXPECT_EQ(run({"list"}), 0);
    // Stored values appear plain, while known keys without one are wrapped in a "default" object.
    // The numbered Weapon entry has no single key to show, so just the stored Weapon3 is listed.
    // Its value 2 and the 250 for Coins show that the refused writes left nothing behind.
    EXPECT_EQ(out_.str(),
              R"({"Coins":250,"Day":{"default":"1:1:1970"},"Other":"free","Pace":{"default":60.0},"Weapon3":2})" "\n");
}

}  // namespace
}  // namespace lb
