#include "engine/core/object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/runtime.h"
#include "testing/runtime_fixture.h"

namespace {

using namespace engine;

std::vector<std::string>* gLog = nullptr;

void Add(const std::string& what) {
  if (gLog) gLog->push_back(what);
}

class Recorder : public Behaviour {
  PINATA_TYPE(Recorder)
 public:
  std::string id = "r";
  void Awake() override { Add("Awake"); }
  void OnEnable() override { Add("OnEnable"); }
  void Start() override { Add("Start"); }
  void Update() override { Add("Update"); }
  void LateUpdate() override { Add("LateUpdate"); }
  void OnDisable() override { Add("OnDisable"); }
  void OnDestroy() override { Add("OnDestroy"); }

 private:
  void Add(const char* what) {
    if (gLog) gLog->push_back(id + ":" + what);
  }
};

// Each has some of the per-frame phases; the scene calls a phase only on behaviours whose
// class has it, in the order they were enabled.
class UpdateOnly : public Behaviour {
  PINATA_TYPE(UpdateOnly)
 public:
  std::string id;
  void Update() override { Add(id + ":Update"); }
};
class LateOnly : public Behaviour {
  PINATA_TYPE(LateOnly)
 public:
  std::string id;
  void LateUpdate() override { Add(id + ":LateUpdate"); }
};
// Its Update comes from a base class that is not Behaviour.
class InheritsUpdate : public UpdateOnly {
  PINATA_TYPE(InheritsUpdate)
 public:
  void FixedUpdate() override { Add(id + ":FixedUpdate"); }
};

class ObjectTest : public pinata_testing::RuntimeTest {
 protected:
  ObjectTest() { gLog = &events; }
  ~ObjectTest() override { gLog = nullptr; }
  std::vector<std::string> events;
};

TEST_F(ObjectTest, LifecycleRunsInOrderAndDestructionWaitsForTheEndOfTheFrame) {
  GameObject* go = GameObject::Create("A");
  go->AddComponent<Recorder>();
  EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
  events.clear();

  Ref<GameObject> ref(go);
  Destroy(go);
  EXPECT_TRUE(ref) << "still there until the end of the frame";
  EXPECT_TRUE(events.empty());
  Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(events, (std::vector<std::string>{"r:Update", "r:LateUpdate", "r:OnDisable", "r:OnDestroy"}));
}

TEST_F(ObjectTest, EachPhaseCallsOnlyTheBehavioursThatHaveItInTheOrderTheyWereEnabled) {
  GameObject* go = GameObject::Create("A");
  auto* late = go->AddComponent<LateOnly>();
  late->id = "late";
  auto* update = go->AddComponent<UpdateOnly>();
  update->id = "update";
  auto* both = go->AddComponent<InheritsUpdate>();
  both->id = "inherits";
  Rt().GetTime().fixedDeltaTime = 1.0f / 60.0f;
  for (int i = 0; i < 3; ++i) {
    events.clear();
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"inherits:FixedUpdate", "update:Update", "inherits:Update",
                                                "late:LateUpdate"}))
        << "frame " << i;
  }
  // Disabled and enabled again: it joins the end of the phases it has, and only those.
  update->SetEnabled(false);
  late->SetEnabled(false);
  Step();
  update->SetEnabled(true);
  late->SetEnabled(true);
  events.clear();
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"inherits:FixedUpdate", "inherits:Update", "update:Update",
                                              "late:LateUpdate"}));
}

