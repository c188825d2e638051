/*
 * Prints a trace of an autoplay match to be read by eye, and asserts nothing. The first test takes
 * its settings from environment variables, builds the game scene on an in-memory store and steps
 * it, writing one line of player states per sampled frame; without AI_SECS it is skipped. The
 * second prints where a few pitch angles turn the forward and up vectors.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include "app/game_runner.h"
#include "body/character_information.h"
#include "combat/character_health.h"
#include "combat/character_fighting.h"
#include "combat/weapon.h"
#include "control/ai_controller.h"
#include "match/game.h"
#include "match/match_report.h"
#include "platform/core/content.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/store/prefs.h"
using namespace lb;
TEST(AiDebug, Trace) {
  const char* secs = std::getenv("AI_SECS"); if (!secs) GTEST_SKIP();
  Prefs::SetCurrent(KeyValueStore::OpenInMemory());
  Options o; o.autoplay = true; o.reportPath = "-";
  Scene scene(std::getenv("AI_SEED") ? atoi(std::getenv("AI_SEED")) : 1);
  BuildGameScene(scene, o);
  // Simulated seconds become frames at 60 a second: AI_SECS=10 gives 600.
  int n = int(atof(secs) * 60);
  for (int f = 0; f < n; ++f) {
    scene.Frame(1/60.f);
    // A line is printed every 30 frames, half a second apart. In the 0.8 s after AI_FINE every
    // second frame is printed too.
    const char* fine=std::getenv("AI_FINE"); bool fz = fine && scene.time.time>atof(fine) && scene.time.time<atof(fine)+0.8; if ((f % 30 == 0 || (fz && f%2==0)) && Game::instance) {
      printf("t=%.1f", scene.time.time);
      for (auto& r : Game::instance->players) { auto* p = r.Get(); if (!p) continue;
        auto* ai = p->gameObject()->GetComponent<AIController>(); auto* fi = p->gameObject()->GetComponent<CharacterFighting>();
        Vec3 b = p->mainRig->Position();
        // The target's index among the players, or -1 when there is no AI component or no slot
        // matches.
        int tgt=-1; for (int i=0;i<4;++i) if (ai && ai->targetEnemy.Get()==Game::instance->players[i].Get()) tgt=i;
        Vec3 v=p->mainRig->Velocity(); printf(" | %s a%d hp%.0f (%.1f,%.1f) v(%.0f,%.0f) w%d t%d en%d fr%d g%d", p->gameObject()->name.c_str(), p->isAlive, p->characterHealth->currentHealth, b.y, b.z, v.y, v.z, fi->hasWeapon(), tgt, ai?ai->enabled():-1, p->freeze, p->isGrounded);
      }
      int nw=0; for (auto* w: scene.FindObjectsOfType<Weapon>()) { (void)w; ++nw; }
      printf(" | weapons %d\n", nw);
    }
  }
}
TEST(AiDebug, Euler) {
  for (float a : {30.f, 90.f, -90.f}) { Vec3 f = Quat::Euler(a,0,0)*Vec3::Forward(); Vec3 u = Quat::Euler(a,0,0)*Vec3::Up(); printf("x%.0f: fwd (%.2f,%.2f,%.2f) up (%.2f,%.2f,%.2f)\n", a, f.x,f.y,f.z,u.x,u.y,u.z); }
}
