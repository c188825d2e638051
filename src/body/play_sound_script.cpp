/*
 * Reads a clip name from the content and plays it at full volume at the camera when OnStateEnter
 * is called.
 */
#include "body/play_sound_script.h"

#include "body/body_links.h"
#include "platform/core/content.h"
#include "platform/core/registry.h"

namespace lb {

LB_REGISTER_COMPONENT(PlaySoundScript);

void PlaySoundScript::Load(const ContentReader& r) { soundClip = r.String("soundClip"); }

void PlaySoundScript::OnStateEnter() { body::PlayAtCamera(scene(), soundClip, 1.0f); }

}  // namespace lb
