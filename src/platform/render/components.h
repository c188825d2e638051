// Things the front end draws. Game code only fills these in; the SDL renderer
// walks the scene and draws them, the headless run simply never looks.
//
// Screen points (WorldToScreenPoint, touches) are pixels with the origin at the
// bottom-left corner of the window and y up, so "up" means the same thing in the
// world, on the screen and in the UI.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/scene_system.h"

namespace lb {

class Scene;

/// A polyline through world points (the stickman's limbs). Widths are world units.
class LineRenderer : public Component {
public:
    LB_COMPONENT(LineRenderer)
    std::vector<Vec3> points;  ///< world space
    Color startColor = Color::White();
    Color endColor = Color::White();
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    /// Ink drawn around the line, world units on each side (0: none). Lines of one object tree that
    /// share a sorting slot get their outlines drawn first, so a body reads as one silhouette.
    float outlineWidth = 0;
    Color outlineColor = Color::Bytes(31, 34, 54);
    int sortingOrder = 0;
    std::string sortingLayer = "Default";
    bool visible = true;

    void SetColor(const Color& c) { startColor = endColor = c; }
    void SetPositions(const std::vector<Vec3>& pts) { points = pts; }
    void Load(const ContentReader& r) override;
};

/// A picture from the sprite atlas, drawn at its object with the sprite's pivot on the object's
/// position, facing the camera; turns with the object in the play plane.
class SpriteRenderer : public Component {
public:
    LB_COMPONENT(SpriteRenderer)
    std::string sprite;         ///< atlas name
    Color color = Color::White();
    /// World units at scale 1. A width of 0 keeps the sprite's aspect from the height.
    Vec2 size{1, 1};
    bool flipX = false;
    std::string sortingLayer = "Default";  ///< "Background", "Default", "Top", ...
    int sortingOrder = 0;
    bool visible = true;
    void Load(const ContentReader& r) override;
};

/// Sorting layers from back to front: "Background" 0, "Default" 1, "Top" 2; unknown names count as "Default".
int SortingLayerIndex(const std::string& name);

/// Particles as simple simulated points; they run headless (so counts are testable) and
/// are drawn by the front end. A burst (Play) plus optional continuous emission (rate).
class ParticleEmitter : public Component {
public:
    LB_COMPONENT(ParticleEmitter)
    struct Particle {
        Vec3 position, velocity;
        float age = 0, lifetime = 1, size = 0.1f;
        float spin = 0, angle = 0;  ///< degrees per second, degrees
        Color color;
    };
    // Settings (template data).
    int burstCount = 12;
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0);
    float startSize = 0.15f, endSize = 0.0f;
    float minSpeed = 1, maxSpeed = 4;
    float minLifetime = 0.3f, maxLifetime = 0.7f;
    float gravity = 9.81f;  ///< downward acceleration, world units/s²
    float drag = 0;         ///< fraction of the speed lost per second
    float spreadDegrees = 180;  ///< cone half-angle around `direction` in the play plane
    Vec3 direction{0, 1, 0};    ///< in the emitter's own axes
    float startRadius = 0;      ///< particles start this far from the centre, along their direction
    float rate = 0;             ///< particles per second while playing (0: bursts only)
    float emitDuration = -1;    ///< how long a Play keeps emitting at `rate`; < 0 until Stop()
    bool localSpace = false;    ///< particles ride along with the emitter
    bool additive = false;      ///< drawn as light (sparks, glows)
    float maxSpin = 0;          ///< degrees per second, either way
    std::string sprite = "dot";
    std::string sortingLayer = "Default";
    int sortingOrder = 5;
    bool playOnAwake = false;
    int maxParticles = 256;

    /// Emits `count` particles (burstCount when < 0) at the object's position and starts the
    /// continuous emission if `rate` > 0.
    void Play(int count = -1);
    void EmitAt(const Vec3& worldPos, int count = -1);
    /// Stops emitting; live particles fade out.
    void Stop() { emitting_ = false; }
    /// Removes every particle at once.
    void Clear() { particles_.clear(); emitting_ = false; }
    bool IsEmitting() const { return emitting_; }
    bool IsPlaying() const { return emitting_ || !particles_.empty(); }
    const std::vector<Particle>& Particles() const { return particles_; }
    /// World position of a particle (local-space particles follow the emitter).
    Vec3 ParticleWorldPosition(const Particle& p) const;
    /// Colour and size of a particle at its age.
    Color ParticleColor(const Particle& p) const;
    float ParticleSize(const Particle& p) const;

    void Load(const ContentReader& r) override;
    void Awake() override;
    void Update() override;

    /// Advances the simulation by dt game seconds (Update calls it with the frame time).
    void Simulate(float dt);

private:
    void Emit(const Vec3& worldPos, int count);
    std::vector<Particle> particles_;
    bool emitting_ = false;
    float emitLeft_ = 0;
    float emitDebt_ = 0;
};

/// The game camera: looks along its forward axis (+x for an upright game camera: rotation
/// [0, 90, 0]) at the play plane. Perspective by fieldOfView, or orthographic where
/// `orthographicSize` is half of the visible height in world units.
class Camera : public Component {
public:
    LB_COMPONENT(Camera)
    float fieldOfView = 60;  ///< vertical, degrees
    bool orthographic = false;
    float orthographicSize = 6;
    /// Narrow windows zoom out until at least this much world width shows (0: off), so the
    /// arena stays framed on any aspect ratio.
    float minVisibleWidth = 0;
    float nearClip = 0.1f, farClip = 200;
    Color backgroundColor = Color::Bytes(30, 34, 48);
    /// The scene's main camera (the first enabled Camera tagged "MainCamera", else the first Camera).
    static Camera* Main(Scene& scene);

    /// World point to screen pixels (origin bottom-left, y up) for a viewport of w x h; z is the
    /// distance in front of the camera (negative behind it).
    Vec3 WorldToScreenPoint(const Vec3& world, int w, int h) const;
    /// The same on the scene's current screen (Display).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    /// Screen pixel (origin bottom-left) plus a distance z in front of the camera to a world point.
    Vec3 ScreenToWorldPoint(const Vec3& screen, int w, int h) const;
    /// Screen pixels per world unit at distance `depth` in front of the camera.
    float PixelsPerUnit(float depth, int h) const { return PixelsPerUnit(depth, 0, h); }
    float PixelsPerUnit(float depth, int w, int h) const;
    /// Half the visible height in world units for a w x h viewport (orthographic).
    float HalfHeight(int w, int h) const;
    void Load(const ContentReader& r) override;
};

/// The size of the screen the scene is shown on: the window in the front end, 1280 x 720 headless.
class Display : public SceneSystem {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
    /// The current display of a scene (created with the default size on first use).
    static Display& Of(Scene& scene);
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    /// False when nothing will ever draw the scene (a headless run without screenshots):
    /// work done only for the picture may then be skipped. It must never change play.
    bool drawn = true;
};

}  // namespace lb
