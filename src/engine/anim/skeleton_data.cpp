/*
 * Loads skeleton data from JSON and samples its animations onto a skeleton. Loading reads the
 * fields, then checks them and turns names into indices in dependency order: bones, slots, skins,
 * animations. The first problem found throws a LoadError that names the place in the file.
 * Sampling relies on those checks: it uses the indices without testing them and expects keys in
 * time order. A skeleton being posed must therefore come from the same data as the animation.
 */
#include "engine/anim/skeleton_data.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/anim/skeleton.h"
#include "engine/render/texture.h"

namespace engine {

// Scales first, then turns, then moves. (a, b) is the image of the x axis and (c, d) that of the y
// axis. Example: 90 degrees with scale (2, 1) gives a = 0, b = 2, c = -1, d = 0, so the point (1,
// 0) lands 2 up from `position`.
Affine2D LocalPlacement(Vector2 position, float rotation, Vector2 scale) {
  float r = rotation * mathf::Deg2Rad;
  float c = std::cos(r), s = std::sin(r);
  Affine2D m;
  m.a = c * scale.x;
  m.b = s * scale.x;
  m.c = -s * scale.y;
  m.d = c * scale.y;
  m.tx = position.x;
  m.ty = position.y;
  return m;
}

// The same attachment name may occur under several slots, so both slot and name must match. The
// pointer is into the skin's own list and is valid as long as that list is unchanged.
const Attachment* Skin::Find(int slotIndex, std::string_view attachmentName) const {
  for (const auto& a : attachments)
    if (a.slotIndex == slotIndex && a.name == attachmentName) return &a;
  return nullptr;
}

// ---- sampling keys -----------------------------------------------------------------

namespace {

// Index of the last key at or before `t` (0 when `t` is before the first), and the
// fraction of the way to the next key, shaped by the key's curve.
template <class K>
std::pair<std::size_t, float> Locate(const std::vector<K>& keys, float t) {
  // Finds the first key later than `t`; the one before it is in force. With keys at 0, 1 and 3 and
  // t = 2 that is key 1, with a fraction of (2 - 1) / (3 - 1) = 0.5. Of several keys at exactly
  // `t`, the last one wins, which allows a sudden jump.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const K& k) { return v < k.time; });
  if (it == keys.begin()) return {0, 0.0f};
  std::size_t i = static_cast<std::size_t>(it - keys.begin()) - 1;
  // Past the last key its value is held; the fraction 0 tells callers not to read a next key.
  if (i + 1 >= keys.size()) return {i, 0.0f};
  const K& k0 = keys[i];
  const K& k1 = keys[i + 1];
  float span = k1.time - k0.time;
  if (span <= 0.0f) return {i + 1, 0.0f};
  float u = (t - k0.time) / span;
  // Key types without a curve member compile too and keep the plain fraction.
  if constexpr (requires { k0.curve; }) {
    if (k0.curve == Curve::Stepped) u = 0.0f;
    // Eases in and out: 0.25 becomes 0.0625 * 2.5 = 0.156, while 0, 0.5 and 1 stay as they are.
    if (k0.curve == Curve::Smooth) u = u * u * (3.0f - 2.0f * u);
  }
  return {i, u};
}

float Sample(const std::vector<RotateKey>& keys, float t) {
  auto [i, u] = Locate(keys, t);
  // Needed, not just quicker: at the last key there is no keys[i + 1]. The list must not be empty,
  // which Apply checks first.
  if (u == 0.0f) return keys[i].angle;
  // Angles are blended as plain numbers, not by the shorter way round, so keys of 0 and 360 make a
  // full turn.
  return mathf::LerpUnclamped(keys[i].angle, keys[i + 1].angle, u);
}

template <class K, class F>
Vector2 SampleVector(const std::vector<K>& keys, float t, F value) {
  auto [i, u] = Locate(keys, t);
  if (u == 0.0f) return value(keys[i]);
  return Vector2::Lerp(value(keys[i]), value(keys[i + 1]), u);
}

}  // namespace

// Writes just the channels that have keys, so the others keep what the setup pose or an earlier
// animation left. Keyed values are relative to the setup pose, not to the current one, and so
// replace an earlier animation's value rather than add to it.
void Animation::Apply(Skeleton& skeleton, float time) const {
  auto& boneList = skeleton.Bones();
  for (const auto& tl : bones) {
    Bone& bone = boneList[static_cast<std::size_t>(tl.boneIndex)];
    const BoneData& setup = bone.Data();
    // Example: a setup rotation of 30 and keys from 0 to 90, sampled halfway, give 30 + 45 = 75
    // degrees.
    if (!tl.rotate.empty()) bone.rotation = setup.rotation + Sample(tl.rotate, time);
    if (!tl.translate.empty())
      bone.position = setup.position + SampleVector(tl.translate, time, [](const TranslateKey& k) { return k.offset; });
    if (!tl.scale.empty()) {
      Vector2 s = SampleVector(tl.scale, time, [](const ScaleKey& k) { return k.scale; });
      // Scale keys are factors: 1 leaves the setup scale as it is.
      bone.scale = {setup.scale.x * s.x, setup.scale.y * s.y};
    }
  }
  auto& slotList = skeleton.Slots();
  for (const auto& tl : slots) {
    Slot& slot = slotList[static_cast<std::size_t>(tl.slotIndex)];
    // Names can't be blended, so the fraction is ignored and a name holds until the next key.
    // Before the first key its name already applies. The slot keeps a view of the text, so the
    // animation data must outlive its use.
    if (!tl.attachment.empty()) slot.attachmentName = tl.attachment[Locate(tl.attachment, time).first].name;
    if (!tl.color.empty()) {
      auto [i, u] = Locate(tl.color, time);
      slot.color = u == 0.0f ? tl.color[i].color : Color::Lerp(tl.color[i].color, tl.color[i + 1].color, u);
    }
  }
}

// ---- lookups -----------------------------------------------------------------------

const BoneData* SkeletonData::FindBone(std::string_view name) const {
  int i = FindBoneIndex(name);
  return i < 0 ? nullptr : &bones[static_cast<std::size_t>(i)];
}

// A plain search in list order, -1 when nothing matches. The loader stores the results as indices,
// so Animation::Apply has no names to look up.
int SkeletonData::FindBoneIndex(std::string_view name) const {
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

int SkeletonData::FindSlotIndex(std::string_view name) const {
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == name) return static_cast<int>(i);
  return -1;
}

const Skin* SkeletonData::FindSkin(std::string_view name) const {
  for (const auto& s : skins)
    if (s.name == name) return &s;
  return nullptr;
}

const Animation* SkeletonData::FindAnimation(std::string_view name) const {
  for (const auto& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

// ---- loading -----------------------------------------------------------------------

namespace {

// Checks shared by the loader's sections. `base` starts each message and `in` adds the path to the
// element, so the text reads from the file down to the field.
class Checker {
 public:
  explicit Checker(std::string file) : base(std::move(file) + ": Skeleton") {}

  [[noreturn]] void Fail(const std::string& in, const std::string& field, const std::string& what) const {
    throw LoadError(base + in + ", field '" + field + "': " + what);
  }

  // Rejects keys that `Fields` of T does not declare: a misspelt key would otherwise be
  // silently ignored.
  template <class T>
  void Keys(const Json& j, const std::string& in, std::initializer_list<const char*> extra = {}) const {
    if (!j.is_object()) return;  // the field reader already named the wrong type
    // A default object writes its fields into an empty JSON object, and the keys that appear there
    // are the permitted ones. The list thus follows `Fields` by itself; T must be default
    // constructible.
    T probe;
    Json known = Json::object();
    FieldVisitor w(FieldVisitor::Mode::Write, known, nullptr, base);
    probe.Fields(w);
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool ok = known.contains(it.key());
      for (const char* e : extra) ok = ok || it.key() == e;
      if (!ok) Fail(in, it.key(), "unknown field");
    }
  }

  template <class K>
  void Times(const std::vector<K>& keys, const std::string& in, const std::string& list) const {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      std::string at = in + ", in '" + list + "[" + std::to_string(i) + "]'";
      // Written as a negated test so that NaN, for which every comparison is false, is rejected as
      // well.
      if (!(keys[i].time >= 0.0f) || !std::isfinite(keys[i].time)) Fail(at, "time", "must be 0 or more");
      // Equal times pass; only a step back is refused, because the binary search in Locate needs
      // sorted keys.
      if (i > 0 && keys[i].time < keys[i - 1].time)
        Fail(at, "time", "keys must be in time order (" + std::to_string(keys[i].time) + " after " +
                             std::to_string(keys[i - 1].time) + ")");
    }
  }

  const std::string& Base() const { return base; }

 private:
  std::string base;
};

std::string In(const char* list, std::size_t i) { return std::string(", in '") + list + "[" + std::to_string(i) + "]'"; }

// Gives an empty object for anything missing or of the wrong shape, so Keys finds nothing to
// object to. The shared static keeps the returned reference valid after the call.
const Json& At(const Json& j, const char* key, std::size_t i) {
  static const Json kEmpty = Json::object();
  if (!j.is_object() || !j.contains(key) || !j[key].is_array() || i >= j[key].size()) return kEmpty;
  return j[key][i];
}

// Takes the last key as the latest, so it has to run after Times has confirmed the order.
template <class K>
float LastTime(const std::vector<K>& keys) {
  return keys.empty() ? 0.0f : keys.back().time;
}

}  // namespace

// Returns complete data or throws; a half-checked object never reaches the caller.
std::shared_ptr<SkeletonData> LoadSkeletonData(const Json& json, const std::string& file) {
  Checker check(file);
  if (!json.is_object()) throw LoadError(check.Base() + ": expected an object");
  check.Keys<SkeletonData>(json, "", {"type"});
  auto data = std::make_shared<SkeletonData>();
  // The reader works on a copy, while the checks for unknown keys go back to `json` and match its
  // array elements to the loaded ones by index.
  Json copy = json;
  FieldVisitor reader(FieldVisitor::Mode::Read, copy, nullptr, check.Base());
  data->Fields(reader);

  // Bones: unique names, parents before children (so the tree has no cycles).
  if (data->bones.empty()) check.Fail("", "bones", "a skeleton needs at least one bone");
  for (std::size_t i = 0; i < data->bones.size(); ++i) {
    BoneData& b = data->bones[i];
    std::string in = In("bones", i);
    check.Keys<BoneData>(At(json, "bones", i), in);
    if (b.name.empty()) check.Fail(in, "name", "a bone needs a name");
    for (std::size_t k = 0; k < i; ++k)
      if (data->bones[k].name == b.name) check.Fail(in, "name", "a second bone named '" + b.name + "'");
    if (!b.parent.empty()) {
      int p = data->FindBoneIndex(b.parent);
      // Refuses an unknown parent (-1), the bone itself and later bones. For bone 2, parents 0 and
      // 1 are accepted. Skeleton's constructor and its world matrix pass depend on this order.
      if (p < 0 || static_cast<std::size_t>(p) >= i)
        check.Fail(in, "parent", "'" + b.parent + "' is not a bone listed before '" + b.name + "'");
      b.parentIndex = p;
    }
  }

  for (std::size_t i = 0; i < data->slots.size(); ++i) {
    SlotData& s = data->slots[i];
    std::string in = In("slots", i);
    check.Keys<SlotData>(At(json, "slots", i), in);
    if (s.name.empty()) check.Fail(in, "name", "a slot needs a name");
    for (std::size_t k = 0; k < i; ++k)
      if (data->slots[k].name == s.name) check.Fail(in, "name", "a second slot named '" + s.name + "'");
    s.boneIndex = data->FindBoneIndex(s.bone);
    if (s.boneIndex < 0) check.Fail(in, "bone", "no bone named '" + s.bone + "'");
  }

  for (std::size_t i = 0; i < data->skins.size(); ++i) {
    Skin& skin = data->skins[i];
    std::string in = In("skins", i);
    const Json& skinJson = At(json, "skins", i);
    check.Keys<Skin>(skinJson, in);
    if (skin.name.empty()) check.Fail(in, "name", "a skin needs a name");
    for (std::size_t k = 0; k < i; ++k)
      if (data->skins[k].name == skin.name) check.Fail(in, "name", "a second skin named '" + skin.name + "'");
    for (std::size_t j = 0; j < skin.attachments.size(); ++j) {
      Attachment& a = skin.attachments[j];
      std::string ain = in + ", in 'attachments[" + std::to_string(j) + "]'";
      check.Keys<Attachment>(At(skinJson, "attachments", j), ain);
      a.slotIndex = data->FindSlotIndex(a.slot);
      if (a.slotIndex < 0) check.Fail(ain, "slot", "no slot named '" + a.slot + "'");
      if (a.name.empty()) check.Fail(ain, "name", "an attachment needs a name");
      if (!a.sprite) check.Fail(ain, "sprite", "an attachment needs a sprite");
      // The same name is fine under another slot; a repeat within one slot would never be reached,
      // since Skin::Find stops at the first match.
      for (std::size_t k = 0; k < j; ++k)
        if (skin.attachments[k].slotIndex == a.slotIndex && skin.attachments[k].name == a.name)
          check.Fail(ain, "name", "a second attachment '" + a.name + "' for slot '" + a.slot + "'");
      // Computed once here because it doesn't change with the pose; drawing multiplies it onto the
      // bone's matrix.
      a.placement = LocalPlacement(a.position, a.rotation, a.scale);
    }
  }

  // One skin having the attachment is enough. With a skin that lacks it, the slot falls back to
  // the default skin or shows nothing.
  auto attachmentExists = [&](int slot, const std::string& name) {
    return std::any_of(data->skins.begin(), data->skins.end(), [&](const Skin& s) { return s.Find(slot, name); });
  };
  // A separate pass, since the slots' setup attachments can't be checked until the skins have
  // their slot indices.
  for (std::size_t i = 0; i < data->slots.size(); ++i) {
    const SlotData& s = data->slots[i];
    if (!s.attachment.empty() && !attachmentExists(static_cast<int>(i), s.attachment))
      check.Fail(In("slots", i), "attachment", "no skin has an attachment '" + s.attachment + "' for slot '" + s.name + "'");
  }

  for (std::size_t i = 0; i < data->animations.size(); ++i) {
    Animation& anim = data->animations[i];
    std::string in = In("animations", i);
    const Json& animJson = At(json, "animations", i);
    check.Keys<Animation>(animJson, in);
    if (anim.name.empty()) check.Fail(in, "name", "an animation needs a name");
    for (std::size_t k = 0; k < i; ++k)
      if (data->animations[k].name == anim.name) check.Fail(in, "name", "a second animation named '" + anim.name + "'");
    float last = 0.0f;
    for (std::size_t j = 0; j < anim.bones.size(); ++j) {
      BoneTimeline& tl = anim.bones[j];
      std::string tin = in + ", in 'bones[" + std::to_string(j) + "]'";
      const Json& tlJson = At(animJson, "bones", j);
      check.Keys<BoneTimeline>(tlJson, tin);
      tl.boneIndex = data->FindBoneIndex(tl.bone);
      if (tl.boneIndex < 0) check.Fail(tin, "bone", "no bone named '" + tl.bone + "'");
      for (std::size_t k = 0; k < tl.rotate.size(); ++k) check.Keys<RotateKey>(At(tlJson, "rotate", k), tin);
      for (std::size_t k = 0; k < tl.translate.size(); ++k) check.Keys<TranslateKey>(At(tlJson, "translate", k), tin);
      for (std::size_t k = 0; k < tl.scale.size(); ++k) check.Keys<ScaleKey>(At(tlJson, "scale", k), tin);
      check.Times(tl.rotate, tin, "rotate");
      check.Times(tl.translate, tin, "translate");
      check.Times(tl.scale, tin, "scale");
      last = std::max({last, LastTime(tl.rotate), LastTime(tl.translate), LastTime(tl.scale)});
    }
    for (std::size_t j = 0; j < anim.slots.size(); ++j) {
      SlotTimeline& tl = anim.slots[j];
      std::string tin = in + ", in 'slots[" + std::to_string(j) + "]'";
      const Json& tlJson = At(animJson, "slots", j);
      check.Keys<SlotTimeline>(tlJson, tin);
      tl.slotIndex = data->FindSlotIndex(tl.slot);
      if (tl.slotIndex < 0) check.Fail(tin, "slot", "no slot named '" + tl.slot + "'");
      for (std::size_t k = 0; k < tl.attachment.size(); ++k) {
        std::string kin = tin + ", in 'attachment[" + std::to_string(k) + "]'";
        check.Keys<AttachmentKey>(At(tlJson, "attachment", k), kin);
        const std::string& name = tl.attachment[k].name;
        // An empty name is a valid key: it hides the slot from that time on.
        if (!name.empty() && !attachmentExists(tl.slotIndex, name))
          check.Fail(kin, "name", "no skin has an attachment '" + name + "' for slot '" + tl.slot + "'");
      }
      for (std::size_t k = 0; k < tl.color.size(); ++k) check.Keys<ColorKey>(At(tlJson, "color", k), tin);
      check.Times(tl.attachment, tin, "attachment");
      check.Times(tl.color, tin, "color");
      last = std::max({last, LastTime(tl.attachment), LastTime(tl.color)});
    }
    for (std::size_t j = 0; j < anim.events.size(); ++j) {
      std::string ein = in + ", in 'events[" + std::to_string(j) + "]'";
      check.Keys<AnimationEvent>(At(animJson, "events", j), ein);
      if (anim.events[j].name.empty()) check.Fail(ein, "name", "an event needs a name");
      if (!(anim.events[j].time >= 0.0f)) check.Fail(ein, "time", "must be 0 or more");
      last = std::max(last, anim.events[j].time);
    }
    // Sorted after the loop, because the checks above pair events with their JSON by index. The
    // stable sort keeps events of equal time in file order.
    std::stable_sort(anim.events.begin(), anim.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    // Asks whether the field is present, not whether it is 0, so a written 0 is kept. Otherwise
    // the latest key or event sets the length: keys up to 1.2 and an event at 1.5 give 1.5.
    bool explicitDuration = animJson.is_object() && animJson.contains("duration");
    if (explicitDuration && !(anim.duration >= 0.0f)) check.Fail(in, "duration", "must be 0 or more");
    if (!explicitDuration) anim.duration = last;
  }
  return data;
}

}  // namespace engine
