/*
 * Connects skeletons to the scene: a component owns a skeleton and its animation state, a follower
 * copies a bone's placement to its own object, and a system steps both. Components join the
 * system's lists when enabled and leave them when disabled. Each frame the states advance first,
 * then the skeletons are posed, then the followers read the finished bones. Skeleton and state are
 * created and dropped together, so a check of one covers both.
 */
#include "engine/anim/skeleton_animation.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"

namespace engine {

// ---- SkeletonAnimation -------------------------------------------------------------

Skeleton& SkeletonAnimation::GetSkeleton() const {
  assert(skeleton && "SkeletonAnimation: no skeleton data (or not awake yet)");
  return *skeleton;
}

AnimationState& SkeletonAnimation::State() const {
  assert(state && "SkeletonAnimation: no skeleton data (or not awake yet)");
  return *state;
}

// Starts over from the designer fields, on waking and on a change of data. The closing ApplyPose
// gives bones and attachments valid values at once, before the system's next pass. Without data
// both pointers stay null and the component is idle.
void SkeletonAnimation::Build() {
  skeleton.reset();
  state.reset();
  if (!skeletonData) return;
  skeleton = std::make_unique<Skeleton>(skeletonData);
  state = std::make_unique<AnimationState>(skeletonData);
  if (!initialSkin.empty()) SetSkin(initialSkin);
  if (!animationName.empty()) state->SetAnimation(0, animationName, loop);
  ApplyPose();
}

void SkeletonAnimation::SetSkeletonData(std::shared_ptr<SkeletonData> data) {
  skeletonData = std::move(data);
  Build();
}

bool SkeletonAnimation::SetSkin(const std::string& name) {
  if (!skeleton) {
    // Without a skeleton there is nothing to check the name against, so it is kept for Build, and
    // true means stored, not found.
    initialSkin = name;
    return true;
  }
  if (!skeleton->SetSkin(name)) {
    Log::Error("Anim: '" + skeletonData->Path() + "' has no skin '" + name + "' (object '" +
               GetGameObject()->Name() + "' keeps skin '" + skeleton->SkinName() + "')");
    return false;
  }
  initialSkin = name;
  return true;
}

Bone* SkeletonAnimation::FindBone(std::string_view name) const { return skeleton ? skeleton->FindBone(name) : nullptr; }

Affine2D SkeletonAnimation::BoneWorldMatrix(const Bone& bone) const {
  // Right to left: the bone's matrix leads to skeleton space, the object's matrix from there to
  // the scene.
  return GetTransform()->WorldMatrix() * bone.WorldMatrix();
}

Vector3 SkeletonAnimation::BoneWorldPosition(const Bone& bone) const {
  Affine2D m = BoneWorldMatrix(bone);
  return {m.tx, m.ty, GetTransform()->Position().z};
}

void SkeletonAnimation::ApplyPose() {
  if (!skeleton) return;
  state->Apply(*skeleton);
  skeleton->UpdateWorldTransform();
}

void SkeletonAnimation::Awake() { Build(); }

void SkeletonAnimation::OnDestroy() {
  state.reset();
  skeleton.reset();
}

void SkeletonAnimation::OnRendererEnable() { AnimationSystem::Get().Register(this); }
void SkeletonAnimation::OnRendererDisable() { AnimationSystem::Get().Unregister(this); }

void SkeletonAnimation::Draw(RenderContext& ctx, const Affine2D& world) {
  if (!skeleton) return;
  for (const Slot& slot : skeleton->Slots()) {
    const Attachment* a = slot.GetAttachment();
    if (!a || !a->sprite) continue;
    Color tint = color * slot.color;
    // The slot's alpha is multiplied by the component's, so either one at 0 skips the draw: 0.5 *
    // 0 = 0.
    if (tint.a <= 0.0f) continue;
    ctx.DrawSprite(*a->sprite, world * slot.GetBone().WorldMatrix() * a->placement, tint);
  }
}

void SkeletonAnimation::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v("skeleton", skeletonData);
  v("skin", initialSkin);
  v("animation", animationName);
  v("loop", loop);
  v("timeScale", timeScale);
  v("color", color);
}

// ---- BoneFollower ------------------------------------------------------------------

void BoneFollower::SetBone(std::string name) {
  boneName = std::move(name);
  // Forgetting the data makes the next Follow look the name up again, even on the same skeleton.
  resolvedFor = nullptr;
  warned = false;
}

