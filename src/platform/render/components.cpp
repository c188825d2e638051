/*
 * Loads the rendering components from content and holds the behaviour behind them: particle
 * emission and motion, camera projection in both directions, and the backdrop's cross-fade.
 * Loaders pass the current field value as the fallback, so keys can be left out. An emitter leaves
 * the scene's update pass once it has nothing to do and rejoins it when it plays or emits. Screen
 * positions are in pixels, with y growing along the camera's up axis and z holding the depth in
 * front of it.
 */
#include "platform/render/components.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string_view>

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/render/backdrop.h"

namespace lb {

LB_REGISTER_COMPONENT(LineRenderer);
LB_REGISTER_COMPONENT(SpriteRenderer);
LB_REGISTER_COMPONENT(ParticleEmitter);
LB_REGISTER_COMPONENT(Camera);
LB_REGISTER_COMPONENT(Backdrop);

namespace {
// The position in this list is the layer's index; SortingLayerIndex relies on "Default" being at
// 1.
constexpr std::string_view kSortingLayers[] = {"Background", "Default", "Top"};

int FindSortingLayer(std::string_view name) {
    for (int i = 0; i < static_cast<int>(std::size(kSortingLayers)); ++i)
        if (kSortingLayers[i] == name) return i;
    return -1;
}

/// Reads "sortingLayer" and "sortingOrder", refusing layer names that do not exist.
void LoadSorting(const ContentReader& r, std::string& layer, int& order) {
    layer = r.String("sortingLayer", layer);
    if (FindSortingLayer(layer) < 0)
        r.Fail("sortingLayer", "unknown sorting layer '" + layer + "' (Background, Default or Top)");
    order = r.Int("sortingOrder", order);
}
}  // namespace

int SortingLayerIndex(const std::string& name) {
    const int i = FindSortingLayer(name);
    // A name that is not in the list counts as "Default".
    return i < 0 ? 1 : i;
}

// ---------------------------------------------------------------------------

void LineRenderer::Load(const ContentReader& r) {
    if (r.Has("color")) SetColor(r.ColorValue("color"));
    startColor = r.ColorValue("startColor", startColor);
    endColor = r.ColorValue("endColor", endColor);
    // The shorthand is read before the separate ends so that they can override it: width 2 with
    // endWidth 0 gives a line tapering from 2 to 0.
    if (r.Has("width")) startWidth = endWidth = r.Float("width", startWidth);
    startWidth = r.Float("startWidth", startWidth);
    endWidth = r.Float("endWidth", endWidth);
    outlineWidth = r.Float("outlineWidth", outlineWidth);
    outlineColor = r.ColorValue("outlineColor", outlineColor);
    LoadSorting(r, sortingLayer, sortingOrder);
    visible = r.Bool("visible", visible);
    if (r.Has("points")) {
        const auto& arr = r.At("points");
        if (!arr.is_array()) r.Fail("points", "expected a list of [x, y, z]");
        // A list in the content replaces the points; without the key the existing ones stay.
        points.clear();
        for (const auto& p : arr) {
            if (!p.is_array() || p.size() != 3) r.Fail("points", "expected a list of [x, y, z]");
            points.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
        }
    }
}

void SpriteRenderer::Load(const ContentReader& r) {
    sprite = r.String("sprite", sprite);
    color = r.ColorValue("color", color);
    size = r.Vector2("size", size);
    flipX = r.Bool("flipX", flipX);
    LoadSorting(r, sortingLayer, sortingOrder);
    visible = r.Bool("visible", visible);
}

// ---------------------------------------------------------------------------
// Particles

void ParticleEmitter::Load(const ContentReader& r) {
    burstCount = r.Int("burstCount", burstCount);
    // Here `color` sets only the colour at birth; endColor keeps its own value.
    if (r.Has("color")) startColor = r.ColorValue("color");
    startColor = r.ColorValue("startColor", startColor);
    endColor = r.ColorValue("endColor", endColor);
    startSize = r.Float("startSize", startSize);
    endSize = r.Float("endSize", endSize);
    minSpeed = r.Float("minSpeed", minSpeed);
    maxSpeed = r.Float("maxSpeed", maxSpeed);
    minLifetime = r.Float("minLifetime", minLifetime);
    maxLifetime = r.Float("maxLifetime", maxLifetime);
    gravity = r.Float("gravity", gravity);
    drag = r.Float("drag", drag);
    spreadDegrees = r.Float("spreadDegrees", spreadDegrees);
    direction = r.Vector3("direction", direction);
    startRadius = r.Float("startRadius", startRadius);
    rate = r.Float("rate", rate);
    emitDuration = r.Float("emitDuration", emitDuration);
    localSpace = r.Bool("localSpace", localSpace);
    additive = r.Bool("additive", additive);
    maxSpin = r.Float("maxSpin", maxSpin);
    sprite = r.String("sprite", sprite);
    LoadSorting(r, sortingLayer, sortingOrder);
    playOnAwake = r.Bool("playOnAwake", playOnAwake);
    maxParticles = r.Int("maxParticles", maxParticles);
    // Checked after all keys are read, so a value from the content is also tested against a
    // default it is paired with.
    if (minLifetime <= 0 || maxLifetime < minLifetime) r.Fail("minLifetime", "lifetimes must satisfy 0 < min <= max");
    if (maxSpeed < minSpeed) r.Fail("maxSpeed", "must not be below minSpeed");
    // Emit drops the first particle when the list is full, which needs a list that can hold at
    // least one.
    if (maxParticles < 1) r.Fail("maxParticles", "must be at least 1");
}

namespace {
// Cosmetic randomness has its own stream, one per scene, so that effects never shift the game's draws.
struct EffectStream {
    // The seed is fixed, so the effects of every scene start from the same sequence.
    Random rng{0xE77EC7u};
};
Random& EffectRandom(Scene& scene) { return scene.Owned<EffectStream>().rng; }
}  // namespace

void ParticleEmitter::Awake() {
    if (playOnAwake) Play();
}

void ParticleEmitter::Play(int count) {
    // A negative count means burstCount. The burst comes first, then the steady stream starts if
    // there is a rate.
    EmitAt(transform().Position(), count);
    if (rate > 0) {
        // Needed besides the call in Emit, which returns early for a burst of 0 and would leave a
        // stream-only emitter paused.
        scene().ResumeUpdates(this);
        emitting_ = true;
        emitLeft_ = emitDuration;
        // Calling Play again restarts the stream's duration and drops any fraction of a particle
        // still owed.
        emitDebt_ = 0;
    }
}

void ParticleEmitter::EmitAt(const Vec3& worldPos, int count) { Emit(worldPos, count < 0 ? burstCount : count); }

void ParticleEmitter::Emit(const Vec3& worldPos, int count) {
    if (count <= 0) return;
    scene().ResumeUpdates(this);
    Random& rng = EffectRandom(scene());
    const Quat rot = transform().Rotation();
    const Vec3 origin = transform().Position();
    for (int i = 0; i < count; ++i) {
        float ang = spreadDegrees > 0 ? rng.Range(-spreadDegrees, spreadDegrees) : 0.0f;
        Vec3 local = Quat::AngleAxis(ang, Vec3::Right()) * direction;
        Vec3 d = rot * local;
        d.x = 0;  // particles stay in the play plane
        // Flattening shortens the vector, so it is scaled back to unit length. A direction that
        // pointed straight along x has nothing left, and the particle goes up instead.
        d = d.Normalized();
        if (d.SqrMagnitude() < 0.5f) d = Vec3::Up();
        Particle p;
        p.velocity = d * rng.Range(minSpeed, maxSpeed);
        Vec3 start = worldPos + d * startRadius;
        // In local space only the offset from the emitter is kept, and ParticleWorldPosition adds
        // the emitter's position back. The cloud follows its movement but does not turn with it.
        p.position = localSpace ? start - origin : start;
        p.lifetime = rng.Range(minLifetime, maxLifetime);
        p.size = startSize;
        p.color = startColor;
        p.spin = maxSpin > 0 ? rng.Range(-maxSpin, maxSpin) : 0.0f;
        p.angle = rng.Range(0.0f, 360.0f);
        // New particles go to the back, so the front one is the oldest. A burst larger than
        // maxParticles keeps only its last ones.
        if (static_cast<int>(particles_.size()) >= maxParticles) particles_.erase(particles_.begin());
        particles_.push_back(p);
    }
}

void ParticleEmitter::Update() {
    Simulate(scene().time.frameDeltaTime);
    // Most emitters wait for a hit or a shot most of the time: out of the frame's pass till then.
    if (!IsPlaying()) scene().PauseUpdates(this);
}

void ParticleEmitter::Simulate(float dt) {
    if (dt <= 0) return;
    if (emitting_ && rate > 0) {
        // Carries the fraction over between frames so that low rates still emit: at 30 per second
        // and steps of 0.016 s the debt goes 0.48, 0.96, 1.44, and the third step emits one and
        // keeps 0.44.
        emitDebt_ += rate * dt;
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        if (n > 0) Emit(transform().Position(), n);
        // A negative emitDuration skips the countdown, so the stream has no end.
        if (emitLeft_ >= 0) {
            emitLeft_ -= dt;
            if (emitLeft_ <= 0) emitting_ = false;
        }
    }
    // Held at 0 because a long step would otherwise reverse the motion: drag 20 over 0.1 s would
    // give a factor of -1.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (Particle& p : particles_) {
        // Velocity is updated before position, and particles emitted in this step already move and
        // age by the whole of it.
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

Vec3 ParticleEmitter::ParticleWorldPosition(const Particle& p) const {
    return localSpace ? transform().Position() + p.position : p.position;
}

Color ParticleEmitter::ParticleColor(const Particle& p) const {
    float t = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
    // Starts from the colour stored at birth, so changing startColor later does not recolour
    // living particles.
    return Color::Lerp(p.color, endColor, t);
}

float ParticleEmitter::ParticleSize(const Particle& p) const {
    float t = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
    return mathf::Lerp(startSize, endSize, t);
}

// ---------------------------------------------------------------------------
// Camera

void Camera::Load(const ContentReader& r) {
    fieldOfView = r.Float("fieldOfView", fieldOfView);
    orthographic = r.Bool("orthographic", orthographic);
    orthographicSize = r.Float("orthographicSize", orthographicSize);
    nearClip = r.Float("nearClip", nearClip);
    farClip = r.Float("farClip", farClip);
    backgroundColor = r.ColorValue("backgroundColor", backgroundColor);
    minVisibleWidth = r.Float("minVisibleWidth", minVisibleWidth);
    // The projection divides by the tangent of half this angle, which is 0 at 0 degrees and grows
    // without bound towards 180.
    if (fieldOfView <= 1 || fieldOfView >= 179) r.Fail("fieldOfView", "must lie between 1 and 179 degrees");
    if (orthographicSize <= 0) r.Fail("orthographicSize", "must be positive");
}

// Returns the first enabled camera tagged "MainCamera", else the first enabled one, else null.
Camera* Camera::Main(Scene& scene) {
    Camera* first = nullptr;
    for (Camera* c : scene.FindObjectsOfType<Camera>()) {
        if (!c->enabled()) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

namespace {
struct View {
    Vec3 pos, right, up, fwd;
};
View ViewOf(const Transform& t) {
    Quat q = t.Rotation();
    return {t.Position(), q * Vec3::Right(), q * Vec3::Up(), q * Vec3::Forward()};
}
}  // namespace

// Projects onto the camera's own axes, scales to -1..1 and maps that to pixels. With a 90 degree
// field of view and a height of 720, a point 10 ahead and 5 up gives ny 0.5 and so y 540. A
// negative z in the result means the point lies behind the camera.
Vec3 Camera::WorldToScreenPoint(const Vec3& world, int w, int h) const {
    View v = ViewOf(transform());
    Vec3 d = world - v.pos;
    float vx = Vec3::Dot(d, v.right), vy = Vec3::Dot(d, v.up), vz = Vec3::Dot(d, v.fwd);
    float aspect = h > 0 ? static_cast<float>(w) / h : 1.0f;
    float nx, ny;
    if (orthographic) {
        const float hh = HalfHeight(w, h);
        nx = vx / (hh * aspect);
        ny = vy / hh;
    } else {
        float f = 1.0f / std::tan(fieldOfView * kDeg2Rad * 0.5f);
        // Keeps the division finite for points level with the camera, without changing which side
        // they are on.
        float z = std::fabs(vz) < 1e-5f ? (vz < 0 ? -1e-5f : 1e-5f) : vz;
        nx = vx * f / (z * aspect);
        ny = vy * f / z;
    }
    return {(nx + 1.0f) * 0.5f * w, (ny + 1.0f) * 0.5f * h, vz};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Display& d = Display::Of(scene());
    return WorldToScreenPoint(world, d.width, d.height);
}

// The inverse of WorldToScreenPoint; screen.z must be the depth along the view direction, as that
// method returns it. In perspective a depth of 0 gives the camera's own position.
Vec3 Camera::ScreenToWorldPoint(const Vec3& screen, int w, int h) const {
    View v = ViewOf(transform());
    float aspect = h > 0 ? static_cast<float>(w) / h : 1.0f;
    // A size of 0 counts as the middle of the screen.
    float nx = w > 0 ? screen.x / w * 2.0f - 1.0f : 0.0f;
    float ny = h > 0 ? screen.y / h * 2.0f - 1.0f : 0.0f;
    float vx, vy;
    if (orthographic) {
        const float hh = HalfHeight(w, h);
        vx = nx * hh * aspect;
        vy = ny * hh;
    } else {
        float f = 1.0f / std::tan(fieldOfView * kDeg2Rad * 0.5f);
        vx = nx * screen.z * aspect / f;
        vy = ny * screen.z / f;
    }
    return v.pos + v.right * vx + v.up * vy + v.fwd * screen.z;
}

float Camera::HalfHeight(int w, int h) const {
    if (minVisibleWidth <= 0 || w <= 0 || h <= 0) return orthographicSize;
    const float aspect = static_cast<float>(w) / h;
    // Zooms out on narrow windows until minVisibleWidth fits. With orthographicSize 5 and a
    // minimum width of 20, an 800x600 window needs a half height of 7.5, so that wins over 5.
    return std::max(orthographicSize, 0.5f * minVisibleWidth / aspect);
}

float Camera::PixelsPerUnit(float depth, int w, int h) const {
    // Depth does not matter here: a half height of 5 in a 720 pixel window is 72 pixels per unit.
    if (orthographic) return h / (2.0f * HalfHeight(w, h));
    float f = 1.0f / std::tan(fieldOfView * kDeg2Rad * 0.5f);
    // At 720 pixels, 90 degrees and depth 10 this gives 36. The lower limit on depth avoids
    // dividing by 0 and covers points behind the camera.
    return 0.5f * h * f / std::max(depth, 1e-4f);
}

// ---------------------------------------------------------------------------

Display& Display::Of(Scene& scene) {
    // Created on first request, so callers get a reference whether or not the scene already had
    // one.
    if (auto* d = scene.GetSystem<Display>()) return *d;
    return *scene.AddSystem(std::make_unique<Display>());
}

// ---------------------------------------------------------------------------

void Backdrop::Load(const ContentReader& r) {
    // Sets the picture without going through Show, so loading starts no fade.
    picture = r.String("picture", picture);
    tint = r.ColorValue("tint", tint);
    fadeTime = r.Float("fadeTime", fadeTime);
}

void Backdrop::Show(const std::string& name) {
    // Asking again for the current picture must not restart its fade.
    if (name == picture) return;
    // During a running fade, the picture that was coming in becomes the one going out, and the
    // older one is dropped.
    previous_ = picture;
    picture = name;
    fadeElapsed_ = 0;
}

float Backdrop::FadeProgress() const {
    // With no earlier picture or no fade time the fade counts as done, which also avoids dividing
    // by 0.
    if (previous_.empty() || fadeTime <= 0) return 1.0f;
    return mathf::Clamp01(fadeElapsed_ / fadeTime);
}

void Backdrop::Update() {
    // The huge starting value marks a backdrop that has not faded yet and is left alone; counting
    // begins once Show sets it to 0.
    if (fadeElapsed_ < 1e8f) fadeElapsed_ += scene().time.unscaledDeltaTime;
}

}  // namespace lb
