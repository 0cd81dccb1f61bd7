// Skeletal animation per frame: N skeletons of 24 bones and 8 drawn slots, a looping walk on
// track 0 and a scrubbed aim pose on track 1, two bone followers each, drawn through the
// null renderer. Reports time per frame and heap allocations per frame (the goal is none).
#include <benchmark/benchmark.h>

#include <string>

#include "alloc_counter.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"

namespace {

using namespace engine;

// Bones form a binary tree: bone i hangs from (i - 1) / 2, so b20 hangs from b9, b9 from b4, b4
// from b1 and b1 from the root b0. Every parent is listed before its children.
Json MakeSkeletonJson() {
  Json bones = Json::array();
  bones.push_back({{"name", "b0"}});
  for (int i = 1; i < 24; ++i)
    bones.push_back({{"name", "b" + std::to_string(i)}, {"parent", "b" + std::to_string((i - 1) / 2)},
                     {"position", {0.1 * i, 0.2}}, {"rotation", 5.0 * i}});
  Json slots = Json::array(), attachments = Json::array();
  // Slot i sits on bone i * 3, so the eight slots use b0 to b21; raising the slot count past 8
  // would name bones that do not exist. All attachments share one sprite path.
  for (int i = 0; i < 8; ++i) {
    std::string s = "s" + std::to_string(i);
    slots.push_back({{"name", s}, {"bone", "b" + std::to_string(i * 3)}, {"attachment", "pic"}});
    attachments.push_back({{"slot", s}, {"name", "pic"}, {"sprite", "sprites/bench/part.png"}});
  }
  Json walk = Json::array(), aim = Json::array();
  for (int i = 0; i < 24; ++i) {
    std::string b = "b" + std::to_string(i);
    walk.push_back({{"bone", b},
                    {"rotate", Json::array({{{"time", 0}, {"angle", 0}}, {{"time", 0.4}, {"angle", 8}, {"curve", "smooth"}},
                                            {{"time", 0.8}, {"angle", 0}}})},
                    {"translate", Json::array({{{"time", 0}, {"offset", {0, 0}}}, {{"time", 0.8}, {"offset", {0, 0.05}}}})}});
    // Every fourth bone, b0 to b20, gets aim keys too, so on these six bones both tracks rotate
    // the same bone.
    if (i % 4 == 0)
      aim.push_back({{"bone", b}, {"rotate", Json::array({{{"time", 0}, {"angle", 0}}, {{"time", 1}, {"angle", 90}}})}});
  }
  return {{"type", "Skeleton"},
          {"bones", bones},
          {"slots", slots},
          {"skins", Json::array({{{"name", "default"}, {"attachments", attachments}}})},
          {"animations", Json::array({{{"name", "walk"}, {"bones", walk}}, {{"name", "aim"}, {"bones", aim}}})}};
}

// Needs aim set before its first Update, which dereferences it unchecked.
class AimScrub : public Behaviour {
  PINATA_TYPE(AimScrub)
 public:
  std::shared_ptr<TrackEntry> aim;
  void Update() override {
    // The fraction runs from 0 to 59/60 and wraps every 60 frames: frame 90 gives 30/60, which on
    // the one-second aim is track time 0.5.
    float t = static_cast<float>(Time::FrameCount() % 60) / 60.0f;
    aim->SetTrackTime(t * aim->GetAnimation().Duration());
  }
};

void BM_SkeletonFrame(benchmark::State& state) {
  RuntimeOptions o;
  o.clock = std::make_unique<FakeClock>();
  Runtime rt(std::move(o));
  RegisterAnimTypes();
  UseNullRendering(rt, 540, 960);
  GameObject::Create("Camera")->AddComponent<Camera>();
  auto tex = Texture::FromImage(Image::Filled(16, 16, Color32{255, 255, 255, 255}));
  // Must be the same path the attachments name in MakeSkeletonJson.
  AssetDatabase::Put("sprites/bench/part.png", std::make_shared<Sprite>(tex, Rect{0, 0, 16, 16}));
  auto data = LoadSkeletonData(MakeSkeletonJson(), "skeletons/bench.json");

  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    GameObject* go = GameObject::Create("Skeleton");
    // Rows of ten: skeleton 25 lands at x = 5 * 0.5 - 2.5 = 0 and y = 2 * 0.8 - 4 = -2.4.
    go->GetTransform()->SetPosition({static_cast<float>(i % 10) * 0.5f - 2.5f, static_cast<float>(i / 10) * 0.8f - 4.0f, 0});
    auto* sa = go->AddComponent<SkeletonAnimation>();
    sa->SetSkeletonData(data);
    sa->State().SetAnimation(0, "walk", true);
    auto aim = sa->State().SetAnimation(1, "aim", false);
    // With a time scale of zero the track does not advance by itself; AimScrub alone moves it.
    aim->SetTimeScale(0.0f);
    go->AddComponent<AimScrub>()->aim = aim;
    for (const char* bone : {"b9", "b20"}) {
      GameObject* point = GameObject::Create("Point");
      point->GetTransform()->SetParent(go->GetTransform());
      auto* f = point->AddComponent<BoneFollower>();
      f->skeletonAnimation = sa;
      f->SetBone(bone);
    }
  }
  // Two whole walk loops: the event queues reach their steady size.
  for (int i = 0; i < 120; ++i) rt.Step(1.0f / 60.0f);

  // Setup and the 120 warm-up steps above stay out of the count, since MeasureFrames takes its
  // difference around each frame.
  bench::MeasureFrames(state, [&] {
    rt.Step(1.0f / 60.0f);
  });
  // Taken from the last frame only, not averaged over the run.
  state.counters["drawn"] = RenderSystem::Get().LastFrameStats().textures;
}
// The argument is the number of skeletons, so the largest run steps 2400 bones and 200 followers.
BENCHMARK(BM_SkeletonFrame)->Arg(1)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