// A pool switches many behaviours off and on between frames: every enabled one is still
// updated once a frame, in the order it was last enabled (a model list says which).
TEST_F(ObjectTest, SwitchingManyOffAndOnBetweenFramesKeepsOneUpdateEachInEnableOrder) {
  GameObject* go = GameObject::Create("A");
  std::vector<UpdateOnly*> all;
  std::vector<std::string> order;
  for (int i = 0; i < 40; ++i) {
    auto* u = go->AddComponent<UpdateOnly>();
    u->id = std::to_string(i);
    all.push_back(u);
    order.push_back(u->id + ":Update");
  }
  auto set = [&](int i, bool on) {
    UpdateOnly* u = all[static_cast<std::size_t>(i)];
    if (u->Enabled() == on) return u->SetEnabled(on);  // no change: stays where it is
    u->SetEnabled(on);
    const std::string line = u->id + ":Update";
    std::erase(order, line);
    if (on) order.push_back(line);
  };
  for (int frame = 0; frame < 6; ++frame) {
    for (int i = frame % 3; i < 40; i += 2) set(i, false);
    for (int i = 39 - frame; i >= 0; i -= 3) set(i, true);
    set(39 - frame, true);  // already on: stays where it is
    events.clear();
    Step();
    EXPECT_EQ(events, order) << "frame " << frame;
  }
}

TEST_F(ObjectTest, DeactivationDisablesTheSubtreeAndReactivationDoesNotAwakeAgain) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C");
  child->GetTransform()->SetParent(parent->GetTransform());
  child->AddComponent<Recorder>()->id = "c";
  Step();
  events.clear();

  parent->SetActive(false);
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(child->ActiveSelf());
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"c:OnDisable"}));
  events.clear();

  parent->SetActive(true);
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"c:OnEnable", "c:Update", "c:LateUpdate"}));
}

// Its OnEnable runs what the test gives it.
class OnEnableHook : public Behaviour {
  PINATA_TYPE(OnEnableHook)
 public:
  std::function<void()> hook;
  void OnEnable() override {
    if (hook) hook();
  }
};

// A hook that ends its object's activity stops the activation there: the components after
// it awake but are not enabled, however the object stopped being active.
TEST_F(ObjectTest, AnOnEnableThatEndsTheActivityStopsTheComponentsAfterIt) {
  struct Case {
    const char* name;
    void (*act)(GameObject* self, GameObject* parent, GameObject* off);
  };
  const Case cases[] = {
      {"switches itself off", [](GameObject* self, GameObject*, GameObject*) { self->SetActive(false); }},
      {"switches its parent off", [](GameObject*, GameObject* parent, GameObject*) { parent->SetActive(false); }},
      {"moves under an inactive object",
       [](GameObject* self, GameObject*, GameObject* off) { self->GetTransform()->SetParent(off->GetTransform()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* parent = GameObject::Create("P");
    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    GameObject* go = GameObject::Create("A");
    go->GetTransform()->SetParent(parent->GetTransform());
    go->SetActive(false);
    auto* hook = go->AddComponent<OnEnableHook>();
    go->AddComponent<Recorder>()->id = "after";
    bool fired = false;
    hook->hook = [&] {
      if (std::exchange(fired, true)) return;
      c.act(go, parent, off);
    };
    events.clear();
    go->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"after:Awake"}));
    EXPECT_FALSE(go->ActiveInHierarchy());
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"after:Awake"}));
    DestroyImmediate(parent);
    DestroyImmediate(off);
  }
}

TEST_F(ObjectTest, ComponentOnAnInactiveObjectAwakesOnFirstActivation) {
  GameObject* go = GameObject::Create("A");
  go->SetActive(false);
  go->AddComponent<Recorder>();
  Step();
  EXPECT_TRUE(events.empty());
  go->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
}

TEST_F(ObjectTest, DisabledBehaviourGetsNoStartUntilEnabled) {
  GameObject* go = GameObject::Create("A");
  auto* r = go->AddComponent<Recorder>();
  r->SetEnabled(false);
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:OnDisable"}));
  events.clear();
  r->SetEnabled(true);
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
}

class SelfDestroyer : public Behaviour {
  PINATA_TYPE(SelfDestroyer)
 public:
  GameObject** spawnedOut = nullptr;  // the test's own variable: this behaviour is gone after the frame
  void Update() override {
    // Objects made during Update start next frame; destroying ourselves is deferred.
    GameObject* spawned = GameObject::Create("Spawned");
    spawned->AddComponent<Recorder>()->id = "s";
    if (spawnedOut) *spawnedOut = spawned;
    Destroy(GetGameObject());
    SetEnabled(false);
  }
};

