/*
 * Checks how shared instances come into being, are found again and go away, for scene behaviours,
 * for settings loaded as assets, and for a keyed cache of one-shot callbacks. The behaviour tests
 * follow an instance count and a destroyed flag: creation on demand works until the count returns
 * to zero, after which Instance() gives null. The settings tests look for an asset named after the
 * class and fall back to defaults with one warning. Radio and RadioSettings are reused throughout,
 * so each test relies on starting with no instance left from the one before.
 */
#include "foundation/singleton.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/assets.h"
#include "engine/core/registry.h"
#include "foundation/callback_cache.h"
#include "foundation/settings_singleton.h"
#include "testing/runtime_fixture.h"

namespace foundation {
namespace {

class Radio : public SingletonBehaviour<Radio> {
  PINATA_TYPE(Radio)
 public:
  int awakeHooks = 0;

 protected:
  // Counts the hook calls, so a test can tell that creating the instance ran it exactly once.
  void OnSingletonAwake() override { ++awakeHooks; }
};

// A second singleton class, needed to show that different classes share one root object.
class Lamp : public SingletonBehaviour<Lamp> {
  PINATA_TYPE(Lamp)
};

class SingletonTest : public pinata_testing::RuntimeTest {
 protected:
  SingletonTest() { Rt().SetDebugBuild(true); }
};

TEST_F(SingletonTest, FirstInstanceMakesOneSharedRootAndAChildNamedAfterTheClass) {
  Radio* radio = Radio::Instance();
  ASSERT_NE(radio, nullptr);
  EXPECT_EQ(radio->awakeHooks, 1);
  EXPECT_EQ(radio->GetGameObject()->Name(), "Radio");
  engine::GameObject* root = engine::FindObjectByName("AutoSingletons");
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->IsDontDestroyOnLoad());
  EXPECT_EQ(radio->GetTransform()->Parent(), root->GetTransform());

  EXPECT_EQ(Radio::Instance(), radio);
  EXPECT_EQ(log.Count("Create singleton : Radio"), 1);

  Lamp* lamp = Lamp::Instance();
  EXPECT_EQ(lamp->GetTransform()->Parent(), root->GetTransform());
  EXPECT_EQ(root->Children().size(), 2u);  // the root was made once

