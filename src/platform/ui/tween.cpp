#include "platform/ui/tween.h"

#include "platform/core/content.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"

namespace lb {

LB_REGISTER_COMPONENT(TweenPosition);
LB_REGISTER_COMPONENT(TweenScale);

void Tweener::Play(bool forward) {
    forward_ = forward;
    playing_ = true;
    delayLeft_ = delay;
    if (duration <= 0) {
        factor_ = forward ? 1.0f : 0.0f;
        Sample(factor_);
        playing_ = false;
        onFinished.Invoke();
    }
}

void Tweener::ResetToBeginning() {
    playing_ = false;
    factor_ = forward_ ? 0.0f : 1.0f;
    Sample(factor_);
}

void Tweener::Sample(float t) {
    factor_ = mathf::Clamp01(t);
    OnSample(curve.Evaluate(factor_));
}

void Tweener::Load(const ContentReader& r) {
    duration = r.Float("duration", duration);
    delay = r.Float("delay", delay);
    ignoreTimeScale = r.Bool("ignoreTimeScale", ignoreTimeScale);
    playOnStart = r.Bool("playOnStart", playOnStart);
    curve = r.Curve("curve", curve);
}

void Tweener::Start() {
    if (playOnStart) {
        ResetToBeginning();
        PlayForward();
    }
}

void Tweener::Update() {
    if (!playing_) return;
    const Time& t = scene().time;
    float dt = ignoreTimeScale ? t.unscaledDeltaTime : t.frameDeltaTime;
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return;
        dt = -delayLeft_;
    }
    float step = duration > 0 ? dt / duration : 1.0f;
    factor_ += forward_ ? step : -step;
    bool done = forward_ ? factor_ >= 1.0f : factor_ <= 0.0f;
    Sample(factor_);
    if (done) {
        playing_ = false;
        onFinished.Invoke();
    }
}

void TweenPosition::Load(const ContentReader& r) {
    Tweener::Load(r);
    from = r.Vector3("from", from);
    to = r.Vector3("to", to);
}

void TweenPosition::OnSample(float e) { transform().SetLocalPosition(Vec3::LerpUnclamped(from, to, e)); }

void TweenScale::Load(const ContentReader& r) {
    Tweener::Load(r);
    from = r.Vector3("from", from);
    to = r.Vector3("to", to);
}

void TweenScale::OnSample(float e) { transform().SetLocalScale(Vec3::LerpUnclamped(from, to, e)); }

}  // namespace lb
