// The few places where the stickman body reaches other subsystems (sound,
// settings, missions, camera shake, fighting, aiming). Kept together so the
// body components read as pure posture and locomotion rules.
#pragma once

#include <string>

#include "platform/core/math.h"

namespace lb {

class AimHelper;
class AudioSource;
class CharacterInformation;
class GameObject;
class MenuVisualEffectController;
class Scene;

namespace body {

/// The stickman's own sound source, added at creation: not started, not looping.
AudioSource* AddSoundSource(GameObject& root);
/// Plays a clip once on the source, overlapping what is playing; empty or unknown clips play nothing.
void PlayOnSource(AudioSource* source, const std::string& clip, float volume);
/// A one-off sound at the main camera, tied to no object.
void PlayAtCamera(Scene& scene, const std::string& clip, float volume);
/// The player's sound option.
bool SoundOptionOn(Scene& scene);
/// False while the menu covers its demonstration stickmen with a panel.
bool MenuLetsPlay(MenuVisualEffectController* menu);
/// Running-mission progress, reported only for the player's own stickman.
void ReportRunProgress(Scene& scene, const CharacterInformation& info, float amount);
/// Kicks the scene's camera shake in a direction.
void ShakeCamera(Scene& scene, const Vec3& direction);
/// Seconds since the stickman's last punch (large when it cannot punch).
float SincePunch(const CharacterInformation& info);
AimHelper* FindAimHelper(GameObject& root);

}  // namespace body
}  // namespace lb