TEST_F(ObjectTest, ChangesDuringUpdateAreSafe) {
  GameObject* go = GameObject::Create("A");
  GameObject* spawned = nullptr;
  go->AddComponent<SelfDestroyer>()->spawnedOut = &spawned;
  Step();
  ASSERT_NE(spawned, nullptr);
  Step();
  EXPECT_EQ(FindObjectByName("A"), nullptr);
  EXPECT_NE(FindObjectByName("Spawned"), nullptr);
  // Awake ran inside AddComponent, before the id was set; the rest waited for frame 2.
  EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable", "s:Start", "s:Update", "s:LateUpdate"}));
}

TEST_F(ObjectTest, RefReadsAbsentAfterDestructionOfAComponentOrItsObject) {
  GameObject* go = GameObject::Create("A");
  Ref<Recorder> r(go->AddComponent<Recorder>());
  Ref<Transform> t(go->GetTransform());
  Destroy(r.Get());
  Step();
  EXPECT_FALSE(r);
  EXPECT_TRUE(t);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  Destroy(go);
  Step();
  EXPECT_FALSE(t);
}

TEST_F(ObjectTest, SetParentKeepsTheWorldPlacement) {
  GameObject* parent = GameObject::Create("P");
  parent->GetTransform()->SetLocalPosition({2, 1, 0});
  parent->GetTransform()->SetLocalEulerAngles({0, 0, 90});
  parent->GetTransform()->SetLocalScale({2, 2, 1});
  GameObject* child = GameObject::Create("C");
  child->GetTransform()->SetPosition({3, 3, 0});
  child->GetTransform()->SetEulerAngles({0, 0, 30});

  child->GetTransform()->SetParent(parent->GetTransform());
  Vector3 p = child->GetTransform()->Position();
  EXPECT_NEAR(p.x, 3, 1e-5);
  EXPECT_NEAR(p.y, 3, 1e-5);
  EXPECT_NEAR(child->GetTransform()->EulerAngles().z, 30, 1e-4);
  EXPECT_NEAR(child->GetTransform()->LossyScale().x, 1, 1e-5);
  // Local: rotated back by 90 degrees and halved.
  Vector3 l = child->GetTransform()->LocalPosition();
  EXPECT_NEAR(l.x, 1.0, 1e-5);
  EXPECT_NEAR(l.y, -0.5, 1e-5);

  // Without keeping the world placement the local values stay.
  child->GetTransform()->SetParent(nullptr, false);
  EXPECT_NEAR(child->GetTransform()->Position().x, 1.0, 1e-5);
}

// Eight transforms for the seeded runs: a chain 0-1-2-3 and a pair 4-5; 6 and 7 are roots.
std::vector<Transform*> SmallForest() {
  std::vector<Transform*> all;
  for (int i = 0; i < 8; ++i) all.push_back(GameObject::Create("T" + std::to_string(i))->GetTransform());
  for (int i = 1; i < 4; ++i) all[static_cast<std::size_t>(i)]->SetParent(all[static_cast<std::size_t>(i - 1)], false);
  all[5]->SetParent(all[4], false);
  return all;
}

// A repeatable pick in [0, n) for the seeded runs.
struct SeededPick {
  std::uint32_t seed;
  explicit SeededPick(std::uint32_t s) : seed(s) {}
  int operator()(int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
  }
};

