/*
 * Thin helpers through which body code reaches sound, missions, camera shake, punching and aiming.
 * Those that need a scene-wide object look it up on each call and do nothing when it is absent, so
 * a body also works in a scene without them.
 */
#include "body/body_links.h"

#include "body/character_information.h"
#include "combat/camera_shake_controller.h"
#include "combat/character_fighting.h"
#include "control/aim_helper.h"
#include "control/controller.h"
#include "match/game.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "progress/daily_mission_controller.h"
#include "progress/persisten_data.h"
#include "screens/placeholders.h"

namespace lb::body {

AudioSource* AddSoundSource(GameObject& root) {
    auto* source = root.AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->loop = false;
    return source;
}

void PlayOnSource(AudioSource* source, const std::string& clip, float volume) {
    if (source && !clip.empty()) source->PlayOneShot(clip, volume);
}

void PlayAtCamera(Scene& scene, const std::string& clip, float volume) {
    // Sound is not placed in space, so "at the camera" is simply a one-off on the scene's system.
    if (AudioSystem* audio = AudioSystem::Of(scene); audio && !clip.empty()) audio->PlayOneShot(clip, volume);
}

bool SoundOptionOn(Scene& scene) { return PersistenData::Sound(scene); }

// No menu means nothing holds the sound back.
bool MenuLetsPlay(MenuVisualEffectController* menu) { return !menu || menu->CanPlaySound(); }

void ReportRunProgress(Scene& scene, const CharacterInformation& info, float amount) {
    Game* game = Game::instance(scene);
    if (!game || !game->playerController || !game->dailyMission) return;
    // Compared by address, so progress from any stickman other than the one the player controller
    // holds is dropped.
    if (game->playerController->info.Get() != &info) return;
    game->dailyMission->AddMissionProgress(MissionType::Run, amount);
}

void ShakeCamera(Scene& scene, const Vec3& direction) {
    if (CameraShakeController* shake = CameraShakeController::Instance(scene)) shake->AddShake(direction);
}

float SincePunch(const CharacterInformation& info) {
    auto* fighting = info.gameObject()->GetComponent<CharacterFighting>();
    // Without a fighting component the huge value makes a test for a recent punch come out false,
    // with no special case for the caller.
    return fighting ? fighting->sincePunch : 1e9f;
}

// Null when the body has no such component.
AimHelper* FindAimHelper(GameObject& root) { return root.GetComponentInChildren<AimHelper>(true); }

}  // namespace lb::body
