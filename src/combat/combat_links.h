// The few places where combat reaches other subsystems: a stickman's aim, the
// camera shake, the sound option and the player's mission progress. Kept in one
// file so the fighting rules read without them, and so a headless test scene
// (no camera, no match controller) simply gets no shake and no missions.
#pragma once

#include "platform/core/math.h"

namespace lb {

class AimHelper;
class CharacterInformation;
class ContentReader;
class Scene;
enum class MissionType;

namespace combat {

/// What one stickman aims at, read from its AimHelper.
struct Aim {
    Vec3 target;             ///< position of the aim target
    Vec3 origin;             ///< position of the aim origin on the body
    Vec3 direction{0, 0, 1}; ///< unit direction from the helper to the target
    float targetLocalZ = 0;  ///< the target's local z: which side of the stickman it lies on
};

/// The aim of a stickman. Without an aim helper it aims 10 units straight ahead of its main
/// body in the direction it faces, so a stickman built without one still hits something.
Aim ReadAim(const AimHelper* helper, const CharacterInformation* info);

/// The optional template field "aimHelper": null when absent, a content error when the object
/// it names has no AimHelper.
AimHelper* ReadAimHelper(const ContentReader& r);

/// Kicks the scene's camera in a direction (nothing when the scene has no shaking camera).
void AddCameraShake(Scene& scene, const Vec3& direction);

/// The player's sound option.
bool SoundOn(Scene& scene);

/// Whether this stickman is the one the player controls in the running match.
bool IsPlayer(Scene& scene, const CharacterInformation* info);

/// Daily-mission progress; skipped without a match controller or missions.
void ReportMission(Scene& scene, MissionType kind, float amount);

}  // namespace combat
}  // namespace lb