  // Radio itself was never marked persistent here; it survives the unload as a child of the
  // persistent root.
  Rt().GetScene().UnloadNonPersistent();
  EXPECT_EQ(Radio::InstanceIfExist(), radio);
}

// The lookup must be free of side effects: neither the object nor the shared root may appear.
TEST_F(SingletonTest, InstanceIfExistNeverCreates) {
  EXPECT_EQ(Radio::InstanceIfExist(), nullptr);
  EXPECT_EQ(engine::FindObjectByName("Radio"), nullptr);
  EXPECT_EQ(engine::FindObjectByName("AutoSingletons"), nullptr);
}

TEST_F(SingletonTest, AfterTheOnlyInstanceIsDestroyedInstanceGivesNullAndCreatesNothing) {
  engine::Destroy(Radio::Instance()->GetGameObject());
  // Destroy takes effect during this step. The log is then cleared because the first Instance()
  // call already wrote a "Create singleton" line, which would fail the last check.
  Step();
  log.Clear();
  EXPECT_EQ(Radio::Instance(), nullptr);
  EXPECT_EQ(engine::FindObjectByName("Radio"), nullptr);
  EXPECT_FALSE(log.Contains("Create singleton"));
}

// Follows the count through 2, 1 and 0. Destroying the extra instance leaves the first one
// registered; only the step to 0 sets the destroyed flag and makes Instance() return null.
TEST_F(SingletonTest, ASecondPlacedInstanceWarnsAndOnlyACountOfZeroReleases) {
  auto* first = engine::GameObject::Create("A")->AddComponent<Radio>();
  auto* second = engine::GameObject::Create("B")->AddComponent<Radio>();
  EXPECT_TRUE(log.Contains("second instance"));
  EXPECT_EQ(Radio::Instance(), first);
  EXPECT_EQ(AutoSingleton<Radio>::GlobalInstanceCount(), 2);

  engine::Destroy(second->GetGameObject());
  Step();
  EXPECT_EQ(Radio::InstanceIfExist(), first);
  EXPECT_FALSE(AutoSingleton<Radio>::DestroySingletonCalled());

  engine::Destroy(first->GetGameObject());
  Step();
  EXPECT_TRUE(AutoSingleton<Radio>::DestroySingletonCalled());
  EXPECT_EQ(Radio::Instance(), nullptr);
}

// The reverse order of the test above: the registered instance goes first. The count falls from 2
// to 1, so the destroyed flag must stay clear although the registered object is gone.
TEST_F(SingletonTest, DestroyingTheRegisteredOneOfTwoKeepsTheRegistrationOpen) {
  auto* first = engine::GameObject::Create("A")->AddComponent<Radio>();
  engine::GameObject::Create("B")->AddComponent<Radio>();
  engine::Destroy(first->GetGameObject());
  Step();
  EXPECT_EQ(AutoSingleton<Radio>::GlobalInstanceCount(), 1);
  EXPECT_FALSE(AutoSingleton<Radio>::DestroySingletonCalled());
}

TEST_F(SingletonTest, DestroyedMoreOftenThanCreatedOnlyWarns) {
  // No instance exists yet, so this takes one away from a count of zero. It must not be mistaken
  // for the last instance going, or the Instance() call below would return null.
  AutoSingleton<Radio>::InternalDestroy();
  EXPECT_TRUE(log.Contains("destroyed more often than created"));
  EXPECT_FALSE(AutoSingleton<Radio>::DestroySingletonCalled());
  EXPECT_NE(Radio::Instance(), nullptr);
}

// ---- settings assets ---------------------------------------------------------------

class RadioSettings : public SettingsSingleton<RadioSettings> {
  PINATA_TYPE(RadioSettings)
 public:
  int volume = 7;
  void Fields(engine::FieldVisitor& v) override { v("volume", volume); }
};

// Both calls must return the same object, and the warning belongs to making it, not to each
// access. Once the default has been made, DoesInstanceExist() reports true as well.
TEST_F(SingletonTest, MissingSettingsWarnOnceAndServeOneDefaultInstance) {
  RadioSettings& a = RadioSettings::Instance();
  RadioSettings& b = RadioSettings::Instance();
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(a.volume, 7);
  EXPECT_EQ(log.Count("No instance of RadioSettings found, using default values"), 1);
  EXPECT_TRUE(RadioSettings::DoesInstanceExist());
}

// Asked before any Instance() call, the query answers false without building the default or
// logging the warning.
TEST_F(SingletonTest, DoesInstanceExistIsFalseWithoutAnAssetAndMakesNoDefault) {
  EXPECT_FALSE(RadioSettings::DoesInstanceExist());
  EXPECT_FALSE(log.Contains("No instance of"));
}

TEST_F(SingletonTest, SettingsAreFoundByClassNameUnderResources) {
  auto asset = std::make_shared<RadioSettings>();
  asset->volume = 3;
  engine::AssetDatabase::Put("Resources/RadioSettings.json", asset);
  EXPECT_TRUE(RadioSettings::DoesInstanceExist());
  // Compares addresses: the stored asset itself is served, not a copy, so changes to it are seen
  // by its users.
  EXPECT_EQ(&RadioSettings::Instance(), asset.get());
  EXPECT_FALSE(log.Contains("No instance of"));
}

// Builds its runtime inside each test instead of deriving from RuntimeTest, because the settings
// file and the assets folder must be in place first. The runtime is a local of the test body and
// so is gone before TearDown deletes the folder.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AssetRegistry::Register<RadioSettings>();
    // The process id keeps test processes running at the same time out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("pinata-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Resources");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // anything reads it.
  void Write(const std::string& text) { std::ofstream(dir / "Resources" / "RadioSettings.json") << text; }
  std::unique_ptr<engine::Runtime> MakeRuntime() {
    auto o = pinata_testing::TestOptions();
    o.assetsDir = dir;
    o.debugBuild = true;
    return std::make_unique<engine::Runtime>(std::move(o));
  }
  std::filesystem::path dir;
  engine::LogCapture log;
};

