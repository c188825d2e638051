// Tweens: animate one value of their object from `from` to `to` over `duration`
// seconds through `curve`. Forward plays 0 -> 1, reverse 1 -> 0; ResetToBeginning
// jumps to the start of the current direction. Game time unless ignoreTimeScale.
// Style Loop starts over at the end, PingPong turns around; both play until stopped.
#pragma once

#include "platform/core/component.h"
#include "platform/core/curve.h"
#include "platform/core/event.h"
#include "platform/core/math.h"

namespace lb {

class Tweener : public Component {
public:
    enum class Style { Once = 0, Loop = 1, PingPong = 2 };
    float duration = 0.5f;
    Style style = Style::Once;
    float delay = 0;
    bool ignoreTimeScale = false;
    bool playOnStart = false;
    AnimationCurve curve = AnimationCurve::Linear({{0, 0}, {1, 1}});
    Event<> onFinished;

    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward);
    /// Jumps to the start of the current direction and stops.
    void ResetToBeginning();
    /// Jumps to the normalised time t (0..1) and shows it.
    void Sample(float t);
    void Stop() { playing_ = false; }
    bool IsPlaying() const { return playing_; }
    bool IsForward() const { return forward_; }
    float Factor() const { return factor_; }

    void Load(const ContentReader& r) override;
    void Start() override;
    void Update() override;

protected:
    virtual void OnSample(float eased) = 0;

private:
    float factor_ = 0;
    float delayLeft_ = 0;
    bool forward_ = true;
    bool playing_ = false;
};

class TweenPosition : public Tweener {
public:
    LB_COMPONENT(TweenPosition)
    Vec3 from, to;  ///< local positions
    void Load(const ContentReader& r) override;

protected:
    void OnSample(float e) override;
};

class TweenScale : public Tweener {
public:
    LB_COMPONENT(TweenScale)
    Vec3 from{1, 1, 1}, to{1, 1, 1};
    void Load(const ContentReader& r) override;

protected:
    void OnSample(float e) override;
};

/// Fades the first UI rectangle (widget or panel) on its object, so a panel fades its whole tree.
class TweenAlpha : public Tweener {
public:
    LB_COMPONENT(TweenAlpha)
    float from = 1, to = 1;
    void Load(const ContentReader& r) override;

protected:
    void OnSample(float e) override;
};

/// Blends the colour of the widget on its object.
class TweenColor : public Tweener {
public:
    LB_COMPONENT(TweenColor)
    Color from = Color::White(), to = Color::White();
    void Load(const ContentReader& r) override;

protected:
    void OnSample(float e) override;
};

}  // namespace lb
