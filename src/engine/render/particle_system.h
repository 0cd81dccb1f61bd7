// Particle systems for one-shot and looping effects (muzzle flashes, hits, confetti,
// sparkles), simulated in world space in Update with scaled time.
//   auto* ps = go->GetComponent<ParticleSystem>();  ps->Play();  ...  if (!ps->IsAlive()) Return();
// A system plays for `Duration` seconds (again and again when `Looping`): `BurstCount`
// particles at the start of each cycle, plus `RateOverTime` per second while it plays.
// The burst of a cycle comes out on the next simulation step, from where the emitter
// is then (a pooled effect is moved after it was enabled). Each particle starts with a lifetime, speed, size, rotation
// and colour picked in its ranges, flies from the emitter along the shape (a cone around the object's up axis, or every
// direction for a circle), falls with gravity x `GravityModifier` and takes the colour and size over lifetime (start
// colour x a blend from the first to the last). It is drawn as `Sprite`, or as a filled circle when there is none.
// Play, Stop, Clear and IsAlive act on child systems too unless told otherwise. Disabling the object stops and clears
// the system; `PlayOnAwake` plays it again when the object is enabled. Ranges in JSON: a number (constant) or [min,
// max]. Picks come from a generator of their own, so effects never shift the game's random sequence. Does not do:
// sub-emitters, collisions, noise, local-space simulation, curves beyond a straight blend.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

struct FloatRange {
  float Min = 0.0f, Max = 0.0f;
  constexpr FloatRange() = default;
  constexpr FloatRange(float value) : Min(value), Max(value) {}  // NOLINT: a constant reads as a number
  constexpr FloatRange(float min, float max) : Min(min), Max(max) {}
  constexpr bool operator==(const FloatRange&) const = default;
};

enum class ParticleShape { Cone = 0, Circle = 1 };

class ParticleSystem final : public Renderer {
  PINATA_TYPE(ParticleSystem)
 public:
  // ---- designer fields (JSON keys in camelCase: "duration", "startLifetime", ...) ----
  float Duration = 1.0f;  // seconds of one cycle
  bool Looping = false;
  bool PlayOnAwake = true;
  FloatRange StartLifetime{1.0f};    // seconds
  FloatRange StartSpeed{3.0f};       // world units per second
  FloatRange StartSize{0.2f};        // world units (diameter)
  FloatRange StartRotation{0.0f};    // degrees
  FloatRange AngularVelocity{0.0f};  // degrees per second
  Color StartColor = Color::White();
  int BurstCount = 0;            // particles at the start of each cycle
  float RateOverTime = 10.0f;    // particles per second while playing
  float GravityModifier = 0.0f;  // x world gravity (0, -9.81)
  int MaxParticles = 1000;
  ParticleShape Shape = ParticleShape::Cone;
  float ShapeAngle = 25.0f;  // cone half-angle, degrees
  float ShapeRadius = 0.0f;  // particles start within this distance of the emitter
  bool ColorOverLifetime = false;
  Color ColorOverLifetimeStart = Color::White();
  Color ColorOverLifetimeEnd{1, 1, 1, 0};
  float SizeOverLifetimeStart = 1.0f;  // size multipliers, blended over each particle's life
  float SizeOverLifetimeEnd = 1.0f;
  std::shared_ptr<engine::Sprite> Sprite;  // null: a filled circle

  // ---- control ----
  // Starts (or restarts after Stop) a cycle; no effect while already playing.
  void Play(bool withChildren = true);
  // Stops emitting; living particles finish unless `clear`.
  void Stop(bool withChildren = true, bool clear = false);
  // Removes every particle.
  void Clear(bool withChildren = true);
  // Playing or still showing particles.
  [[nodiscard]] bool IsAlive(bool withChildren = true) const;
  [[nodiscard]] bool IsPlaying() const { return playing; }
  [[nodiscard]] int ParticleCount() const { return static_cast<int>(particles.size()); }
  // Seconds into the current cycle.
  [[nodiscard]] float PlaybackTime() const { return cycleTime; }
  // Advances by `seconds` (Update does it with the scaled frame time).
  void Simulate(float seconds);

  struct Particle {
    Vector2 position;  // world
    Vector2 velocity;  // world units per second
    float age = 0.0f, lifetime = 1.0f;
    float size = 0.2f, rotation = 0.0f, angularVelocity = 0.0f;
    Color colour;
  };
  [[nodiscard]] const std::vector<Particle>& Particles() const { return particles; }
  // The most particles alive at once the designer fields allow (at most MaxParticles).
  [[nodiscard]] int MostAlive() const;
  // The colour a particle shows now (start colour x colour over lifetime).
  [[nodiscard]] Color CurrentColor(const Particle& p) const;

  void Update() override;
  void Draw(RenderContext& ctx, const Affine2D& world) override;
  void Fields(FieldVisitor& v) override;

 protected:
  void OnRendererEnable() override;
  void OnRendererDisable() override;

 private:
  void PlaySelf();
  void Emit(int count);
  template <class Fn>
  void ForEach(bool withChildren, Fn&& fn) const;

  std::vector<Particle> particles;
  bool playing = false;
  bool burstPending = false;
  float cycleTime = 0.0f;
  float emitCarry = 0.0f;
};

}  // namespace engine
