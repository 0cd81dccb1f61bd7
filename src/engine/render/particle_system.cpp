/*
 * Moves particles on the CPU and draws each system as a single batch of quads. Update passes the
 * frame time to Simulate, which first ages and compacts the living particles, then walks the
 * emission cycle and calls Emit for new ones; Draw later reads the same vector without changing
 * it. Play only sets flags, so its burst waits for the next Simulate. The random generator and the
 * fallback disc texture are modules of the current Runtime, so systems running in it share them.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/fields.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace engine {

template <>
struct EnumNames<ParticleShape> {
  static std::vector<std::pair<ParticleShape, const char*>> Get() {
    return {{ParticleShape::Cone, "Cone"}, {ParticleShape::Circle, "Circle"}};
  }
};

namespace {

constexpr float kGravity = -9.81f;  // world units per second squared, as the physics world

// Effects pick their randomness here, seeded like the runtime, so playing an effect never
// moves the game's own random sequence.
struct ParticleRandom {
  std::mt19937 rng{0x5eed1234u};
  float Range(float lo, float hi) {
    // An empty or reversed range gives lo without drawing a number, which also keeps
    // uniform_real_distribution within its precondition that lo is not above hi.
    if (!(hi > lo)) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(rng);
  }
  // Ranges may be written in either order: [3, 1] picks between 1 and 3.
  float Pick(const FloatRange& r) { return Range(std::min(r.Min, r.Max), std::max(r.Min, r.Max)); }
};

ParticleRandom& Rand() { return Runtime::Current().Module<ParticleRandom>(); }

// The disc particles are drawn with when they have no sprite: white, soft edge.
struct ParticleDisc {
  std::shared_ptr<Texture> texture;
  const Texture& Get() {
    if (!texture) {
      constexpr int n = 32;
      Image img = Image::Filled(n, n, Color32{255, 255, 255, 0});
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          float dx = (x + 0.5f) - n * 0.5f, dy = (y + 0.5f) - n * 0.5f;
          // The last pixel before the rim fades out. Pixel (0, 16) lies about 15.51 from the
          // centre, so edge is 0.49 and alpha 125; near the middle edge clamps to 1 and alpha is
          // 255, and in the corners it is negative and clamps to 0.
          float edge = n * 0.5f - std::sqrt(dx * dx + dy * dy);  // pixels inside the rim
          img.Set(x, y, Color32{255, 255, 255, static_cast<std::uint8_t>(std::lround(mathf::Clamp01(edge) * 255.0f))});
        }
      texture = Texture::FromImage(std::move(img));
    }
    return *texture;
  }
};

void RangeField(FieldVisitor& v, const char* name, FloatRange& r) {
  if (v.Copied(name, r)) return;  // cloning: the same range as its trip through JSON gives
  Json& obj = v.Object();
  if (v.Reading()) {
    // A missing key leaves the range at the value it already has, so defaults survive a partial
    // JSON object.
    if (!obj.is_object() || !obj.contains(name)) return;
    const Json& j = obj[name];
    if (j.is_number()) {
      r = FloatRange(j.get<float>());
    } else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
      r = FloatRange(j[0].get<float>(), j[1].get<float>());
    } else {
      v.Fail(name, std::string("expected a number or [min, max], found ") + detail::JsonKind(j));
    }
    return;
  }
  obj[name] = r.Min == r.Max ? Json(r.Min) : Json::array({r.Min, r.Max});
}

}  // namespace

// With children, the walk covers all live particle systems on this object and below, siblings on
// the same object included; without, it is this one alone. An inactive child hides its whole
// subtree.
template <class Fn>
void ParticleSystem::ForEach(bool withChildren, Fn&& fn) const {
  // The cast lets the const IsAlive share this walk with the methods that change state; the
  // callback IsAlive passes only reads.
  auto* self = const_cast<ParticleSystem*>(this);
  if (!withChildren) {
    fn(*self);
    return;
  }
  // Children that are inactive cannot simulate, so they neither play nor keep this alive.
  auto walk = [&](auto& rec, GameObject& g) -> void {
    for (auto& c : g.Components())
      if (auto* ps = Component::As<ParticleSystem>(c.get()); ps && c->IsAlive()) fn(*ps);
    for (auto& ch : g.Children())
      if (ch->ActiveSelf()) rec(rec, *ch);
  };
  walk(walk, *GetGameObject());
}

void ParticleSystem::PlaySelf() {
  if (playing) return;
  playing = true;
  burstPending = true;
  // Carry and cycle time start from zero, so a fraction of a particle left by an earlier play does
  // not leak into this one.
  cycleTime = 0.0f;
  emitCarry = 0.0f;
}

void ParticleSystem::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& ps) { ps.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForEach(withChildren, [clear](ParticleSystem& ps) {
    ps.playing = false;
    ps.burstPending = false;
    if (clear) ps.particles.clear();
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& ps) { ps.particles.clear(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  bool alive = false;
  ForEach(withChildren, [&alive](ParticleSystem& ps) { alive = alive || ps.playing || !ps.particles.empty(); });
  return alive;
}

void ParticleSystem::OnRendererEnable() {
  if (PlayOnAwake) PlaySelf();
}

void ParticleSystem::OnRendererDisable() {
  playing = false;
  burstPending = false;
  particles.clear();
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  // Requests beyond the room left are dropped, not postponed: with MaxParticles 1000 and 990
  // alive, a burst of 50 gives 10. The inner max covers a limit lowered below the number already
  // alive.
  count = std::min(count, std::max(0, MaxParticles - static_cast<int>(particles.size())));
  if (count <= 0) return;
  auto& rnd = Rand();
  Transform* t = GetTransform();
  Vector3 origin3 = t->Position();
  Vector2 origin{origin3.x, origin3.y};
  Vector2 up = t->Up();
  // An unrotated object has up (0, 1), hence 90 degrees, and a ShapeAngle of 25 then gives
  // directions from 65 to 115.
  float upAngle = mathf::Atan2Deg(up.y, up.x);
  for (int i = 0; i < count; ++i) {
    Particle p;
    float dirAngle = Shape == ParticleShape::Circle
                         ? rnd.Range(0.0f, 360.0f)
                         : upAngle + rnd.Range(-std::fabs(ShapeAngle), std::fabs(ShapeAngle));
    Vector2 dir{std::cos(dirAngle * mathf::Deg2Rad), std::sin(dirAngle * mathf::Deg2Rad)};
    p.position = origin;
    // On a circle the offset follows the flight direction, so particles with positive speed spread
    // outwards from where they start. The square root evens out the density: half the radius holds
    // a quarter of the area, so a draw of 0.25 lands at half the radius.
    if (ShapeRadius > 0.0f) {
      // Uniform over the disc (circle) or along the cone's base line.
      if (Shape == ParticleShape::Circle)
        p.position += dir * (ShapeRadius * std::sqrt(rnd.Range(0.0f, 1.0f)));
      else
        p.position += Vector2{up.y, -up.x} * rnd.Range(-ShapeRadius, ShapeRadius);
    }
    p.velocity = dir * rnd.Pick(StartSpeed);
    // The floor keeps the divisions by lifetime in Draw and CurrentColor away from zero.
    p.lifetime = std::max(1e-3f, rnd.Pick(StartLifetime));
    p.size = std::max(0.0f, rnd.Pick(StartSize));
    p.rotation = rnd.Pick(StartRotation);
    p.angularVelocity = rnd.Pick(AngularVelocity);
    p.colour = StartColor;
    particles.push_back(p);
  }
}

// Living particles move before new ones are emitted, so those emitted in this step are still at
// age 0 and at their start position when drawn. A step of zero still releases a pending burst.
void ParticleSystem::Simulate(float dt) {
  if (dt < 0.0f) dt = 0.0f;
  // Age and move what is already out.
  float g = kGravity * GravityModifier * dt;
  // Survivors slide down over the expired ones in a single pass and keep their order, which is
  // also the draw order. If index 1 of four expires, 2 moves to 1 and 3 to 2, and the vector is
  // cut to three.
  std::size_t keep = 0;
  for (std::size_t i = 0; i < particles.size(); ++i) {
    Particle& p = particles[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity.y += g;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
    if (keep != i) particles[keep] = p;
    ++keep;
  }
  particles.resize(keep);

  if (!playing) return;
  if (burstPending) {
    burstPending = false;
    Emit(BurstCount);
  }
  // A looping cycle of no length would never end a frame: give it a minimum.
  float duration = Looping ? std::max(Duration, 0.01f) : std::max(Duration, 0.0f);
  float remaining = dt;
  // Splits the step at cycle ends, so a long frame still gets the burst of each cycle it crosses.
  // Looping with Duration 1, rate 8, cycleTime 0.75 and dt 0.5: the first 0.25 emits 2, the cycle
  // wraps to 0 and bursts, and the other 0.25 emits 2 more.
  while (playing) {
    float step = std::min(remaining, duration - cycleTime);
    if (step > 0.0f) {
      emitCarry += RateOverTime * step;
      cycleTime += step;
      remaining -= step;
      // Only whole particles come out and the fraction is carried over: at rate 8 with steps of
      // 0.0625 the carry grows by 0.5, giving one particle every second step.
      int n = static_cast<int>(emitCarry);
      emitCarry -= static_cast<float>(n);
      Emit(n);
    }
    if (cycleTime < duration) break;
    // A one-shot of zero Duration ends here in its first step, after its burst; the particles
    // already out live on.
    if (!Looping) {
      playing = false;
      break;
    }
    cycleTime -= duration;
    Emit(BurstCount);
    if (remaining <= 0.0f) break;
  }
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
  if (!ColorOverLifetime) return p.colour;
  float t = mathf::Clamp01(p.age / p.lifetime);
  return p.colour * Color::Lerp(ColorOverLifetimeStart, ColorOverLifetimeEnd, t);
}

// The world transform is ignored because particle positions are already in world space; moving the
// emitter leaves the flying ones where they are.
void ParticleSystem::Draw(RenderContext& ctx, const Affine2D& /*world*/) {
  if (particles.empty()) return;
  const Texture* tex = nullptr;
  Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
  float aspect = 1.0f;  // height over width of one particle
  if (Sprite && Sprite->GetTexture() && Sprite->GetTexture()->Width() > 0) {
    tex = Sprite->GetTexture().get();
    const Rect r = Sprite->GetRect();
    float tw = static_cast<float>(tex->Width()), th = static_cast<float>(tex->Height());
    // Pixels to texture fractions: a 32 x 32 rect at (64, 0) in a 128 x 64 texture becomes (0.5,
    // 0, 0.25, 0.5).
    uv = {r.x / tw, r.y / th, r.width / tw, r.height / th};
    const Rect& art = Sprite->ArtRect();
    aspect = art.width > 0.0f ? art.height / art.width : 1.0f;
  } else {
    tex = &Runtime::Current().Module<ParticleDisc>().Get();
  }
  const CameraView& view = ctx.View();
  auto& verts = ctx.ScratchVertices();
  auto& idx = ctx.ScratchIndices();
  verts.clear();
  idx.clear();
  for (const Particle& p : particles) {
    float life = mathf::Clamp01(p.age / p.lifetime);
    float size = p.size * mathf::LerpUnclamped(SizeOverLifetimeStart, SizeOverLifetimeEnd, life);
    Color c = CurrentColor(p);
    if (size <= 0.0f || c.a <= 0.0f) continue;
    float hw = size * 0.5f * view.pixelsPerUnit, hh = hw * aspect;
    Vector2 centre = view.ToPixels(p.position);
    // The sum of the half sides is at least the half diagonal, so the test holds for any rotation
    // without computing the corners.
    if (!view.CanReach(centre, hw + hh)) continue;
    // Screen y points down, so a counter-clockwise world turn is clockwise here.
    float a = -p.rotation * mathf::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
    auto corner = [&](float x, float y) { return Vector2{centre.x + x * cs - y * sn, centre.y + x * sn + y * cs}; };
    int b = static_cast<int>(verts.size());
    verts.push_back({corner(-hw, -hh), c, {uv.x, uv.y}});
    verts.push_back({corner(hw, -hh), c, {uv.x + uv.width, uv.y}});
    verts.push_back({corner(hw, hh), c, {uv.x + uv.width, uv.y + uv.height}});
    verts.push_back({corner(-hw, hh), c, {uv.x, uv.y + uv.height}});
    // Two triangles share the diagonal from the first to the third corner. Indices count from b,
    // so the second quad drawn uses 4, 5, 6 and 4, 6, 7.
    idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  if (!verts.empty()) ctx.Backend().DrawGeometry(tex, verts, idx);
}

void ParticleSystem::Fields(FieldVisitor& v) {
  // The strings below are the keys of the stored JSON; changing one makes existing assets fall
  // back to the default for that field.
  Renderer::Fields(v);
  v("duration", Duration);
  v("looping", Looping);
  v("playOnAwake", PlayOnAwake);
  RangeField(v, "startLifetime", StartLifetime);
  RangeField(v, "startSpeed", StartSpeed);
  RangeField(v, "startSize", StartSize);
  RangeField(v, "startRotation", StartRotation);
  RangeField(v, "angularVelocity", AngularVelocity);
  v("startColor", StartColor);
  v("burstCount", BurstCount);
  v("rateOverTime", RateOverTime);
  v("gravityModifier", GravityModifier);
  v("maxParticles", MaxParticles);
  v("shape", Shape);
  v("shapeAngle", ShapeAngle);
  v("shapeRadius", ShapeRadius);
  v("colorOverLifetime", ColorOverLifetime);
  v("colorOverLifetimeStart", ColorOverLifetimeStart);
  v("colorOverLifetimeEnd", ColorOverLifetimeEnd);
  v("sizeOverLifetimeStart", SizeOverLifetimeStart);
  v("sizeOverLifetimeEnd", SizeOverLifetimeEnd);
  v("sprite", Sprite);
  // Room for all it can have alive at once, made with the copy: a pooled effect first
  // played in a frame of play does not allocate there.
  if (v.Reading()) particles.reserve(static_cast<std::size_t>(MostAlive()));
}

int ParticleSystem::MostAlive() const {
  // Within one particle's longest life: the bursts of every cycle (or play) that can start
  // in it, and what the rate emits, plus one for the carry.
  const double life = std::max(StartLifetime.Min, StartLifetime.Max) + 0.1;
  const double cycle = std::max(Duration, 1.0f / 240.0f);
  // With a lifetime of 1, Duration 0.5, a burst of 5 and no rate: life is 1.1, floor(2.2) + 1
  // makes 3 bursts, and the result is 15 + 1 = 16.
  const double bursts = std::floor(life / cycle) + 1.0;
  const double n = std::max(BurstCount, 0) * bursts + std::ceil(std::max(RateOverTime, 0.0f) * life) + 1.0;
  // The clamp happens in double, before the cast, since a large rate or burst could exceed what an
  // int holds.
  return static_cast<int>(std::clamp(n, 0.0, static_cast<double>(std::max(MaxParticles, 0))));
}

}  // namespace engine