// World matrices are cached per transform; a change anywhere up the chain, a reparenting
// or an object joining the tree must reach every transform below it. A seeded run of moves,
// reparentings and reads over a small forest, each read checked against the product of
// local matrices up the chain.
TEST_F(ObjectTest, CachedWorldMatricesFollowEveryChangeUpTheChain) {
  auto fromScratch = [](const Transform* t) {
    Affine2D m = t->LocalMatrix();
    for (const Transform* p = t->Parent(); p; p = p->Parent()) m = p->LocalMatrix() * m;
    return m;
  };
  std::vector<Transform*> all = SmallForest();
  SeededPick next(12345);
  int checked = 0;
  for (int step = 0; step < 3000; ++step) {
    Transform* t = all[static_cast<std::size_t>(next(8))];
    float v = static_cast<float>(next(200) - 100) * 0.05f;
    switch (next(7)) {
      case 0: t->SetLocalPosition({v, -v * 0.5f, v * 0.1f}); break;
      case 1: t->SetLocalEulerAngles({0, 0, v * 30.0f}); break;
      case 2: t->SetLocalScale({1.0f + v * 0.1f, 1.0f - v * 0.05f, 1}); break;
      case 3: {
        // Placed through its parent's inverse, which must follow the parent's changes too.
        t->SetPosition({v, v, 0});
        const Vector3 at = t->Position();
        ASSERT_NEAR(at.x, v, 1e-2f) << "step " << step;
        ASSERT_NEAR(at.y, v, 1e-2f) << "step " << step;
        break;
      }
      case 4: {
        Transform* parent = all[static_cast<std::size_t>(next(8))];
        if (parent == t || parent->IsChildOf(t)) parent = nullptr;
        t->SetParent(parent, next(2) == 0);
        break;
      }
      default: {
        // Reads of one transform, or of a whole chain bottom-up, fill the caches.
        const Affine2D got = t->WorldMatrix(), want = fromScratch(t);
        ASSERT_NEAR(got.a, want.a, 1e-3f) << "step " << step;
        ASSERT_NEAR(got.b, want.b, 1e-3f) << "step " << step;
        ASSERT_NEAR(got.c, want.c, 1e-3f) << "step " << step;
        ASSERT_NEAR(got.d, want.d, 1e-3f) << "step " << step;
        ASSERT_NEAR(got.tx, want.tx, 1e-2f) << "step " << step;
        ASSERT_NEAR(got.ty, want.ty, 1e-2f) << "step " << step;
        ASSERT_NEAR(got.z, want.z, 1e-3f) << "step " << step;
        const Vector3 back = t->InverseTransformPoint(t->TransformPoint({0.3f, -0.7f, 0}));
        ASSERT_NEAR(back.x, 0.3f, 1e-2f) << "step " << step;
        ASSERT_NEAR(back.y, -0.7f, 1e-2f) << "step " << step;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 500);
  // An object built detached and then added below a moved parent is placed from it.
  all[0]->SetParent(nullptr, false);
  all[0]->SetLocalPosition({10, 0, 0});
  all[0]->SetLocalEulerAngles({});
  all[0]->SetLocalScale({1, 1, 1});
  (void)all[0]->WorldMatrix();
  auto detached = GameObject::CreateDetached("D");
  detached->GetTransform()->SetLocalPosition({1, 2, 0});
  (void)detached->GetTransform()->WorldMatrix();  // cached as a root of its own
  GameObject* added = all[0]->GetGameObject()->AddChild(std::move(detached));
  EXPECT_NEAR(added->GetTransform()->Position().x, 11.0f, 1e-4f);
}

// Which stamps a change of one transform moves: the 2D pose (position, z rotation), the
// scale, any placement (x/y rotations only foreshorten); and, below it, the AboveStamp.
struct StampCase {
  const char* name;
  std::function<void(Transform*, Transform*)> change;  // (the transform, another root)
  bool pose, scale, placement;
};

class TransformStamps : public pinata_testing::RuntimeTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(TransformStamps, MoveForTheChangesTheyName) {
  Transform* t = GameObject::Create("T")->GetTransform();
  Transform* other = GameObject::Create("Other")->GetTransform();
  Transform* child = GameObject::Create("Child")->GetTransform();
  child->SetParent(t, false);
  t->SetLocalPosition({1, 2, 0});
  t->SetLocalEulerAngles({0, 0, 30});
  const std::uint64_t before = Transform::StampNow();
  const std::uint64_t pose = t->PoseStamp(), scale = t->ScaleStamp(), placement = t->PlacementStamp();
  GetParam().change(t, other);
  EXPECT_EQ(t->PoseStamp() > pose, GetParam().pose);
  EXPECT_EQ(t->ScaleStamp() > scale, GetParam().scale);
  EXPECT_EQ(t->PlacementStamp() > placement, GetParam().placement);
  EXPECT_EQ(child->AboveStamp() > before, GetParam().placement);
  EXPECT_LE(std::max({t->PoseStamp(), t->ScaleStamp(), t->PlacementStamp()}), Transform::StampNow());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TransformStamps,
    ::testing::Values(
        StampCase{"Position", [](Transform* t, Transform*) { t->SetLocalPosition({1, 3, 0}); }, true, false, true},
        StampCase{"WorldPosition", [](Transform* t, Transform*) { t->SetPosition({0, 0, 0}); }, true, false, true},
        StampCase{"ZRotation", [](Transform* t, Transform*) { t->SetLocalEulerAngles({0, 0, 31}); }, true, false, true},
        StampCase{"SpinAboutY", [](Transform* t, Transform*) { t->SetLocalEulerAngles({0, 70, 30}); }, false, false, true},
        StampCase{"Scale", [](Transform* t, Transform*) { t->SetLocalScale({2, 1, 1}); }, false, true, true},
        StampCase{"NewParent", [](Transform* t, Transform* o) { t->SetParent(o, false); }, true, true, true},
        StampCase{"Nothing", [](Transform*, Transform*) {}, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The promise physics relies on to skip bodies: when none of a transform's PoseStamp,
// ScaleStamp and AboveStamp passed a moment, its world pose and scale are exactly what they
// were then. A seeded run of every kind of change over a small forest, each transform
// watched from a moment of its own.
TEST_F(ObjectTest, UnmovedStampsMeanAnUnchangedWorldPlacement) {
  struct Seen {
    std::uint64_t at = 0;
    Vector3 position, scale;
    float angle = 0;
  };
  std::vector<Transform*> all = SmallForest();
  auto look = [](const Transform* t) {
    return Seen{Transform::StampNow(), t->Position(), t->LossyScale(), t->EulerAngles().z};
  };
  std::vector<Seen> seen;
  for (Transform* t : all) seen.push_back(look(t));
  SeededPick next(777);
  int unchanged = 0;
  for (int step = 0; step < 3000; ++step) {
    Transform* t = all[static_cast<std::size_t>(next(8))];
    float v = static_cast<float>(next(200) - 100) * 0.05f;
    Vector3 e = t->LocalEulerAngles();
    switch (next(8)) {
      case 0: t->SetLocalPosition({v, -v * 0.5f, v * 0.1f}); break;
      case 1: t->SetLocalEulerAngles({e.x, e.y, v * 30.0f}); break;
      case 2: t->SetLocalEulerAngles({v * 10.0f, e.y, e.z}); break;  // foreshortens what is below
      case 3: t->SetLocalScale({1.0f + v * 0.1f, 1.0f - v * 0.05f, 1}); break;
      case 4: t->SetPosition({v, v, 0}); break;
      case 5: t->SetEulerAngles({0, v * 10.0f, v}); break;
      case 6: {
        Transform* parent = all[static_cast<std::size_t>(next(8))];
        if (parent == t || parent->IsChildOf(t)) parent = nullptr;
        t->SetParent(parent, next(2) == 0);
        break;
      }
      default: break;  // a step with no change
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
      const Transform* w = all[i];
      Seen& was = seen[i];
      if (std::max({w->PoseStamp(), w->ScaleStamp(), w->AboveStamp()}) <= was.at) {
        Seen now = look(w);
        ASSERT_EQ(now.position.x, was.position.x) << w->GetGameObject()->Name() << " step " << step;
        ASSERT_EQ(now.position.y, was.position.y) << w->GetGameObject()->Name() << " step " << step;
        ASSERT_EQ(now.angle, was.angle) << w->GetGameObject()->Name() << " step " << step;
        ASSERT_EQ(now.scale.x, was.scale.x) << w->GetGameObject()->Name() << " step " << step;
        ASSERT_EQ(now.scale.y, was.scale.y) << w->GetGameObject()->Name() << " step " << step;
        ++unchanged;
      }
      if (next(4) == 0) was = look(w);  // most keep watching from an older moment
    }
  }
  EXPECT_GT(unchanged, 1000);
}

TEST_F(ObjectTest, FindByNameAndPathAndTags) {
  GameObject* root = GameObject::Create("Root");
  GameObject* a = GameObject::Create("A");
  a->GetTransform()->SetParent(root->GetTransform());
  GameObject* b = GameObject::Create("B");
  b->GetTransform()->SetParent(a->GetTransform());
  b->SetTag("Wall");
  EXPECT_EQ(root->GetTransform()->Find("A/B"), b->GetTransform());
  EXPECT_EQ(root->GetTransform()->Find("A/X"), nullptr);
  EXPECT_EQ(FindObjectByName("B"), b);
  EXPECT_EQ(FindObjectsWithTag("Wall"), std::vector<GameObject*>{b});
  a->SetActive(false);
  EXPECT_EQ(FindObjectByName("B"), b) << "inactive objects are found when no active one matches";
  EXPECT_TRUE(FindObjectsWithTag("Wall").empty());
  EXPECT_NE(a->InstanceId(), b->InstanceId());
}

TEST_F(ObjectTest, ClearingTheRuntimeDestroysEverythingWithOnDestroy) {
  GameObject::Create("A")->AddComponent<Recorder>();
  Step();
  events.clear();
  Rt().GetScene().Clear();
  EXPECT_EQ(events, (std::vector<std::string>{"r:OnDisable", "r:OnDestroy"}));
}

}  // namespace

// Look-ups by class identity must never take one class for another: a final class that
// inherits its type name, a base asked for by a subclass, an interface.
class Shape : public Component {
  PINATA_TYPE(Shape)
};
class Square final : public Shape {};  // no type name of its own
class Circle final : public Shape {
  PINATA_TYPE(Circle)
};
struct ITagged {
  virtual ~ITagged() = default;
};
class TaggedCircle final : public Component, public ITagged {
  PINATA_TYPE(TaggedCircle)
};

TEST_F(ObjectTest, GetComponentTellsClassesApartWhetherFinalInheritedOrInterface) {
  GameObject* a = GameObject::Create("A");
  auto* shape = a->AddComponent<Shape>();
  EXPECT_EQ(a->GetComponent<Shape>(), shape);
  EXPECT_EQ(a->GetComponent<Square>(), nullptr);  // shares Shape's name, is not a Shape instance's class
  EXPECT_EQ(a->GetComponent<Circle>(), nullptr);

  GameObject* b = GameObject::Create("B");
  auto* square = b->AddComponent<Square>();
  auto* circle = b->AddComponent<Circle>();
  EXPECT_EQ(b->GetComponent<Shape>(), square);  // a base finds the first of its subclasses
  EXPECT_EQ(b->GetComponent<Square>(), square);
  EXPECT_EQ(b->GetComponent<Circle>(), circle);
  EXPECT_EQ(b->GetComponentsInChildren<Shape>().size(), 2u);

  GameObject* c = GameObject::Create("C");
  auto* tagged = c->AddComponent<TaggedCircle>();
  EXPECT_EQ(c->GetComponent<ITagged>(), static_cast<ITagged*>(tagged));
  EXPECT_EQ(c->GetComponent<Circle>(), nullptr);

  Destroy(circle);
  Step();
  EXPECT_EQ(b->GetComponent<Circle>(), nullptr);
}
