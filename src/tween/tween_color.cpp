/*
 * Blends two colours and writes the result to whichever colour component the target carries. A
 * lookup caches references to the candidates, and reading and writing test them in the same order,
 * so both act on the same component. Each write merges the wanted colour with the present one
 * through the channel mask, then may switch the renderer and notifies the listener.
 */
#include "tween/tween_color.h"

#include "engine/core/fields.h"
#include "engine/core/math.h"

namespace tween {
namespace {

// Alpha at or below which a faded sprite or text is switched off.
constexpr float kShownAlpha = 0.01f;

}  // namespace

TweenColor* TweenColor::SetColor(engine::GameObject* object, engine::Color color, float duration) {
  auto* t = InitGO<TweenColor>(object, duration);
  // The forced lookup comes first so the start colour on the next line is read from the target's
  // present components, even on a reused tween.
  t->InitReference(true);
  t->beginColor = t->CurrentColor();
  t->endColor = color;
  t->SetIsReversed(false);
  t->SetEnabled(true);
  return t;
}

engine::GameObject* TweenColor::Target() const {
  // An empty reference is filled with the own object on first use; the field is mutable so that
  // this const getter can do it.
  if (!target) target = GetGameObject();
  return target.Get();
}

void TweenColor::SetTarget(engine::GameObject* object) {
  target = object ? object : GetGameObject();
  InitReference(true);
}

bool TweenColor::IsReferenceSetUp() const { return sprite || label || quad || (objectColorOwner && objectColor); }

bool TweenColor::IsOnlyAlphaTween() const {
  return !useChanelMask[0] && !useChanelMask[1] && !useChanelMask[2] && useChanelMask[3];
}

std::string TweenColor::TargetName() const {
  engine::GameObject* t = Target();
  return t ? t->Name() : std::string();
}

void TweenColor::InitReference(bool force) {
  if (!force && (sprite || label || quad)) return;
  engine::GameObject* t = Target();
  sprite = nullptr;
  label = nullptr;
  quad = nullptr;
  objectColorOwner = nullptr;
  objectColor = nullptr;
  if (!t) return;
  sprite = t->GetComponent<engine::SpriteRenderer>();
  label = t->GetComponent<engine::ui::Text>();
  quad = t->GetComponent<engine::ui::Image>();
  for (const auto& c : t->Components()) {
    if (!c->IsAlive()) continue;
    if (auto* colored = dynamic_cast<ITweenColor*>(c.get())) {
      // The interface pointer is raw and cannot tell when its component dies, so the owner
      // reference is stored with it and must be tested before each use.
      objectColorOwner = c.get();
      objectColor = colored;
      break;
    }
  }
}

engine::Color TweenColor::CurrentColor() {
  InitReference(false);
  if (auto* s = sprite.Get()) return s->GetColor();
  if (auto* l = label.Get()) return l->GetColor();
  if (auto* q = quad.Get()) return q->GetColor();
  if (objectColorOwner && objectColor) return objectColor->GetColor();
  return engine::Color::Black();
}

engine::Color TweenColor::Masked(engine::Color wanted, engine::Color current) const {
  // With only alpha enabled, wanted (1, 1, 1, 0.5) over current (0.2, 0.4, 0.6, 1) gives (0.2,
  // 0.4, 0.6, 0.5).
  return {useChanelMask[0] ? wanted.r : current.r, useChanelMask[1] ? wanted.g : current.g,
          useChanelMask[2] ? wanted.b : current.b, useChanelMask[3] ? wanted.a : current.a};
}

void TweenColor::SetCurrentColor(engine::Color value) {
  InitReference(false);
  if (auto* s = sprite.Get()) {
    engine::Color m = Masked(value, s->GetColor());
    s->SetColor(m);
    // The merged alpha decides, not the wanted one: if alpha is masked off, fading towards 0
    // leaves an opaque sprite on.
    if (needHandleMeshRenderer) s->SetEnabled(m.a > kShownAlpha);
  } else if (auto* l = label.Get()) {
    const engine::Color c = l->GetColor();
    engine::Color m = Masked(value, c);
    // An unchanged colour is not written to the text again, but the visibility below is still
    // updated.
    if (m != c) l->SetColor(m);
    if (needHandleMeshRenderer) l->SetEnabled(m.a > kShownAlpha);
  } else if (auto* q = quad.Get()) {
    q->SetColor(Masked(value, q->GetColor()));
  } else if (objectColorOwner && objectColor) {
    objectColor->SetColor(Masked(value, objectColor->GetColor()));
  }
  if (OnColorChanged) OnColorChanged();
}

void TweenColor::TweenUpdateRuntime(float f, bool) {
  SetCurrentColor(engine::Color::Lerp(beginColor, endColor, engine::mathf::Clamp01(f)));
}

void TweenColor::Awake() {
  Tweener::Awake();
  InitReference(false);
}

void TweenColor::Start() {
  // Only objects drawn by a batching layer are exempt, and this build has none.
  needHandleMeshRenderer = true;
}

void TweenColor::Fields(engine::FieldVisitor& v) {
  Tweener::Fields(v);
  const std::string key = "useChanelMask";
  if (v.Reading()) {
    engine::Json& obj = v.Object();
    // A missing key leaves the mask as it is. The array is checked in full, four entries and all
    // booleans, before the first one is stored.
    if (obj.is_object() && obj.contains(key)) {
      const engine::Json& j = obj[key];
      bool ok = j.is_array() && j.size() == 4;
      for (std::size_t i = 0; ok && i < 4; ++i) ok = j[i].is_boolean();
      if (!ok) v.Fail(key, "expected four booleans [r, g, b, a]");
      for (std::size_t i = 0; i < 4; ++i) useChanelMask[i] = j[i].get<bool>();
    }
  } else {
    v.Object()[key] = engine::Json::array({useChanelMask[0], useChanelMask[1], useChanelMask[2], useChanelMask[3]});
  }
  v("beginColor", beginColor);
  v("endColor", endColor);
  v("target", target);
  v("needHandleMeshRenderer", needHandleMeshRenderer);
}

}  // namespace tween
