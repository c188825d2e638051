// Things the front end draws. Game code only fills these in; the SDL renderer
// walks the scene and draws them, the headless run simply never looks.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

/// A polyline through world points (the stickman's limbs).
class LineRenderer : public Component {
public:
    LB_COMPONENT(LineRenderer)
    std::vector<Vec3> points;  ///< world space
    Color startColor = Color::White();
    Color endColor = Color::White();
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    int sortingOrder = 0;
    std::string sortingLayer = "Default";
    bool visible = true;

    void SetColor(const Color& c) { startColor = endColor = c; }
    void SetPositions(const std::vector<Vec3>& pts) { points = pts; }
    void Load(const ContentReader& r) override;
};

/// A picture from the sprite atlas, centred on its object, facing the camera.
class SpriteRenderer : public Component {
public:
    LB_COMPONENT(SpriteRenderer)
    std::string sprite;         ///< atlas name
    Color color = Color::White();
    Vec2 size{1, 1};            ///< world units at scale 1
    bool flipX = false;
    std::string sortingLayer = "Default";  ///< "Background", "Default", "Top", ...
    int sortingOrder = 0;
    bool visible = true;
    void Load(const ContentReader& r) override;
};

/// Sorting layers from back to front.
int SortingLayerIndex(const std::string& name);

/// Particles as simple simulated points; they run headless (so counts are testable) and
/// are drawn by the front end.
class ParticleEmitter : public Component {
public:
    LB_COMPONENT(ParticleEmitter)
    struct Particle {
        Vec3 position, velocity;
        float age = 0, lifetime = 1, size = 0.1f;
        Color color;
    };
    // Burst settings (template data).
    int burstCount = 12;
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0);
    float startSize = 0.15f, endSize = 0.0f;
    float minSpeed = 1, maxSpeed = 4;
    float minLifetime = 0.3f, maxLifetime = 0.7f;
    float gravity = 9.81f;  ///< downward acceleration, world units/s²
    float spreadDegrees = 180;  ///< cone half-angle around `direction` in the play plane
    Vec3 direction{0, 1, 0};
    std::string sprite = "dot";
    bool playOnAwake = false;
    int maxParticles = 256;

    /// Emits `count` particles (burstCount when < 0) at the object's position.
    void Play(int count = -1);
    void EmitAt(const Vec3& worldPos, int count = -1);
    void Stop() { particles_.clear(); }
    bool IsPlaying() const { return !particles_.empty(); }
    const std::vector<Particle>& Particles() const { return particles_; }

    void Load(const ContentReader& r) override;
    void Awake() override;
    void Update() override;

private:
    std::vector<Particle> particles_;
};

/// The game camera: looks along +x at the play plane; orthographic-like framing by `size`
/// (half of the visible height in world units) or perspective by fieldOfView.
class Camera : public Component {
public:
    LB_COMPONENT(Camera)
    float fieldOfView = 60;  ///< vertical, degrees
    bool orthographic = false;
    float orthographicSize = 6;
    float nearClip = 0.1f, farClip = 200;
    Color backgroundColor = Color::Bytes(30, 34, 48);
    /// The scene's main camera (the first enabled Camera tagged "MainCamera", else the first Camera).
    static Camera* Main(Scene& scene);

    /// World point to screen pixels (origin top-left) for a viewport of w x h; z is the depth.
    Vec3 WorldToScreenPoint(const Vec3& world, int w, int h) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen, int w, int h) const;
    void Load(const ContentReader& r) override;
};

}  // namespace lb
