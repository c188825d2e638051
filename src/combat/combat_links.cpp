/*
 * Gives the combat code its aim and its access to match-wide services. Each lookup is made afresh
 * on the call, so nothing here is cached between frames or scenes, and a missing camera or match
 * controller turns the call into a no-op or a false.
 */
#include "combat/combat_links.h"

#include "body/character_information.h"
#include "body/character_rotation.h"
#include "combat/camera_shake_controller.h"
#include "control/aim_helper.h"
#include "control/controller.h"
#include "match/game.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "progress/daily_mission_controller.h"
#include "progress/persisten_data.h"

namespace lb::combat {

namespace {
constexpr float kFallbackAimDistance = 10.0f;
}

Aim ReadAim(const AimHelper* helper, const CharacterInformation* info) {
    Aim a;
    // Both transforms are needed; a helper with only one of them is treated like no helper.
    if (helper && helper->aimTarget && helper->aimPosition) {
        a.target = helper->aimTarget->transform().Position();
        a.origin = helper->aimPosition->transform().Position();
        a.direction = helper->Value();
        a.targetLocalZ = helper->aimTarget->transform().LocalPosition().z;
        return a;
    }
    if (info && info->mainRig) a.origin = info->mainRig->transform().Position();
    else if (info) a.origin = info->transform().Position();
    const CharacterRotation* rot = info ? info->gameObject()->GetComponent<CharacterRotation>() : nullptr;
    // Facing right is facing -z.
    a.direction = rot && rot->lookingRight ? Vec3::Back() : Vec3::Forward();
    // A body at (0, 2, 0) that faces right gets the target (0, 2, -10) and a local z of -1.
    // Callers that use only the sign of the local z still get the right side.
    a.target = a.origin + a.direction * kFallbackAimDistance;
    a.targetLocalZ = a.direction.z;
    return a;
}

AimHelper* ReadAimHelper(const ContentReader& r) {
    // Null is a normal result: CharacterFighting then takes the helper from info, and
    // CharacterPunch uses the one from CharacterFighting.
    if (!r.Has("aimHelper")) return nullptr;
    AimHelper* helper = r.ObjectAt("aimHelper")->GetComponent<AimHelper>();
    if (!helper) r.Fail("aimHelper", "the object has no AimHelper");
    return helper;
}

void AddCameraShake(Scene& scene, const Vec3& direction) {
    CameraShakeController* shake = CameraShakeController::Instance(scene);
    if (shake) shake->AddShake(direction);
}

bool SoundOn(Scene& scene) { return PersistenData::Sound(scene); }

bool IsPlayer(Scene& scene, const CharacterInformation* info) {
    Game* game = Game::instance(scene);
    // A null info is never the player, so damage without an attacker earns no mission progress.
    return info && game && game->playerController && game->playerController->info == info;
}

void ReportMission(Scene& scene, MissionType kind, float amount) {
    Game* game = Game::instance(scene);
    if (game && game->dailyMission) game->dailyMission->AddMissionProgress(kind, amount);
}

}  // namespace lb::combat