void BoneFollower::Follow() {
  SkeletonAnimation* source = skeletonAnimation.Get();
  if (!source || !source->Valid()) return;
  const Skeleton& sk = source->GetSkeleton();
  // Bone indices depend only on the data, so the lookup is redone only when it changes.
  if (resolvedFor != &sk.Data()) {
    resolvedFor = &sk.Data();
    boneIndex = sk.Data().FindBoneIndex(boneName);
  }
  if (boneIndex < 0) {
    if (!warned)
      Log::Error("Anim: BoneFollower on '" + GetGameObject()->Name() + "': '" + sk.Data().Path() + "' has no bone '" +
                 boneName + "'");
    warned = true;
    return;
  }
  const Bone& bone = sk.Bones()[static_cast<std::size_t>(boneIndex)];
  // Example: with the bone at (12, 3) in the scene and an unturned, unscaled parent at (10, 0),
  // the local position becomes (2, 3). The bone's scale is not passed on; the rotation comes from
  // the direction of the x axis alone.
  Affine2D target = source->BoneWorldMatrix(bone);
  Transform* t = GetTransform();
  Transform* parent = t->Parent();
  // In the parent's space, so any parent (moved, turned or mirrored) is accounted for.
  Affine2D local = parent ? parent->WorldMatrix().Inverse() * target : target;
  if (followPosition) t->SetLocalPosition({local.tx, local.ty, t->LocalPosition().z});
  if (followRotation) {
    Vector3 e = t->LocalEulerAngles();
    t->SetLocalEulerAngles({e.x, e.y, mathf::Atan2Deg(local.b, local.a)});
  }
}

void BoneFollower::OnEnable() { AnimationSystem::Get().Register(this); }
void BoneFollower::OnDisable() { AnimationSystem::Get().Unregister(this); }

void BoneFollower::Fields(FieldVisitor& v) {
  v("skeletonAnimation", skeletonAnimation);
  v("bone", boneName);
  v("followPosition", followPosition);
  v("followRotation", followRotation);
  // Reading writes boneName directly, so SetBone is called with the same name to discard the index
  // found for the old one.
  if (v.Reading()) SetBone(boneName);
}

// ---- AnimationSystem ---------------------------------------------------------------

AnimationSystem& AnimationSystem::Get() { return Runtime::Current().Module<AnimationSystem>(); }

template <class T>
void AnimationSystem::List<T>::Remove(T* t) {
  auto it = std::find(items.begin(), items.end(), t);
  if (it == items.end()) return;
  // Erasing during a walk would shift later items down and make the index loop skip one. A null
  // keeps every position until Compact.
  if (walking > 0) {
    *it = nullptr;
    holes = true;
  } else {
    items.erase(it);
  }
}

template <class T>
void AnimationSystem::List<T>::Compact() {
  // Waits for the outermost walk: after a nested one `walking` is still above 0 and the outer
  // loop's index must stay valid.
  if (walking > 0 || !holes) return;
  items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
  holes = false;
}

void AnimationSystem::Register(SkeletonAnimation* s) { skeletons.Add(s); }
void AnimationSystem::Unregister(SkeletonAnimation* s) { skeletons.Remove(s); }
void AnimationSystem::Register(BoneFollower* f) { followers.Add(f); }
void AnimationSystem::Unregister(BoneFollower* f) { followers.Remove(f); }

int AnimationSystem::SkeletonCount() const {
  // Entries removed during a walk are still in the list as nulls, so the size alone would count
  // too many.
  return static_cast<int>(std::count_if(skeletons.items.begin(), skeletons.items.end(), [](auto* s) { return s; }));
}

void AnimationSystem::EarlyUpdate() {
  const float dt = Time::DeltaTime();
  ++skeletons.walking;
  // Event handlers run inside this loop and may add to the list, so the size and the item are read
  // afresh on each turn; a component added meanwhile is stepped in the same pass.
  for (std::size_t i = 0; i < skeletons.items.size(); ++i)
    if (SkeletonAnimation* s = skeletons.items[i]; s && s->Valid()) s->State().Update(dt * s->timeScale);
  --skeletons.walking;
  skeletons.Compact();
}

void AnimationSystem::PreLateUpdate() {
  ++skeletons.walking;
  for (std::size_t i = 0; i < skeletons.items.size(); ++i)
    if (SkeletonAnimation* s = skeletons.items[i]) s->ApplyPose();
  --skeletons.walking;
  skeletons.Compact();
  // Followers come after the whole skeleton loop, so the order in which components were enabled
  // can't make one read last frame's bones.
  ++followers.walking;
  for (std::size_t i = 0; i < followers.items.size(); ++i)
    if (BoneFollower* f = followers.items[i]) f->Follow();
  --followers.walking;
  followers.Compact();
}

void RegisterAnimTypes() {
  RegisterRenderTypes();
  ComponentRegistry::Register<SkeletonAnimation>();
  ComponentRegistry::Register<BoneFollower>();
  AssetDatabase::RegisterJsonLoader("Skeleton", [](const Json& j, const std::string& file) -> std::shared_ptr<Asset> {
    return LoadSkeletonData(j, file);
  });
}

}  // namespace engine
