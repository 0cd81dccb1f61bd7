// A small arm skeleton for the animation tests, with sprites made in memory.
// Bones: root > shoulder (0, 1) > arm (0.5, 0) > hand (1, 0). Slots: body, weapon, hat.
// Skins: default (body, fist), ak (ak, hat), pistol (pistol).
// Animations: aim (arm 0 -> 90 degrees over 1 s), walk (0.5 s, root bob, arm -10, event
// "step" at 0.25), shot (0.3 s, arm stepped 30 then 60 at 0.2, hat hidden at 0.2, weapon
// tinted), pose (hand 0 -> 100 degrees smooth over 1 s), empty (no keys).
#pragma once

#include <memory>
#include <string>

#include "engine/anim/skeleton_animation.h"
#include "engine/render/texture.h"
#include "testing/runtime_fixture.h"

namespace anim_testing {

inline const char* kArmSkeleton = R"({
  "type": "Skeleton",
  "bones": [
    {"name": "root"},
    {"name": "shoulder", "parent": "root", "position": [0, 1]},
    {"name": "arm", "parent": "shoulder", "position": [0.5, 0]},
    {"name": "hand", "parent": "arm", "position": [1, 0]}
  ],
  "slots": [
    {"name": "body", "bone": "root", "attachment": "body"},
    {"name": "weapon", "bone": "hand", "attachment": "weapon"},
    {"name": "hat", "bone": "shoulder", "attachment": "hat"}
  ],
  "skins": [
    {"name": "default", "attachments": [
      {"slot": "body", "name": "body", "sprite": "sprites/test/body.png"},
      {"slot": "weapon", "name": "weapon", "sprite": "sprites/test/fist.png"}]},
    {"name": "ak", "attachments": [
      {"slot": "weapon", "name": "weapon", "sprite": "sprites/test/ak.png", "position": [0.2, 0], "rotation": 90},
      {"slot": "hat", "name": "hat", "sprite": "sprites/test/hat.png"}]},
    {"name": "pistol", "attachments": [
      {"slot": "weapon", "name": "weapon", "sprite": "sprites/test/pistol.png"}]}
  ],
  "animations": [
    {"name": "aim", "bones": [{"bone": "arm", "rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}]},
    {"name": "walk", "duration": 0.5,
     "bones": [{"bone": "root", "translate": [{"time": 0, "offset": [0, 0]}, {"time": 0.25, "offset": [0, 0.1]},
                                               {"time": 0.5, "offset": [0, 0]}]},
               {"bone": "arm", "rotate": [{"time": 0, "angle": -10}]}],
     "events": [{"time": 0.25, "name": "step"}]},
    {"name": "shot",
     "bones": [{"bone": "arm", "rotate": [{"time": 0, "angle": 30, "curve": "stepped"}, {"time": 0.2, "angle": 60}]}],
     "slots": [{"slot": "hat", "attachment": [{"time": 0, "name": "hat"}, {"time": 0.2, "name": ""}]},
               {"slot": "weapon", "color": [{"time": 0, "color": "#ffffff"}, {"time": 0.3, "color": "#ff0000"}]}]},
    {"name": "pose", "bones": [{"bone": "hand", "rotate": [{"time": 0, "angle": 0, "curve": "smooth"}, {"time": 1, "angle": 100}]}]},
    {"name": "empty"}
  ]
})";

inline std::shared_ptr<engine::Sprite> PutSprite(const std::string& path) {
  auto tex = engine::Texture::FromImage(engine::Image::Filled(10, 10, engine::Color32{255, 255, 255, 255}));
  auto sprite = std::make_shared<engine::Sprite>(tex, engine::Rect{0, 0, 10, 10});
  engine::AssetDatabase::Put(path, sprite);
  return sprite;
}

class AnimTest : public pinata_testing::RuntimeTest {
 protected:
  AnimTest() {
    engine::RegisterAnimTypes();
    for (const char* name : {"body", "fist", "ak", "hat", "pistol"})
      PutSprite(std::string("sprites/test/") + name + ".png");
  }

  // Loads `json` as if it were the file `path`, and caches it there.
  std::shared_ptr<engine::SkeletonData> Load(const std::string& json = kArmSkeleton,
                                             const std::string& path = "skeletons/arm.json") {
    auto data = engine::LoadSkeletonData(engine::Json::parse(json), path);
    engine::AssetDatabase::Put(path, data);
    return data;
  }
};

}  // namespace anim_testing
