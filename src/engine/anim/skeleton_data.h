// Skeleton data: the read-only asset behind skeletal animation. Bones in a tree, slots (the
// drawn parts, in draw order) hung on bones, skins that say which sprite each slot shows,
// and keyframed animations. Loaded from JSON files of type "Skeleton" (README.md beside
// this file documents the format).
//   auto data = AssetDatabase::Load<SkeletonData>("skeletons/shooter.json");
//   float aimSeconds = data->FindAnimation("aim_head")->Duration();
// Loading checks every name and number; a bad file is a LoadError naming the file and the
// field. Nothing here changes after loading, so any number of skeletons share one.
// Does not do: meshes, inverse kinematics, constraints, blending between animations.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"

namespace engine {

class Skeleton;

// Bone-local placement: x' = T(position) * R(rotation degrees) * S(scale) * x.
[[nodiscard]] Affine2D LocalPlacement(Vector2 position, float rotation, Vector2 scale);

struct BoneData {
  std::string name;
  std::string parent;  // empty: a root
  Vector2 position{};
  float rotation = 0.0f;
  Vector2 scale{1.0f, 1.0f};
  int parentIndex = -1;  // resolved on load; parents come before their children

  void Fields(FieldVisitor& v) {
    v("name", name);
    v("parent", parent);
    v("position", position);
    v("rotation", rotation);
    v("scale", scale);
  }
};

struct SlotData {
  std::string name;
  std::string bone;
  std::string attachment;  // shown in the setup pose; empty: nothing
  Color color = Color::White();
  int boneIndex = -1;

  void Fields(FieldVisitor& v) {
    v("name", name);
    v("bone", bone);
    v("attachment", attachment);
    v("color", color);
  }
};

// A sprite placed relative to its slot's bone.
struct Attachment {
  std::string slot;
  std::string name;
  std::shared_ptr<Sprite> sprite;
  Vector2 position{};
  float rotation = 0.0f;
  Vector2 scale{1.0f, 1.0f};
  int slotIndex = -1;
  Affine2D placement;  // LocalPlacement of the fields above

  void Fields(FieldVisitor& v) {
    v("slot", slot);
    v("name", name);
    v("sprite", sprite);
    v("position", position);
    v("rotation", rotation);
    v("scale", scale);
  }
};

class Skin {
 public:
  std::string name;
  std::vector<Attachment> attachments;

  // Null when this skin has no attachment of that name for the slot.
  [[nodiscard]] const Attachment* Find(int slotIndex, std::string_view attachmentName) const;

  void Fields(FieldVisitor& v) {
    v("name", name);
    v("attachments", attachments);
  }
};

// How a key's value moves towards the next key's.
enum class Curve { Linear, Stepped, Smooth };

template <>
struct EnumNames<Curve> {
  static std::vector<std::pair<Curve, const char*>> Get() {
    return {{Curve::Linear, "linear"}, {Curve::Stepped, "stepped"}, {Curve::Smooth, "smooth"}};
  }
};

struct RotateKey {
  float time = 0.0f;
  float angle = 0.0f;  // degrees added to the setup rotation
  Curve curve = Curve::Linear;
  void Fields(FieldVisitor& v) {
    v("time", time);
    v("angle", angle);
    v("curve", curve);
  }
};

struct TranslateKey {
  float time = 0.0f;
  Vector2 offset{};  // added to the setup position
  Curve curve = Curve::Linear;
  void Fields(FieldVisitor& v) {
    v("time", time);
    v("offset", offset);
    v("curve", curve);
  }
};

struct ScaleKey {
  float time = 0.0f;
  Vector2 scale{1.0f, 1.0f};  // multiplies the setup scale
  Curve curve = Curve::Linear;
  void Fields(FieldVisitor& v) {
    v("time", time);
    v("scale", scale);
    v("curve", curve);
  }
};

struct AttachmentKey {
  float time = 0.0f;
  std::string name;  // empty: the slot shows nothing
  void Fields(FieldVisitor& v) {
    v("time", time);
    v("name", name);
  }
};

struct ColorKey {
  float time = 0.0f;
  Color color = Color::White();
  Curve curve = Curve::Linear;
  void Fields(FieldVisitor& v) {
    v("time", time);
    v("color", color);
    v("curve", curve);
  }
};

struct BoneTimeline {
  std::string bone;
  std::vector<RotateKey> rotate;
  std::vector<TranslateKey> translate;
  std::vector<ScaleKey> scale;
  int boneIndex = -1;
  void Fields(FieldVisitor& v) {
    v("bone", bone);
    v("rotate", rotate);
    v("translate", translate);
    v("scale", scale);
  }
};

struct SlotTimeline {
  std::string slot;
  std::vector<AttachmentKey> attachment;
  std::vector<ColorKey> color;
  int slotIndex = -1;
  void Fields(FieldVisitor& v) {
    v("slot", slot);
    v("attachment", attachment);
    v("color", color);
  }
};

// A named moment of an animation (a footstep), raised when playback passes it.
struct AnimationEvent {
  float time = 0.0f;
  std::string name;
  void Fields(FieldVisitor& v) {
    v("time", time);
    v("name", name);
  }
};

class Animation {
 public:
  std::string name;
  float duration = -1.0f;  // negative in the file: the time of the last key
  std::vector<BoneTimeline> bones;
  std::vector<SlotTimeline> slots;
  std::vector<AnimationEvent> events;  // sorted by time on load

  [[nodiscard]] const std::string& Name() const { return name; }
  [[nodiscard]] float Duration() const { return duration; }
  // Poses `skeleton` at `time` seconds (clamped to the keys): the keyed bones and slots
  // take this animation's values, everything else keeps what it had.
  void Apply(Skeleton& skeleton, float time) const;

  void Fields(FieldVisitor& v) {
    v("name", name);
    v("duration", duration);
    v("bones", bones);
    v("slots", slots);
    v("events", events);
  }
};

class SkeletonData final : public Asset {
  PINATA_TYPE(Skeleton)
 public:
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<Skin> skins;
  std::vector<Animation> animations;

  // Null when absent.
  [[nodiscard]] const BoneData* FindBone(std::string_view name) const;
  [[nodiscard]] int FindBoneIndex(std::string_view name) const;
  [[nodiscard]] int FindSlotIndex(std::string_view name) const;
  [[nodiscard]] const Skin* FindSkin(std::string_view name) const;
  [[nodiscard]] const Animation* FindAnimation(std::string_view name) const;
  // The skin named "default", whose attachments every other skin falls back to.
  [[nodiscard]] const Skin* DefaultSkin() const { return FindSkin("default"); }

  void Fields(FieldVisitor& v) override {
    v("bones", bones);
    v("slots", slots);
    v("skins", skins);
    v("animations", animations);
  }
};

// Reads, checks and links a "Skeleton" JSON document; throws LoadError naming `file`.
[[nodiscard]] std::shared_ptr<SkeletonData> LoadSkeletonData(const Json& json, const std::string& file);

}  // namespace engine
