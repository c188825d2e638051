/*
 * Fills the weapon, power-up and outfit lists from content and checks that weapon and outfit ids
 * equal their positions. Load takes a catalogue file first and inline entries after it, so both
 * can feed one list. Storage and KeepAcrossScenes each claim their type's slot in the scene in
 * Awake and give it up in OnDestroy; an extra one has its game object destroyed.
 */
#include "progress/storage.h"

#include "platform/core/content.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"

namespace lb {

LB_REGISTER_COMPONENT(Storage);
LB_REGISTER_COMPONENT(KeepAcrossScenes);

namespace {
// The first awake one of its type keeps the scene's slot; later ones remove themselves.
template <class T>
bool KeepFirst(T* self) {
    Scene& scene = self->scene();
    T* kept = scene.template LiveSingleInstanceOf<T>();
    if (!kept) {
        scene.template SetSingleInstanceOf<T>(self);
        return true;
    }
    // The holder of the slot may call this again without being destroyed, but it too gets false.
    if (kept != self) scene.Destroy(self->gameObject());
    return false;
}
}  // namespace

Storage* Storage::instance(Scene& scene) {
    // The search covers the time before Awake has claimed the slot, and inactive objects as well.
    if (Storage* kept = scene.LiveSingleInstanceOf<Storage>()) return kept;
    return scene.FindObjectOfType<Storage>(true);
}

void Storage::Load(const ContentReader& r) {
    // The lists may be inline or in a catalogue file ("outfitsFile": "catalogue/outfits").
    auto readList = [&](const char* key, const char* fileKey, auto fn) {
        if (r.Has(fileKey)) {
            std::string file = r.String(fileKey);
            const auto& j = Content::Json(file);
            ContentReader cr(j, file + ".json", "");
            for (auto& item : cr.Objects("items")) fn(item);
        }
        for (auto& item : r.Objects(key)) fn(item);
    };
    readList("outfits", "outfitsFile", [&](const ContentReader& c) {
        OutfitData o = OutfitData::FromContent(c);
        // The size before the push is the next free position: with two outfits loaded, from the
        // file or inline, the third must have id 2.
        if (o.id != static_cast<int>(outfits.size())) c.Fail("id", "outfit ids must be 0, 1, 2, ... in order");
        outfits.push_back(o);
    });
    readList("powerUps", "powerUpsFile", [&](const ContentReader& c) { powerUps.push_back(PowerUp::FromContent(c)); });
    if (r.Has("weaponsFile")) {
        std::string file = r.String("weaponsFile");
        ContentReader cr(Content::Json(file), file + ".json", "");
        // This replaces the list, so it has to come before the inline weapons are appended. With
        // three weapons in the file, the first inline one needs id 3.
        weapons = cr.TemplateList("weapons");
    }
    for (const Template* t : r.TemplateList("weapons")) weapons.push_back(t);

    // The shop and the match index these lists: none of them may be empty, and a
    // weapon's id is its place in the catalogue.
    if (weapons.empty()) r.Fail(r.Has("weaponsFile") ? "weaponsFile" : "weapons", "the weapon catalogue is empty");
    if (outfits.empty()) r.Fail(r.Has("outfitsFile") ? "outfitsFile" : "outfits", "the outfit catalogue is empty");
    for (size_t i = 0; i < weapons.size(); ++i) {
        const nlohmann::json* w = weapons[i]->RootComponent("Weapon");
        if (!w) throw ContentError("content/" + weapons[i]->Path() + ": a catalogue weapon needs a Weapon component");
        // Reading through the weapon's own path makes a wrong id show up against that weapon, not
        // the catalogue. A missing id reads as -1, which matches no position.
        ContentReader wr(*w, weapons[i]->Path(), "Weapon");
        if (wr.Int("id", -1) != static_cast<int>(i))
            wr.Fail("id", "must be " + std::to_string(i) + ", its place in the weapon catalogue");
    }
}

void Storage::Awake() {
    // A losing copy skips this, since KeepFirst has already handed its object to Destroy.
    if (KeepFirst(this)) gameObject()->Root()->DontDestroyOnLoad();
}

void Storage::OnDestroy() { scene().ForgetSingleInstanceOf<Storage>(this); }

void KeepAcrossScenes::Awake() {
    if (KeepFirst(this)) gameObject()->Root()->DontDestroyOnLoad();
}

void KeepAcrossScenes::OnDestroy() { scene().ForgetSingleInstanceOf<KeepAcrossScenes>(this); }

}  // namespace lb
