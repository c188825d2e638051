#include <cstdio>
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
void SetLayerDeep(GameObject* g, int layer) { g->SetLayer(layer); for (auto* c : g->Children()) SetLayerDeep(c, layer); }
class Spy : public Component { public: LB_COMPONENT(Spy)
  void OnCollisionEnter(const Collision& c) override { printf("  contact %s -> %s rv=%.2f rb=%d\n", gameObject()->name.c_str(), c.gameObject? c.gameObject->name.c_str():"?", c.relativeVelocity.Magnitude(), c.rigidbody!=nullptr); } };
}
TEST(Debug, Punch) {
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
    GameObject* chest = root->Find("Chest");
    GameObject* h = scene.CreateObject("AimHelper", chest); h->transform().SetLocalPosition({0,0.1f,0});
    auto* aim = h->AddComponent<AimHelper>(); aim->aimTarget = scene.CreateObject("AimTarget", root); aim->aimPosition = h;
    info->aimHelper = aim; root->GetComponent<CharacterFighting>()->aimHelper = aim;
    return info;
  };
  auto* a = spawn(0, 9); auto* d = spawn(1, 10);
  a->gameObject()->Find("HandR")->AddComponent<Spy>();
  a->gameObject()->Find("HandL")->AddComponent<Spy>();
  for (int i = 0; i < 60; ++i) { scene.Frame(1/60.f); if (i % 6 == 0) printf("settle %d hipA y=%.2f z=%.2f hipD y=%.2f z=%.2f grounded=%d frozen=%d kin=%d\n", i, a->mainRig->Position().y, a->mainRig->Position().z, d->mainRig->Position().y, d->mainRig->Position().z, a->isGrounded, a->freeze, a->mainRig->IsKinematic()); }
  auto* f = a->gameObject()->GetComponent<CharacterFighting>();
  Rigidbody* hand = f->rightHand;
  printf("hipA %.2f %.2f hipD %.2f %.2f handR %.2f %.2f ground=%d sinceG=%.2f\n", a->mainRig->Position().y, a->mainRig->Position().z, d->mainRig->Position().y, d->mainRig->Position().z, hand->Position().y, hand->Position().z, a->isGrounded, a->sinceGrounded);
  a->aimHelper->TargetAim(d->mainRig->Position());
  printf("attack %d\n", f->Attack());
  for (int i = 0; i < 30; ++i) {
    a->aimHelper->TargetAim(d->mainRig->Position());
    scene.Frame(1/60.f);
    printf("%2d handR y=%.2f z=%.2f v=%.2f,%.2f sw=%d set=%d dHealth=%.0f\n", i, hand->Position().y, hand->Position().z, hand->Velocity().y, hand->Velocity().z, f->isSwinging, f->rightHandPunch->isSetPunch, d->characterHealth->currentHealth);
  }
}
TEST(Debug, Single) {
  for (int variant = 0; variant < 3; ++variant) {
  Scene scene(1);
  auto* world = scene.AddSystem(std::make_unique<PhysicsWorld>());
  if (variant == 1) world->SetLayers(LayerMatrix::FromContent("physics/layers")); else world->Layers().Set(9, 9, false);
  nlohmann::json floor = {{"name", "Floor"}, {"tag", "Ground"}, {"position", {0, -1, 0}}, {"components", {{{"type", "BoxCollider"}, {"size", {4, 2, 80}}}}}};
  scene.Instantiate(Template("f", floor));
  GameObject* root = scene.Instantiate(Content::GetTemplate("stickman"), {0, 1.2f, 0});
  auto* info = root->GetComponent<CharacterInformation>();
  info->SetOutFit(OutfitData{}); info->characterHealth->Respawn(variant == 2 ? 10000 : 150); info->DeFreeze();
  for (int i = 0; i < 300; ++i) { scene.Frame(1/60.f); if (i % 20 == 0) printf("v%d %d hip y=%.2f\n", variant, i, info->mainRig->Position().y); }
  }
}
