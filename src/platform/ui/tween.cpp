/*
 * Advances a normalised factor over time and hands the curve's value to a subclass, which writes
 * it to its object. Play sets the direction and the delay, Update moves the factor, and Sample
 * clamps it, stores it and calls OnSample. The subclasses differ just in their end values and in
 * what they write.
 */
#include "platform/ui/tween.h"

#include <cmath>

#include "platform/core/content.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_load.h"
#include "platform/ui/widgets.h"

namespace lb {

LB_REGISTER_COMPONENT(TweenPosition);
LB_REGISTER_COMPONENT(TweenScale);
LB_REGISTER_COMPONENT(TweenAlpha);
LB_REGISTER_COMPONENT(TweenColor);

// Keeps the current factor, so a reversal in mid-play continues from where it stands; call
// ResetToBeginning first for a full run. With a duration of zero or less it ignores delay and
// style and invokes onFinished before returning.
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
    style = ui::EnumValue(r, "style", style, {"Once", "Loop", "PingPong"});
    curve = r.Curve("curve", curve);
}

void Tweener::Start() {
    if (playOnStart) {
        // Shows the starting value at once, so it also holds during the delay.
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
        // Time beyond the delay goes into the tween: 0.010 s left and a frame of 0.016 s give a
        // first step of 0.006 s.
        dt = -delayLeft_;
    }
    float step = duration > 0 ? dt / duration : 1.0f;
    factor_ += forward_ ? step : -step;
    bool done = forward_ ? factor_ >= 1.0f : factor_ <= 0.0f;
    if (done && style == Style::Loop) {
        // Keeps the part past the end so the rhythm does not drift: 1.2 becomes 0.2, and in
        // reverse -0.2 becomes 0.8.
        factor_ -= std::floor(factor_);
        Sample(factor_);
        onFinished.Invoke();
        return;
    }
    if (done && style == Style::PingPong) {
        // Reflects the excess at the end it passed: 1.2 becomes 0.8, and -0.2 becomes 0.2.
        factor_ = forward_ ? 2.0f - factor_ : -factor_;
        forward_ = !forward_;
        Sample(factor_);
        onFinished.Invoke();
        return;
    }
    Sample(factor_);
    if (done) {
        // Cleared before the event, so a handler that calls Play again is not undone.
        playing_ = false;
        onFinished.Invoke();
    }
}

void TweenPosition::Load(const ContentReader& r) {
    Tweener::Load(r);
    from = r.Vector3("from", from);
    to = r.Vector3("to", to);
}

// Unclamped, so a curve that leaves 0..1 can overshoot the end positions.
void TweenPosition::OnSample(float e) { transform().SetLocalPosition(Vec3::LerpUnclamped(from, to, e)); }

void TweenScale::Load(const ContentReader& r) {
    Tweener::Load(r);
    from = r.Vector3("from", from);
    to = r.Vector3("to", to);
}

void TweenScale::OnSample(float e) { transform().SetLocalScale(Vec3::LerpUnclamped(from, to, e)); }

void TweenAlpha::Load(const ContentReader& r) {
    Tweener::Load(r);
    from = r.Float("from", from);
    to = r.Float("to", to);
}

void TweenAlpha::OnSample(float e) {
    if (UIRect* rect = gameObject()->GetComponent<UIRect>()) rect->alpha = mathf::LerpUnclamped(from, to, e);
}

void TweenColor::Load(const ContentReader& r) {
    Tweener::Load(r);
    from = r.ColorValue("from", from);
    to = r.ColorValue("to", to);
}

void TweenColor::OnSample(float e) {
    if (UIWidget* w = gameObject()->GetComponent<UIWidget>()) {
        w->color = {mathf::LerpUnclamped(from.r, to.r, e), mathf::LerpUnclamped(from.g, to.g, e),
                    mathf::LerpUnclamped(from.b, to.b, e), mathf::LerpUnclamped(from.a, to.a, e)};
    }
}

}  // namespace lb
