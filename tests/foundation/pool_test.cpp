/*
 * Follows copies of a template through their life in an object pool: made, popped, returned,
 * reserved ahead and destroyed. PoolManager finds or makes the ObjectPool of a template, Pop hands
 * out a copy, and ObjectPoolHelper returns it by way of the PoolableObjectInfo on the copy, which
 * knows its pool. Returned copies come back last in, first out. Many tests call Step before the
 * first Pop because a pool that has not started yet puts returned copies under a different parent.
 */
#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "foundation/pool/object_pool.h"
#include "foundation/register.h"
#include "testing/runtime_fixture.h"

namespace foundation {
namespace {

// Records the pool's calls on the component, and whether its object was active then.
class Listener : public engine::Behaviour, public IPoolCallback {
  PINATA_TYPE(PoolTestListener)
 public:
  // Never cleared, so an expectation lists everything heard since the listener was added, over all
  // rounds.
  std::vector<std::string> calls;
  void OnCreateFromPool() override { calls.push_back("create"); }
  void OnReturnToPool() override { calls.push_back("return"); }
  void OnPop() override { calls.push_back("pop"); }
  void OnPush() override { calls.push_back("push"); }
};

// A behaviour that does not listen.
class Plain final : public engine::Behaviour {
  PINATA_TYPE(PoolTestPlain)
};

// Notes when it woke (copies made ahead must not wake before they are handed out).
class Waker final : public engine::Behaviour {
  PINATA_TYPE(PoolTestWaker)
 public:
  // Shared by all copies and not reset between tests, so a test has to zero it before counting.
  inline static int woken = 0;
  bool awake = false;
  void Awake() override {
    awake = true;
    ++woken;
  }
};

class PoolTest : public pinata_testing::RuntimeTest {
 protected:
  PoolTest() {
    Rt().SetDebugBuild(true);
    RegisterFoundationTypes();
    engine::ComponentRegistry::Register<Listener>();
    engine::ComponentRegistry::Register<Plain>();
    engine::ComponentRegistry::Register<Waker>();
    // The template stays outside the scene. It has a listener on itself and one on its child,
    // which lets tests tell calls meant for the object alone from calls that also reach
    // descendants.
    coin = engine::GameObject::CreateDetached("Coin");
    coin->AddComponent<Listener>();
    auto child = engine::GameObject::CreateDetached("Shine");
    child->AddComponent<Listener>();
    coin->AddChild(std::move(child));
  }
  // Makes the pool on the first call and returns the same one afterwards, since the template is
  // the same object.
  ObjectPool* Pool() { return PoolManager::Instance()->PoolForObject(coin.get()); }
  std::unique_ptr<engine::GameObject> coin;
};

TEST_F(PoolTest, AFreshPoolMakesAnActiveCopyAndTakesItBackToThePoolPosition) {
  ObjectPool* pool = Pool();
  Step();  // the pool starts
  bool activeInPreAction = false;
  // The action runs before Pop returns, on a copy that is already active.
  engine::GameObject* a = pool->Pop([&](engine::GameObject* c) { activeInPreAction = c->ActiveInHierarchy(); });
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(activeInPreAction);
  EXPECT_EQ(a->Name(), "Coin");
  auto* info = a->GetComponent<PoolableObjectInfo>();
  ASSERT_NE(info, nullptr);
  EXPECT_FALSE(info->InPool());
  EXPECT_EQ(info->PoolReference(), pool);

  // The helper is given only the copy, not the pool. Returning switches the copy off, moves it to
  // the pool position and hangs it under the pool, and the next Pop gives the same object back.
  ObjectPoolHelper::ReturnToPool(a);
  EXPECT_TRUE(info->InPool());
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(a->GetTransform()->Position(), ObjectPool::GO_POOL_POSITION);
  EXPECT_EQ(a->GetTransform()->Parent(), pool->GetTransform());
  EXPECT_EQ(pool->Pop(), a);
}

// The count is of resting copies, not of all copies made: two out gives 0, returning a and b gives
// 2, and each Pop takes one off. If the second return of b were counted, the same copy could be
// handed out twice.
TEST_F(PoolTest, CopiesComeBackLastReturnedFirstAndTheCountFollows) {
  ObjectPool* pool = Pool();
  Step();
  engine::GameObject* a = pool->Pop();
  engine::GameObject* b = pool->Pop();
  EXPECT_EQ(pool->CurrentCount(), 0);
  ObjectPoolHelper::ReturnToPool(a);
  EXPECT_EQ(pool->CurrentCount(), 1);
  ObjectPoolHelper::ReturnToPool(b);
  ObjectPoolHelper::ReturnToPool(b);  // a second return is harmless
  EXPECT_EQ(pool->CurrentCount(), 2);
  EXPECT_EQ(pool->Pop(), b);
  EXPECT_EQ(pool->CurrentCount(), 1);
  EXPECT_EQ(pool->Pop(), a);
  EXPECT_EQ(pool->CurrentCount(), 0);
}

// Copies made ahead rest asleep beneath the resting ones: the pool hands out what it would
// have without them, and a reserved copy, awake only then, where it would have made one.
TEST_F(PoolTest, ReservedCopiesWakeWhenPoppedAfterTheRestingOnesInTheOrderTheyWereMade) {
  // Added before the first Pop, so every copy carries a Waker.
  coin->AddComponent<Waker>();
  ObjectPool* pool = Pool();
  Step();
  engine::GameObject* used = pool->Pop();
  ObjectPoolHelper::ReturnToPool(used);
  // The used copy has been in play and so has already woken; from here on only the reserved copies
  // can raise the count.
  Waker::woken = 0;
  // The argument is a total, not a number to add: one copy exists, so two are made to reach 3.
  EXPECT_EQ(pool->Reserve(3), 2);
  EXPECT_EQ(pool->Reserve(3), 0);  // counted with the copies it made before
  EXPECT_EQ(pool->Copies(), 3);
  EXPECT_EQ(pool->CurrentCount(), 3);
  Step();
  EXPECT_EQ(Waker::woken, 0);

  EXPECT_EQ(pool->Pop(), used);
  bool awakeInPreAction = false;
  engine::GameObject* first = pool->Pop([&](engine::GameObject* c) { awakeInPreAction = c->GetComponent<Waker>()->awake; });
  EXPECT_TRUE(awakeInPreAction);
  engine::GameObject* second = pool->Pop();
  ASSERT_TRUE(first && second);
  // Two, not three: the used copy was popped as well, but an object wakes only once.
  EXPECT_EQ(Waker::woken, 2);
  // The lower id was made first, so reserved copies come out oldest first, the reverse of returned
  // ones.
  EXPECT_LT(first->InstanceId(), second->InstanceId());
  for (engine::GameObject* c : {first, second}) {
    EXPECT_TRUE(c->ActiveInHierarchy());
    EXPECT_TRUE(c->GetComponent<Waker>()->awake);
    // No "return" or "push" comes first: a reserved copy hears nothing until it is popped, unlike
    // a pre-instantiated one.
    EXPECT_EQ(c->GetComponent<Listener>()->calls, (std::vector<std::string>{"create", "pop"}));
    EXPECT_FALSE(PoolableObjectInfo::Of(*c)->InPool());
  }
  // The used copy and the two reserved ones are out together. The next Pop finds nothing resting,
  // makes a fourth copy and lifts the peak to 4.
  EXPECT_EQ(pool->PeakInUse(), 3);
  EXPECT_EQ(pool->Copies(), 3);  // nothing made in play
  engine::GameObject* extra = pool->Pop();
  EXPECT_EQ(pool->Copies(), 4);
  EXPECT_EQ(pool->PeakInUse(), 4);

  // Destroy only marks the object; the step carries it out, and the pool's number of copies drops
  // after that.
  engine::Destroy(extra);
  Step();
  EXPECT_EQ(pool->Copies(), 3);  // a copy gone is no longer counted
}

// Both templates are called "Coin" and both pools "CoinPool", so a look-up by name would mix them
// up. Pools made by the manager extend themselves, while one added by hand does not unless told
// to.
TEST_F(PoolTest, PoolsAreFoundByTemplateIdentityNotByName) {
  auto twin = engine::GameObject::CreateDetached("Coin");
  ObjectPool* first = Pool();
  EXPECT_EQ(Pool(), first);
  ObjectPool* second = PoolManager::Instance()->PoolForObject(twin.get());
  EXPECT_NE(second, first);
  EXPECT_EQ(first->GetGameObject()->Name(), "CoinPool");
  EXPECT_EQ(second->GetGameObject()->Name(), "CoinPool");
  EXPECT_EQ(first->GetTransform()->Parent(), PoolManager::Instance()->GetTransform());
  EXPECT_TRUE(first->AutoExtend());
}

TEST_F(PoolTest, ACopyReturnedBeforeThePoolStartsRestsUnderPoolObjectsRoot) {
  ObjectPool* pool = Pool();
  engine::GameObject* early = pool->Pop();
  ObjectPoolHelper::ReturnToPool(early);
  EXPECT_EQ(early->GetTransform()->Parent()->GetGameObject()->Name(), "PoolObjectsRoot");
  Step();
  // Takes the only resting copy out again, so the next Pop has to make a new one, whose return
  // then happens after the start.
  engine::GameObject* late = pool->Pop();
  EXPECT_EQ(late, early);
  engine::GameObject* other = pool->Pop();
  ObjectPoolHelper::ReturnToPool(other);
  EXPECT_EQ(other->GetTransform()->Parent(), pool->GetTransform());
}

// Create and return go to the object and its active descendants, pop and push to the object alone.
TEST_F(PoolTest, CallbacksReachTheObjectAndItsActiveDescendantsInOrder) {
  ObjectPool* pool = Pool();
  Step();
  engine::GameObject* a = pool->Pop();
  auto* own = a->GetComponent<Listener>();
  auto* child = a->Children()[0]->GetComponent<Listener>();
  EXPECT_EQ(own->calls, (std::vector<std::string>{"create", "pop"}));
  EXPECT_EQ(child->calls, (std::vector<std::string>{"create"}));
  ObjectPoolHelper::ReturnToPool(a);
  EXPECT_EQ(own->calls, (std::vector<std::string>{"create", "pop", "return", "push"}));
  EXPECT_EQ(child->calls, (std::vector<std::string>{"create", "return"}));

  a = pool->Pop();
  a->Children()[0]->SetActive(false);
  ObjectPoolHelper::ReturnToPool(a);
  // The child has heard create, return and create. It was switched off before the last return, so
  // the fourth call never comes.
  EXPECT_EQ(child->calls.size(), 3u);  // an inactive descendant hears nothing
}

// Copies of one template that grew apart: each still calls exactly its own listeners.
TEST_F(PoolTest, CallbacksFollowEachCopysOwnComponents) {
  ObjectPool* pool = Pool();
  Step();
  engine::GameObject* a = pool->Pop();
  engine::GameObject* b = pool->Pop();
  a->AddComponent<Plain>();
  auto* extra = b->AddComponent<Listener>();  // where `a` has its plain behaviour
  // The second round checks that each copy keeps its own listeners on later trips, not only on the
  // first one after the change.
  for (int i = 0; i < 2; ++i) {
    ObjectPoolHelper::ReturnToPool(a);
    ObjectPoolHelper::ReturnToPool(b);
    EXPECT_EQ(pool->Pop(), b);
    EXPECT_EQ(pool->Pop(), a);
  }
  // The listener was added after its copy's first Pop, so its record starts with a return: four
  // calls a round, eight in all.
  EXPECT_EQ(extra->calls, (std::vector<std::string>{"return", "push", "create", "pop", "return", "push", "create", "pop"}));
}

// A copy that has gone round with nobody to call still hears the listeners it gains later:
// on itself in play or while resting, or on a new child.
TEST_F(PoolTest, ACopyWithoutListenersHearsTheOnesItGainsLater) {
  enum class Gain { InPlay, Resting, OnAChild };
  struct Case {
    const char* name;
    Gain gain;
    std::vector<std::string> heard;  // over a push and a pop after the gain
  };
  const Case cases[] = {
      {"in play", Gain::InPlay, {"return", "push", "create", "pop"}},
      {"resting", Gain::Resting, {"create", "pop", "return", "push"}},
      {"on a child", Gain::OnAChild, {"return", "create"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A template of its own gives each case a fresh pool, as pools go by template identity.
    auto pebble = engine::GameObject::CreateDetached(std::string("Pebble ") + c.name);
    pebble->AddComponent<Plain>();
    ObjectPool* pool = PoolManager::Instance()->PoolForObject(pebble.get());
    Step();
    engine::GameObject* a = pool->Pop();
    for (int i = 0; i < 2; ++i) {  // rounds with nobody to call
      ObjectPoolHelper::ReturnToPool(a);
      ASSERT_EQ(pool->Pop(), a);
    }
    Listener* gained = nullptr;
    // The copy is returned before the listener is added, so that return goes unheard and the
    // record starts with the next Pop. In the other two cases the listener is there first and
    // hears the return.
    if (c.gain == Gain::Resting) {
      ObjectPoolHelper::ReturnToPool(a);
      gained = a->AddComponent<Listener>();
      ASSERT_EQ(pool->Pop(), a);
      ObjectPoolHelper::ReturnToPool(a);
    } else {
      if (c.gain == Gain::InPlay) {
        gained = a->AddComponent<Listener>();
      } else {
        auto shine = engine::GameObject::CreateDetached("Shine");
        // The pointer is taken before the child is moved into the copy; the move passes on
        // ownership, and the component stays where it is.
        gained = shine->AddComponent<Listener>();
        a->AddChild(std::move(shine));
      }
      ObjectPoolHelper::ReturnToPool(a);
      ASSERT_EQ(pool->Pop(), a);
    }
    EXPECT_EQ(gained->calls, c.heard);
  }
}

// Template and count are set before the step in which the pool starts and makes its copies. Each
// is put to rest through a normal return, hence the leading "return" and "push". Three pops empty
// the pool, and the fourth gives null because this pool does not extend.
TEST_F(PoolTest, PreInstantiatedCopiesRestFromTheStart) {
  auto* go = engine::GameObject::Create("ShellPool");
  auto* pool = go->AddComponent<ObjectPool>();
  pool->SetTemplate(coin.get());
  pool->SetPreInstantiateCount(3);
  Step();
  EXPECT_EQ(pool->CurrentCount(), 3);
  EXPECT_EQ(go->Children().size(), 3u);
  EXPECT_EQ(pool->Pop(), go->Children()[2].get());  // the last one made comes first
  EXPECT_EQ(pool->Pop()->GetComponent<Listener>()->calls,
            (std::vector<std::string>{"return", "push", "create", "pop"}));
  pool->Pop();
  EXPECT_EQ(pool->Pop(), nullptr);  // empty and not extending
}

// Extending is switched on so that the missing template is the only reason for the null. The log
// line names the pool's object.
TEST_F(PoolTest, APoolWithoutATemplateReportsItAndGivesNothing) {
  auto* pool = engine::GameObject::Create("Broken")->AddComponent<ObjectPool>();
  pool->SetAutoExtend(true);
  EXPECT_EQ(pool->Pop(), nullptr);
  EXPECT_TRUE(log.Contains("Template of the pool is missing: Broken"));
}

TEST_F(PoolTest, TheManagerRegistersThePoolsBelowItAndReportsDuplicates) {
  // The raw pointer stays usable for the comparison below after ownership has moved into the
  // scene. The tree is put together outside the scene, so the three pools are already below the
  // manager when it enters.
  auto* root = engine::GameObject::CreateDetached("PoolManager").release();
  std::unique_ptr<engine::GameObject> owned(root);
  for (const char* name : {"A", "B", "C"}) {
    auto child = engine::GameObject::CreateDetached(name);
    auto* p = child->AddComponent<ObjectPool>();
    // The conversion to std::string compares the text; two const char pointers would compare
    // addresses.
    if (std::string(name) != "C") p->SetTemplate(coin.get());
    root->AddChild(std::move(child));
  }
  root->AddComponent<PoolManager>();
  engine::GameObject::AdoptIntoScene(std::move(owned), Rt().GetScene(), nullptr);
  PoolManager* m = PoolManager::Instance();
  EXPECT_EQ(m->GetGameObject(), root);
  // A is registered, B has the same template and is reported as a duplicate, and C has no
  // template.
  EXPECT_EQ(m->PoolCount(), 1);
  EXPECT_EQ(m->FindPool(coin.get())->GetGameObject()->Name(), "A");
  EXPECT_TRUE(log.Contains("Duplicate : Coin"));
  EXPECT_TRUE(log.Contains("Template of the pool is missing: C"));
}

// What decides is the PoolableObjectInfo. Without one the object is marked for destruction; with
// one that belongs to no pool it is left active and untouched.
TEST_F(PoolTest, ReturningAnObjectThatNeverCameFromAPoolDestroysIt) {
  auto* stray = engine::GameObject::Create("Stray");
  ObjectPoolHelper::ReturnToPool(stray);
  EXPECT_TRUE(stray->IsDestroyPending());

  auto* orphan = engine::GameObject::Create("Orphan");
  orphan->AddComponent<PoolableObjectInfo>();
  ObjectPoolHelper::ReturnToPool(orphan);
  EXPECT_TRUE(orphan->ActiveSelf());
  EXPECT_FALSE(orphan->IsDestroyPending());
}

TEST_F(PoolTest, CloneUsesThePoolWhenAskedAndAPlainCopyOtherwise) {
  int prepared = 0;
  engine::GameObject* pooled = ObjectPoolHelper::Clone(coin.get(), true, [&](engine::GameObject*) { ++prepared; });
  EXPECT_EQ(prepared, 1);
  EXPECT_NE(pooled->GetComponent<PoolableObjectInfo>(), nullptr);

  auto plainTemplate = engine::GameObject::CreateDetached("Spark");
  engine::GameObject* plain =
      ObjectPoolHelper::Clone(plainTemplate.get(), false, [&](engine::GameObject*) { ++prepared; });
  // Still 1: the action is run for pooled copies only.
  EXPECT_EQ(prepared, 1);
  EXPECT_EQ(plain->Name(), "Spark");
  EXPECT_EQ(plain->GetComponent<PoolableObjectInfo>(), nullptr);
}

// There is no step before the return, so the copy rests outside the pool's own object and dies
// with that root. Pop passes over the dead entry and makes a new copy, and the count does not
// include the lost one.
TEST_F(PoolTest, ARestingCopyDestroyedWithItsSceneIsSkipped) {
  ObjectPool* pool = Pool();
  engine::GameObject* early = pool->Pop();
  ObjectPoolHelper::ReturnToPool(early);  // rests under PoolObjectsRoot, a plain scene root
  engine::DestroyImmediate(engine::FindObjectByName("PoolObjectsRoot"));
  engine::GameObject* next = pool->Pop();
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->ActiveSelf());
  EXPECT_EQ(pool->CurrentCount(), 0);
}

}  // namespace
}  // namespace foundation
