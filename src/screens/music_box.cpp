/*
 * Starts a random clip when the music switch is on, then moves through the list in order as each
 * clip ends. The switch is read once at the start and followed through the change event after
 * that.
 */
#include "screens/music_box.h"

#include "platform/audio/audio_source.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "progress/persisten_data.h"

namespace lb {

LB_REGISTER_COMPONENT(MusicBox);

void MusicBox::Load(const ContentReader& r) { clips = r.Strings("clips"); }

void MusicBox::Start() {
    musicSource = gameObject()->GetComponent<AudioSource>();
    PersistenData::OnMusicChange(scene()).Subscribe(this, [this](bool f) { OnMusicChange(f); });
    musicOn_ = PersistenData::Music(scene());
    if (musicOn_) PlayRandom();
}

// The subscription is keyed by this object and must go with it, or a later change would call into
// a destroyed component.
void MusicBox::OnDestroy() { PersistenData::OnMusicChange(scene()).Unsubscribe(this); }

void MusicBox::PlayRandom() {
    if (clips.empty()) return;
    PlayMusic(scene().random.Range(0, static_cast<int>(clips.size())));
}

void MusicBox::PlayMusic(int index) {
    if (!musicSource || index < 0 || index >= static_cast<int>(clips.size())) return;
    currentIndex = index;
    musicSource->clip = clips[index];
    musicSource->volume = kVolume;
    musicSource->loop = false;
    musicSource->Play();
}

// Clips don't loop, so a silent source means the last one ended. With 3 clips, index 2 is followed
// by (2 + 1) % 3 = 0.
void MusicBox::Update() {
    if (!musicSource || clips.empty() || musicSource->IsPlaying() || !musicOn_) return;
    PlayMusic((currentIndex + 1) % static_cast<int>(clips.size()));
}

// Switching on draws a new random clip; the stopped one is not resumed.
void MusicBox::OnMusicChange(bool flag) {
    musicOn_ = flag;
    if (flag) PlayRandom();
    else if (musicSource) musicSource->Stop();
}

}  // namespace lb
