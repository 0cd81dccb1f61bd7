// A posed skeleton: one instance of SkeletonData with its own bone placements, slot
// attachments and colours, and the skin in use. Animations pose it; world matrices are
// computed from the bone tree (skeleton space: the space of the object that draws it).
//   Skeleton sk(data);  sk.SetSkin("ak");  anim->Apply(sk, 0.2f);  sk.UpdateWorldTransform();
//   Vector2 hand = sk.FindBone("hand")->WorldPosition();
// Does not do: partial inheritance (a bone always takes its parent's whole placement).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/skeleton_data.h"

namespace engine {

class Bone {
 public:
  Bone(const BoneData& data, Bone* parent) : data(&data), parent(parent) { SetToSetupPose(); }

  [[nodiscard]] const BoneData& Data() const { return *data; }
  [[nodiscard]] const std::string& Name() const { return data->name; }
  [[nodiscard]] Bone* Parent() const { return parent; }

  // Local pose, relative to the parent bone.
  Vector2 position{};
  float rotation = 0.0f;
  Vector2 scale{1.0f, 1.0f};
  void SetToSetupPose();

  // Skeleton space, valid after Skeleton::UpdateWorldTransform.
  [[nodiscard]] const Affine2D& WorldMatrix() const { return world; }
  [[nodiscard]] Vector2 WorldPosition() const { return {world.tx, world.ty}; }
  // Direction of the bone's x axis, degrees.
  [[nodiscard]] float WorldRotation() const { return mathf::Atan2Deg(world.b, world.a); }

 private:
  friend class Skeleton;
  const BoneData* data;
  Bone* parent;
  Affine2D world;
};

class Slot {
 public:
  Slot(const SlotData& data, Bone& bone) : data(&data), bone(&bone) {}
  [[nodiscard]] const SlotData& Data() const { return *data; }
  [[nodiscard]] const std::string& Name() const { return data->name; }
  [[nodiscard]] Bone& GetBone() const { return *bone; }

  // Name of the attachment shown (empty: none) and the tint; both part of the pose.
  std::string_view attachmentName;
  Color color = Color::White();
  // The attachment the name resolves to in the current skin (or "default"); null if none.
  [[nodiscard]] const Attachment* GetAttachment() const { return attachment; }

 private:
  friend class Skeleton;
  const SlotData* data;
  Bone* bone;
  const Attachment* attachment = nullptr;
  // What `attachment` was looked up for: a pose that names the same attachment in the same
  // skin (the common case, frame after frame) skips the search through the skin.
  std::string resolvedName;
  const Skin* resolvedSkin = nullptr;
  bool resolved = false;
};

class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;

  [[nodiscard]] const SkeletonData& Data() const { return *data; }
  [[nodiscard]] const std::shared_ptr<const SkeletonData>& DataPtr() const { return data; }
  [[nodiscard]] std::vector<Bone>& Bones() { return bones; }
  [[nodiscard]] const std::vector<Bone>& Bones() const { return bones; }
  [[nodiscard]] std::vector<Slot>& Slots() { return slots; }
  [[nodiscard]] const std::vector<Slot>& Slots() const { return slots; }
  [[nodiscard]] Bone* FindBone(std::string_view name);
  [[nodiscard]] Slot* FindSlot(std::string_view name);

  // False (and the skin unchanged) when the data has no skin of that name.
  bool SetSkin(std::string_view name);
  [[nodiscard]] const Skin* GetSkin() const { return skin; }
  [[nodiscard]] const std::string& SkinName() const;

  // Bones and slots back to the setup pose.
  void SetToSetupPose();
  // World matrices of every bone (parents first) and the attachments of every slot.
  void UpdateWorldTransform();

 private:
  std::shared_ptr<const SkeletonData> data;
  std::vector<Bone> bones;
  std::vector<Slot> slots;
  const Skin* skin = nullptr;
};

}  // namespace engine
