// How many autoplayed matches a new player needs before the shop's first purchases:
// the cheapest weapon, the cheapest outfit on sale, and the cheapest weapon bought and
// upgraded with coins up to its first milestone level (where a video takes over).
// Headless autoplay from a fresh store, several seeds; prints one JSON object per seed
// and the medians ("matches_to_*" count every coin a new player gets: results, the
// day's reward, missions; "results_only_*" the results alone; a goal not reached within
// the run is -1, and counts as one more than the run in the medians). Not a benchmark
// of speed: it measures the game's economy.
//
//   build/bench_shop_balance [matches per seed, default 40] [seeds, default 5]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_runner.h"
#include "app/options.h"
#include "combat/weapon.h"
#include "match/match_report.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/store/prefs.h"
#include "progress/persisten_data.h"
#include "progress/storage.h"
#include "screens/shop_item_ui.h"
#include "screens/weapon_records.h"

using namespace lb;

namespace {

struct Goals {
    int weapon = 0, outfit = 0, milestone = 0;
    std::string weaponName, outfitName;
};

Goals ReadGoals(Scene& scene) {
    Goals g;
    Storage* storage = Storage::instance(scene);
    if (!storage) return g;
    int best = -1;
    for (auto& w : WeaponRecords(storage->weapons)) {
        if (w->priceCoin <= 0) continue;
        if (best < 0 || w->priceCoin < best) {
            best = w->priceCoin;
            g.weapon = w->priceCoin;
            g.weaponName = w->itemName;
            // Bought at level 0, then coin upgrades until the first milestone level.
            g.milestone = w->priceCoin;
            for (int lv = 0; !ShopItemUI::IsMilestoneLevel(lv); ++lv) {
                w->SetLevel(lv);
                g.milestone += w->PriceUpgrade();
            }
        }
    }
    for (const OutfitData& o : storage->outfits)
        if (o.price > 0 && (g.outfit == 0 || o.price < g.outfit)) {
            g.outfit = o.price;
            g.outfitName = o.name;
        }
    return g;
}

}  // namespace

int main(int argc, char** argv) {
    const int matches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    const int seeds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    Log::SetLevel(LogLevel::Warning);
    std::vector<int> needWeapon, needOutfit, needMilestone;
    std::vector<double> perMatch;
    Goals goals;
    for (int seed = 1; seed <= seeds; ++seed) {
        Options o;
        o.headless = true;
        o.autoplay = true;
        auto scene = std::make_unique<Scene>(static_cast<uint32_t>(seed));
        Prefs::Use(*scene, KeyValueStore::OpenInMemory());
        BuildGameScene(*scene, o);
        goals = ReadGoals(*scene);
        auto* report = scene->GetSystem<MatchReport>();
        // Per finished match: the coins its results paid so far (sum), and the whole balance,
        // which also holds the day's reward and mission rewards.
        std::vector<int> fromResults, balance;
        int results = 0;
        report->listener = [&](const nlohmann::json& e) {
            if (e["event"] == "coins" && e["reason"] == "results") results += e["change"].get<int>();
            if (e["event"] == "results") {
                fromResults.push_back(results);
                balance.push_back(PersistenData::Coin(*scene));
            }
        };
        while (static_cast<int>(fromResults.size()) < matches && scene->time.time < 3600.0f * 3)
            scene->Frame(1.0f / 60.0f);
        auto first = [](const std::vector<int>& v, int goal) {
            for (size_t i = 0; i < v.size(); ++i)
                if (v[i] >= goal) return static_cast<int>(i) + 1;
            return -1;  // not within the run
        };
        const size_t n = fromResults.size();
        nlohmann::json line{{"seed", seed},
                            {"matches", n},
                            {"results_coins", n ? fromResults.back() : 0},
                            {"balance", n ? balance.back() : 0},
                            {"results_coins_per_match", n ? double(fromResults.back()) / n : 0.0},
                            {"matches_to_weapon", first(balance, goals.weapon)},
                            {"matches_to_outfit", first(balance, goals.outfit)},
                            {"matches_to_milestone", first(balance, goals.milestone)},
                            {"results_only_to_weapon", first(fromResults, goals.weapon)},
                            {"results_only_to_outfit", first(fromResults, goals.outfit)},
                            {"results_only_to_milestone", first(fromResults, goals.milestone)},
                            {"game_minutes", scene->time.time / 60.0}};
        std::printf("%s\n", line.dump().c_str());
        auto orMore = [&](int v) { return v < 0 ? matches + 1 : v; };  // not reached sorts last
        needWeapon.push_back(orMore(first(balance, goals.weapon)));
        needOutfit.push_back(orMore(first(balance, goals.outfit)));
        needMilestone.push_back(orMore(first(balance, goals.milestone)));
        perMatch.push_back(line["results_coins_per_match"].get<double>());
        scene.reset();
    }
    auto median = [](std::vector<int> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    auto medianD = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    nlohmann::json sum{{"weapon", goals.weaponName},     {"weapon_price", goals.weapon},
                       {"outfit", goals.outfitName},     {"outfit_price", goals.outfit},
                       {"milestone_coins", goals.milestone},
                       {"median_matches_to_weapon", median(needWeapon)},
                       {"median_matches_to_outfit", median(needOutfit)},
                       {"median_matches_to_milestone", median(needMilestone)},
                       {"median_results_coins_per_match", medianD(perMatch)}};
    std::printf("%s\n", sum.dump().c_str());
    return 0;
}
