#include "engine/core/object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "testing/runtime_fixture.h"

namespace {

using namespace engine;

std::vector<std::string>* gLog = nullptr;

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