TEST_F(SettingsFileTest, AFileIsLoadedOncePerRun) {
  Write(R"({"type": "RadioSettings", "volume": 11})");
  auto rt = MakeRuntime();
  EXPECT_EQ(RadioSettings::Instance().volume, 11);
  // Overwrites the file after the first load; still reading 11 proves that the loaded object is
  // kept and the file is not read again.
  Write(R"({"type": "RadioSettings", "volume": 2})");
  EXPECT_EQ(RadioSettings::Instance().volume, 11);
}

TEST_F(SettingsFileTest, BadContentIsLoggedOnceAndTheDefaultsServe) {
  // A string where Fields expects an int makes the load fail. Both calls below look for the asset,
  // yet the file is named in the log only once.
  Write(R"({"type": "RadioSettings", "volume": "loud"})");
  auto rt = MakeRuntime();
  EXPECT_FALSE(RadioSettings::DoesInstanceExist());
  EXPECT_EQ(RadioSettings::Instance().volume, 7);
  EXPECT_EQ(log.Count("RadioSettings.json"), 1);
  EXPECT_EQ(log.Count("No instance of RadioSettings found, using default values"), 1);
}

// ---- callback cache ----------------------------------------------------------------

struct Listener {
  std::vector<int> got;
  void On(int v) { got.push_back(v); }
};

TEST(CallbackCacheTest, CallRunsEveryCallbackOnceThenForgetsTheKey) {
  CallbackCache<int> cache;
  Listener a, b;
  cache.AddCallback("k", {&a, &Listener::On});
  cache.AddCallback("k", {&b, &Listener::On});
  // Without the check for equal callbacks, a.got would be {5, 5}.
  cache.AddCallback("k", {&a, &Listener::On});  // equal: added once
  EXPECT_TRUE(cache.DoesCallersExist("k"));
  EXPECT_TRUE(cache.Call("k", 5));
  EXPECT_EQ(a.got, std::vector<int>{5});
  EXPECT_EQ(b.got, std::vector<int>{5});
  EXPECT_FALSE(cache.DoesCallersExist("k"));
  // The first Call used up the key, so this one finds no callers, returns false and delivers 6 to
  // nobody.
  EXPECT_FALSE(cache.Call("k", 6));
}

// The key is forgotten only after a call that completes. When a callback throws, the entry remains
// until RemoveAll or a later successful call.
TEST(CallbackCacheTest, AFailingCallbackPropagatesAndTheKeyStays) {
  CallbackCache<int> cache;
  cache.AddCallback("k", Action<int>([](int) { throw std::runtime_error("boom"); }));
  EXPECT_THROW(cache.Call("k", 1), std::runtime_error);
  EXPECT_TRUE(cache.DoesCallersExist("k"));
  cache.RemoveAll("k");
  EXPECT_FALSE(cache.DoesCallersExist("k"));
}

TEST(CallbackCacheTest, ACallbackAddedDuringACallWaitsForTheNextOne) {
  CallbackCache<int> cache;
  Listener late;
  // Adds to the very key being called. The new entry must neither run in the current call nor be
  // lost when that call forgets its own callbacks, so late receives 2 but not 1.
  cache.AddCallback("k", Action<int>([&](int) { cache.AddCallback("k", {&late, &Listener::On}); }));
  EXPECT_TRUE(cache.Call("k", 1));
  EXPECT_TRUE(late.got.empty());
  EXPECT_TRUE(cache.Call("k", 2));
  EXPECT_EQ(late.got, std::vector<int>{2});
}

}  // namespace
}  // namespace foundation
