// Skeletal animation in the scene: `SkeletonAnimation` plays a skeleton on its object and
// draws its slots' sprites; `BoneFollower` makes another object follow one of its bones.
//   auto* body = go->GetComponent<SkeletonAnimation>();
//   body->SetSkin("ak");
//   body->State().SetAnimation(0, "walk", true);
//   follower->SetBone("shoulder");   // on an object that carries the weapon
// Frame order (AnimationSystem): in EarlyUpdate every state advances by the scaled frame
// time and raises its events; game code then runs its Update and may set track times; in
// PreLateUpdate every skeleton is posed from its tracks and its bones computed, then every
// bone follower is placed. So a track time set in Update is exactly the pose drawn, and
// LateUpdate sees bones and followers of this frame.
// Drawing: the component is a Renderer; slots are drawn in their order through the render
// context's sprite path, at the component's sorting layer and order.
// Does not do: several skeletons per object, physics on bones.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_state.h"
#include "engine/anim/skeleton.h"
#include "engine/core/runtime.h"
#include "engine/render/renderer.h"

namespace engine {

class BoneFollower;

class SkeletonAnimation final : public Renderer {
  PINATA_TYPE(SkeletonAnimation)
 public:
  // Designer fields: the data, the skin and the looping animation on track 0 to start with.
  std::shared_ptr<SkeletonData> skeletonData;
  std::string initialSkin;
  std::string animationName;
  bool loop = true;
  float timeScale = 1.0f;
  Color color = Color::White();

  // False until the component has skeleton data and has woken up.
  [[nodiscard]] bool Valid() const { return skeleton != nullptr; }
  // Assert Valid().
  [[nodiscard]] Skeleton& GetSkeleton() const;
  [[nodiscard]] AnimationState& State() const;
  // Switches the data at run time (resets skin, tracks and pose).
  void SetSkeletonData(std::shared_ptr<SkeletonData> data);

  // False (logged) when the skeleton has no such skin; the pose shows it from the next
  // frame, or at once after ApplyPose.
  bool SetSkin(const std::string& name);
  [[nodiscard]] Bone* FindBone(std::string_view name) const;
  // Scene-world placement of a bone.
  [[nodiscard]] Affine2D BoneWorldMatrix(const Bone& bone) const;
  [[nodiscard]] Vector3 BoneWorldPosition(const Bone& bone) const;

  // Poses the skeleton from its tracks now (the system does it every PreLateUpdate).
  void ApplyPose();

  void Awake() override;
  void OnDestroy() override;
  void Draw(RenderContext& ctx, const Affine2D& world) override;
  void Fields(FieldVisitor& v) override;

 protected:
  void OnRendererEnable() override;
  void OnRendererDisable() override;

 private:
  void Build();
  std::unique_ptr<Skeleton> skeleton;
  std::unique_ptr<AnimationState> state;
};

// Places its object on a bone of a skeleton every frame: position (x, y; its own z kept)
// and rotation (the bone's x axis direction). Works under any parent, mirrored ones
// included. An unknown bone name logs one line and leaves the object where it is.
class BoneFollower final : public Behaviour {
  PINATA_TYPE(BoneFollower)
 public:
  Ref<SkeletonAnimation> skeletonAnimation;
  std::string boneName;
  bool followPosition = true;
  bool followRotation = true;

  void SetBone(std::string name);
  // Places the object now (the system does it every PreLateUpdate).
  void Follow();

  void OnEnable() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override;

 private:
  const SkeletonData* resolvedFor = nullptr;
  int boneIndex = -1;
  bool warned = false;
};

// Runtime module stepping every enabled skeleton and follower.
class AnimationSystem final : public EngineSystem {
 public:
  [[nodiscard]] static AnimationSystem& Get();

  void EarlyUpdate() override;
  void PreLateUpdate() override;

  void Register(SkeletonAnimation* s);
  void Unregister(SkeletonAnimation* s);
  void Register(BoneFollower* f);
  void Unregister(BoneFollower* f);
  [[nodiscard]] int SkeletonCount() const;

 private:
  // Walked by index; removal leaves a null slot compacted after the walk, so enabling and
  // disabling from event handlers is safe.
  template <class T>
  struct List {
    std::vector<T*> items;
    int walking = 0;
    bool holes = false;
    void Add(T* t) { items.push_back(t); }
    void Remove(T* t);
    void Compact();
  };
  List<SkeletonAnimation> skeletons;
  List<BoneFollower> followers;
};

// Registers SkeletonAnimation, BoneFollower and the "Skeleton" asset type.
void RegisterAnimTypes();

}  // namespace engine
