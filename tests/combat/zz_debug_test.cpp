/*
 * Runs small physics scenes with a stickman, a pair of them or a single weapon, and prints what
 * happens frame by frame. Nothing is asserted, so the result is the printed log, to be read or
 * compared between variants. Each scene gets its physics system before anything is instantiated,
 * then runs in frames of 1/60 s. Environment variables choose the weapon, tune forces and masses
 * or quieten the log. The overlay directory under /tmp is shared: the scaling test writes a
 * stickman there, and the shooting test can load it.
 */
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include "app/probe.h"
#include "body/character_information.h"
#include "combat/character_fighting.h"
#include "combat/character_health.h"
#include "combat/character_punch.h"
#include "control/aim_helper.h"
#include "platform/core/content.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
using namespace lb;
namespace {
// Walks the whole tree, because the limbs are separate objects and the layer matrix judges each by
// its own layer.
void SetLayerDeep(GameObject* g, int layer) { g->SetLayer(layer); for (auto* c : g->Children()) SetLayerDeep(c, layer); }
// Put on a hand to log what it touches. The last number is 0 when the other side has no rigidbody,
// as with the floor, which is only a collider.
class Spy : public Component { public: LB_COMPONENT(Spy)
  void OnCollisionEnter(const Collision& c) override { printf("  contact %s -> %s rv=%.2f rb=%d\n", gameObject()->name.c_str(), c.gameObject? c.gameObject->name.c_str():"?", c.relativeVelocity.Magnitude(), c.rigidbody!=nullptr); } };
}
// Two stickmen settle for 60 frames, then one aims at the other's hip and strikes once. The log
// follows the striking hand, the punch flags and the victim's health for half a second.
TEST(Debug, Punch) {
  Scene scene(1);
  auto* world = scene.AddSystem(std::make_unique<PhysicsWorld>());
  world->SetLayers(LayerMatrix::FromContent("physics/layers"));
  // Centred at y = -1 and 2 high, so the ground surface is at y = 0.
  nlohmann::json floor = {{"name", "Floor"}, {"tag", "Ground"}, {"position", {0, -1, 0}}, {"components", {{{"type", "BoxCollider"}, {"size", {4, 2, 80}}}}}};
  scene.Instantiate(Template("f", floor));
  auto spawn = [&](float z, int layer) {
    GameObject* root = scene.Instantiate(Content::GetTemplate("stickman"), {0, 1.2f, z});
    SetLayerDeep(root, layer);
    auto* info = root->GetComponent<CharacterInformation>();
    // The large health lets the victim take the blows and stay alive while the loss is read off.
    info->SetOutFit(OutfitData{}); info->characterHealth->Respawn(10000); info->DeFreeze();
    GameObject* chest = root->Find("Chest");
    GameObject* h = scene.CreateObject("AimHelper", chest); h->transform().SetLocalPosition({0,0.1f,0});
    auto* aim = h->AddComponent<AimHelper>(); aim->aimTarget = scene.CreateObject("AimTarget", root); aim->aimPosition = h;
    // The character and its fighting component each keep their own pointer to the helper, so both
    // must be set.
    info->aimHelper = aim; root->GetComponent<CharacterFighting>()->aimHelper = aim;
    return info;
  };
  // The two stand one unit apart on different layers, so contacts between them can be ruled
  // separately from contacts within one body.
  auto* a = spawn(0, 9); auto* d = spawn(1, 10);
  a->gameObject()->Find("HandR")->AddComponent<Spy>();
  a->gameObject()->Find("HandL")->AddComponent<Spy>();
  for (int i = 0; i < 60; ++i) { scene.Frame(1/60.f); if (i % 6 == 0) printf("settle %d hipA y=%.2f z=%.2f hipD y=%.2f z=%.2f grounded=%d frozen=%d kin=%d\n", i, a->mainRig->Position().y, a->mainRig->Position().z, d->mainRig->Position().y, d->mainRig->Position().z, a->isGrounded, a->freeze, a->mainRig->IsKinematic()); }
  auto* f = a->gameObject()->GetComponent<CharacterFighting>();
  Rigidbody* hand = f->rightHand;
  printf("hipA %.2f %.2f hipD %.2f %.2f handR %.2f %.2f ground=%d sinceG=%.2f\n", a->mainRig->Position().y, a->mainRig->Position().z, d->mainRig->Position().y, d->mainRig->Position().z, hand->Position().y, hand->Position().z, a->isGrounded, a->sinceGrounded);
  // The aim must be set before Attack, and it is renewed in every frame of the loop below because
  // the target moves.
  a->aimHelper->TargetAim(d->mainRig->Position());
  // Unset variables leave the template's values. Text that is not a number is read by atof as 0.
  if (const char* pf = std::getenv("PF")) f->punchForce = std::atof(pf);
  if (const char* pt = std::getenv("PT")) f->punchTime = std::atof(pt);
  printf("attack %d\n", f->Attack());
  for (int i = 0; i < 30; ++i) {
    a->aimHelper->TargetAim(d->mainRig->Position());
    scene.Frame(1/60.f);
    printf("%2d handR y=%.2f z=%.2f v=%.2f,%.2f sw=%d set=%d dHealth=%.0f\n", i, hand->Position().y, hand->Position().z, hand->Velocity().y, hand->Velocity().z, f->isSwinging, f->rightHandPunch->isSetPunch, d->characterHealth->currentHealth);
  }
}
// Logs the hip height of one stickman for 5 s under three set-ups. Variants 0 and 1 differ only in
// the layer rules, 0 and 2 only in health, so a difference in the log points to one cause.
TEST(Debug, Single) {
  for (int variant = 0; variant < 3; ++variant) {
  Scene scene(1);
  auto* world = scene.AddSystem(std::make_unique<PhysicsWorld>());
  // Without the content's matrix, only contacts of layer 9 with itself are switched off.
  if (variant == 1) world->SetLayers(LayerMatrix::FromContent("physics/layers")); else world->Layers().Set(9, 9, false);
  nlohmann::json floor = {{"name", "Floor"}, {"tag", "Ground"}, {"position", {0, -1, 0}}, {"components", {{{"type", "BoxCollider"}, {"size", {4, 2, 80}}}}}};
  scene.Instantiate(Template("f", floor));
  GameObject* root = scene.Instantiate(Content::GetTemplate("stickman"), {0, 1.2f, 0});
  auto* info = root->GetComponent<CharacterInformation>();
  info->SetOutFit(OutfitData{}); info->characterHealth->Respawn(variant == 2 ? 10000 : 150); info->DeFreeze();
  for (int i = 0; i < 300; ++i) { scene.Frame(1/60.f); if (i % 20 == 0) printf("v%d %d hip y=%.2f\n", variant, i, info->mainRig->Position().y); }
  }
}
#include "combat/weapon.h"
// Shows how a weapon's spin answers two torques given in separate frames: first a huge one about
// x, then a moderate one about y while it is already spinning.
TEST(Debug, Spin) {
  Scene scene(1);
  scene.AddSystem(std::make_unique<PhysicsWorld>());
  const char* wname = std::getenv("WEAPON") ? std::getenv("WEAPON") : "weapons/pistol";
  GameObject* g = scene.Instantiate(Content::GetTemplate(wname), {0, 1, 3}, Quat::Euler(0, 90, 0));
  auto* w = g->GetComponent<Weapon>();
  w->body->SetUseGravity(false);
  scene.Frame(1/60.f);
  printf("maxang %.2f\n", w->body->MaxAngularVelocity());
  // Over 1/60 s this asks for about 16,667 rad/s, so the reading can be set against the maximum
  // printed just before.
  w->body->AddTorque(Vec3::Right() * 1e6f, ForceMode::Acceleration);
  scene.Frame(1/60.f);
  Vec3 a = w->body->AngularVelocity(); printf("after x-accel: %.3f %.3f %.3f\n", a.x, a.y, a.z);
  w->body->AddTorque(Vec3::Up() * 1000, ForceMode::Force);
  scene.Frame(1/60.f);
  a = w->body->AngularVelocity(); printf("after y-force: %.3f %.3f %.3f\n", a.x, a.y, a.z);
}
// Gives the same two torques within one frame, for comparison with the test above. The last frame
// adds none and shows what spin is carried over.
TEST(Debug, Spin2) {
  Scene scene(1);
  scene.AddSystem(std::make_unique<PhysicsWorld>());
  const char* wname = std::getenv("WEAPON") ? std::getenv("WEAPON") : "weapons/pistol";
  GameObject* g = scene.Instantiate(Content::GetTemplate(wname), {0, 1, 3}, Quat::Euler(0, 90, 0));
  auto* w = g->GetComponent<Weapon>();
  w->body->SetUseGravity(false);
  scene.Frame(1/60.f);
  w->body->AddTorque(Vec3::Up() * 1000, ForceMode::Force);
  w->body->AddTorque(Vec3::Right() * 1e6f, ForceMode::Acceleration);
  scene.Frame(1/60.f);
  Vec3 a = w->body->AngularVelocity(); printf("combined: %.3f %.3f %.3f\n", a.x, a.y, a.z);
  scene.Frame(1/60.f);
  a = w->body->AngularVelocity(); printf("next: %.3f %.3f %.3f\n", a.x, a.y, a.z);
}
// Compares the hip height of the full stickman, variant 0, with one stripped of its fighting
// component and its CharacterPart components, variant 1.
TEST(Debug, NoFighting) {
  for (int variant = 0; variant < 2; ++variant) {
  Scene scene(1);
  auto* world = scene.AddSystem(std::make_unique<PhysicsWorld>());
  world->Layers().Set(9, 9, false);
  nlohmann::json floor = {{"name", "Floor"}, {"tag", "Ground"}, {"position", {0, -1, 0}}, {"components", {{{"type", "BoxCollider"}, {"size", {4, 2, 80}}}}}};
  scene.Instantiate(Template("f", floor));
  nlohmann::json j = Content::Json("stickman");
  if (variant == 1) {
    auto& comps = j["components"];
    // Erasing shifts the later elements down, so the loop stops at once after the first match.
    for (size_t i = 0; i < comps.size(); ++i) if (comps[i]["type"] == "CharacterFighting") { comps.erase(i); break; }
    // A std::function, because the lambda has to call itself by name for the children.
    std::function<void(nlohmann::json&)> strip = [&](nlohmann::json& n) {
      // The contains checks matter: indexing a missing key of a non-const json object would insert
      // a null there.
      if (n.contains("components")) { auto& c = n["components"]; for (size_t i = 0; i < c.size(); ++i) if (c[i]["type"] == "CharacterPart") { c.erase(i); break; } }
      if (n.contains("children")) for (auto& ch : n["children"]) strip(ch);
    };
    strip(j);
    // The index counts in the list as it stands after the removals above, so this line depends on
    // their order.
    j["components"][1].erase("fighting");
  }
  GameObject* root = scene.Instantiate(Template("s", j), {0, 1.2f, 0});
  auto* info = root->GetComponent<CharacterInformation>();
  info->SetOutFit(OutfitData{}); info->characterHealth->Respawn(150); info->DeFreeze();
  for (int i = 0; i < 120; ++i) { scene.Frame(1/60.f); if (i % 20 == 0) printf("n%d %d hip y=%.2f\n", variant, i, info->mainRig->Position().y); }
  }
}
#include "combat/projectiles.h"
// One stickman picks up a weapon and keeps aiming and firing at another 6 units away for 4 s,
// while the log follows hand, muzzle, aim, bullets and the target's health.
TEST(Debug, Shoot) {
  // The overlay has to be in place before the first template is fetched. It holds whatever the
  // scaling test last wrote.
  if (std::getenv("OVERLAY")) Content::PushOverlay("/tmp/lb_overlay");
  Scene scene(1);
  auto* world = scene.AddSystem(std::make_unique<PhysicsWorld>());
  world->SetLayers(LayerMatrix::FromContent("physics/layers"));
  nlohmann::json floor = {{"name", "Floor"}, {"tag", "Ground"}, {"position", {0, -1, 0}}, {"components", {{{"type", "BoxCollider"}, {"size", {4, 2, 80}}}}}};
  scene.Instantiate(Template("f", floor));
  auto spawn = [&](float z, int layer) {
    GameObject* root = scene.Instantiate(Content::GetTemplate("stickman"), {0, 1.2f, z});
    SetLayerDeep(root, layer);
    auto* info = root->GetComponent<CharacterInformation>();
    info->SetOutFit(OutfitData{}); info->characterHealth->Respawn(10000); info->DeFreeze();
    // A helper the template already supplies is kept; a second one is not added.
    if (!info->aimHelper) {
    GameObject* chest = root->Find("Chest");
    GameObject* h = scene.CreateObject("AimHelper", chest); h->transform().SetLocalPosition({0,0.1f,0});
    auto* aim = h->AddComponent<AimHelper>(); aim->aimTarget = scene.CreateObject("AimTarget", root); aim->aimPosition = h;
    info->aimHelper = aim; root->GetComponent<CharacterFighting>()->aimHelper = aim; }
    return info;
  };
  auto* a = spawn(0, 9); auto* d = spawn(6, 10);
  scene.RunSeconds(1);
  auto* f = a->gameObject()->GetComponent<CharacterFighting>();
  const char* wname = std::getenv("WEAPON") ? std::getenv("WEAPON") : "weapons/pistol";
  GameObject* g = scene.Instantiate(Content::GetTemplate(wname), a->mainRig->Position(), Quat::Euler(0, 90, 0));
  auto* w = g->GetComponent<Weapon>(); w->SetLevel(0);
  if (const char* wm = std::getenv("WMASS")) w->body->SetMass(std::atof(wm));
  f->PickupWeapon(w, true);
  // Only the variable's presence counts, so NOFIRE=0 also stops the firing. The aim is still
  // followed.
  const bool fire = !std::getenv("NOFIRE");
  std::vector<Ref<Bullet>> bs;
  w->OnProjectileCreated.Subscribe(&bs, [&](Bullet* b) { bs.emplace_back(b); });
  for (int i = 0; i < 240; ++i) {
    a->aimHelper->TargetAim(d->mainRig->Position());
    // Attack is tried every frame and the result tells whether it succeeded; with firing off it is
    // not called at all.
    bool shot = fire && f->Attack();
    scene.Frame(1/60.f);
    // Every tenth frame is logged, and also each frame with a successful attack, so no shot falls
    // between two lines.
    if (i % 10 == 0 || shot) {
      Vec3 mf = w->muzzleTransform->transform().Forward(); Vec3 mp = w->muzzleTransform->transform().Position();
      Vec3 av = a->aimHelper->Value();
      printf("%3d shot=%d hipA(%.2f,%.2f) hipD(%.2f,%.2f) hand(%.2f,%.2f) muzzle(%.2f,%.2f) fwd(%.2f,%.2f) aim(%.2f,%.2f) hp=%.0f\n", i, shot, a->mainRig->Position().y, a->mainRig->Position().z, d->mainRig->Position().y, d->mainRig->Position().z, f->rightHand->Position().y, f->rightHand->Position().z, mp.y, mp.z, mf.y, mf.z, av.y, av.z, d->characterHealth->currentHealth);
    }
    for (auto& b : bs) if (b && !std::getenv("QUIET")) { Vec3 p = b->transform().Position(); if (std::fabs(p.z) < 12) printf("     bullet (%.2f,%.2f)\n", p.y, p.z); }
  }
}
#include <filesystem>
#include <fstream>
#include <cstdlib>
// Runs the named probes with a stickman whose masses and constant forces are multiplied by the
// same factor, 20 unless MASS_K is set.
TEST(Debug, Scaled) {
  const char* ks = std::getenv("MASS_K"); float k = ks ? std::atof(ks) : 20;
  nlohmann::json j = Content::Json("stickman");
  std::function<void(nlohmann::json&)> scale = [&](nlohmann::json& n) {
    if (n.contains("components")) for (auto& c : n["components"]) {
      // Force and mass grow together, so the acceleration stays: mass 2 under force 30 becomes 40
      // under 600, 15 both times. A body without a mass entry counts as 1.
      if (c["type"] == "Rigidbody") c["mass"] = c.value("mass", 1.0) * k;
      if (c["type"] == "ConstantForce" && c.contains("force")) for (auto& v : c["force"]) v = v.get<float>() * k;
      if (c["type"] == "ConstantForce" && c.contains("relativeForce")) for (auto& v : c["relativeForce"]) v = v.get<float>() * k;
    }
    if (n.contains("children")) for (auto& ch : n["children"]) scale(ch);
  };
  scale(j);
  std::filesystem::create_directories("/tmp/lb_overlay");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // overlay is pushed.
  std::ofstream("/tmp/lb_overlay/stickman.json") << j.dump(1);
  Content::PushOverlay("/tmp/lb_overlay");
  std::vector<std::string> names = {"stand", "run", "jump", "walljump", "recover", "punch", "shoot", "crates"};
  // Splits at commas. For "run,jump" the first piece ends at 3, the second starts at 4 and ends at
  // the text's length 8, and a start of 9 ends the loop.
  if (const char* only = std::getenv("PROBES")) { names.clear(); std::string s = only; size_t a = 0; while (a <= s.size()) { size_t b = s.find(',', a); if (b == std::string::npos) b = s.size(); names.push_back(s.substr(a, b - a)); a = b + 1; } }
  for (const std::string& pn : names) { const char* p = pn.c_str();
    auto out = (*FindProbe(p))(1);
    if (std::string(p) == "shoot") { for (auto& w : out["weapons"]) printf("%s\n", w.dump().c_str()); printf("finite %d\n", (int)out["finite"].get<bool>()); }
    else printf("%s\n", out.dump().c_str());
  }
  // Overlays outlive a scene, so this one is taken off again before other tests in the same
  // process load the stickman.
  Content::PopOverlay();
}
