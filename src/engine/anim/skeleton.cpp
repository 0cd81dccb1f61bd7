/*
 * Turns shared skeleton data into one posed instance and computes its world matrices. The
 * constructor copies the bone and slot lists in data order, so an index from the data is valid
 * here too. Posing changes local values and attachment names; UpdateWorldTransform must follow
 * before matrices and resolved attachments match them.
 */
#include "engine/anim/skeleton.h"

#include <cassert>

namespace engine {

void Bone::SetToSetupPose() {
  position = data->position;
  rotation = data->rotation;
  scale = data->scale;
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> d) : data(std::move(d)) {
  assert(data && "Skeleton: needs skeleton data");
  // Reserved up front: bones and slots hold pointers to bones.
  bones.reserve(data->bones.size());
  // The parent index has to be smaller than the bone's own, as the loader enforces, so the parent
  // already exists here.
  for (const auto& b : data->bones)
    bones.emplace_back(b, b.parentIndex >= 0 ? &bones[static_cast<std::size_t>(b.parentIndex)] : nullptr);
  slots.reserve(data->slots.size());
  for (const auto& s : data->slots) slots.emplace_back(s, bones[static_cast<std::size_t>(s.boneIndex)]);
  skin = data->DefaultSkin();
  SetToSetupPose();
  UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
  for (auto& b : bones)
    if (b.Name() == name) return &b;
  return nullptr;
}

Slot* Skeleton::FindSlot(std::string_view name) {
  for (auto& s : slots)
    if (s.Name() == name) return &s;
  return nullptr;
}

bool Skeleton::SetSkin(std::string_view name) {
  const Skin* s = data->FindSkin(name);
  if (!s) return false;
  skin = s;
  return true;
}

const std::string& Skeleton::SkinName() const {
  static const std::string kNone;
  return skin ? skin->name : kNone;
}

void Skeleton::SetToSetupPose() {
  for (auto& b : bones) b.SetToSetupPose();
  for (auto& s : slots) {
    s.attachmentName = s.data->attachment;
    s.color = s.data->color;
  }
}

void Skeleton::UpdateWorldTransform() {
  // One forward pass is enough: a parent stands before its children, so its matrix is already this
  // frame's.
  for (auto& b : bones) {
    Affine2D local = LocalPlacement(b.position, b.rotation, b.scale);
    b.world = b.parent ? b.parent->world * local : local;
  }
  const Skin* fallback = data->DefaultSkin();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    Slot& s = slots[i];
    if (s.resolved && s.resolvedSkin == skin && s.resolvedName == s.attachmentName) continue;
    s.resolved = true;
    s.resolvedSkin = skin;
    s.resolvedName = s.attachmentName;
    s.attachment = nullptr;
    if (s.attachmentName.empty()) continue;
    int index = static_cast<int>(i);
    if (skin) s.attachment = skin->Find(index, s.attachmentName);
    // A name the current skin lacks is looked up in the default skin, so a skin need list only
    // what it changes.
    if (!s.attachment && fallback && fallback != skin) s.attachment = fallback->Find(index, s.attachmentName);
  }
}

}  // namespace engine
