// Cost of the preference store on the paths the game takes: one coin change with its
// immediate save (a transaction with an fsync), and reads of stored values (in memory).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "engine/core/runtime.h"
#include "engine/prefs/preference_storage.h"
#include "foundation/prefs/custom_player_prefs.h"
#include "game/progress/configs.h"
#include "game/progress/player.h"
#include "game/progress/register.h"
#include "testing/temp_dir.h"

namespace {

std::unique_ptr<engine::Runtime> MakeRuntime(const std::filesystem::path& dataDir) {
  engine::RuntimeOptions o;
  o.dataDir = dataDir;
  o.clock = std::make_unique<engine::FakeClock>();
  return std::make_unique<engine::Runtime>(std::move(o));
}

// Player::AddCoins: the record is serialised, stored and committed with WAL + full sync.
void BM_AddCoinsWithImmediateSave(benchmark::State& state) {
  pinata_testing::TempDir dir{"prefs-bench"};
  game::RegisterProgressTypes();
  auto rt = MakeRuntime(dir.path);
  (void)game::Player::Coins();  // the fresh record is created outside the timing
  for (auto _ : state) game::Player::AddCoins(1);
  benchmark::DoNotOptimize(game::Player::Coins());
}
BENCHMARK(BM_AddCoinsWithImmediateSave)->Unit(benchmark::kMicrosecond);

// The same write and commit with synchronous=NORMAL, to show what the per-commit fsync costs.
void BM_SaveTransaction(benchmark::State& state, engine::PreferenceStorage::Durability durability) {
  pinata_testing::TempDir dir{"prefs-bench"};
  engine::PreferenceStorage store(dir.path / engine::PreferenceStorage::kFileName, durability);
  const std::string record(180, 'x');
  std::int32_t n = 0;
  for (auto _ : state) {
    store.SetInt("Coins", ++n);
    store.SetString("PlayerData", record);
    benchmark::DoNotOptimize(store.Save());
  }
}
BENCHMARK_CAPTURE(BM_SaveTransaction, NormalSync, engine::PreferenceStorage::Durability::ProcessCrash)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SaveTransaction, FullSync, engine::PreferenceStorage::Durability::PowerLoss)
    ->Unit(benchmark::kMicrosecond);

// Reads as the screens do them: a flag, and the record's coin balance.
void BM_ReadStoredInt(benchmark::State& state) {
  pinata_testing::TempDir dir{"prefs-bench"};
  auto rt = MakeRuntime(dir.path);
  foundation::CustomPlayerPrefs::SetBool("Sound", true, true);
  for (auto _ : state) benchmark::DoNotOptimize(foundation::CustomPlayerPrefs::GetBool("Sound", false));
}
BENCHMARK(BM_ReadStoredInt);

void BM_ReadStoredText(benchmark::State& state) {
  pinata_testing::TempDir dir{"prefs-bench"};
  game::RegisterProgressTypes();
  auto rt = MakeRuntime(dir.path);
  (void)game::Player::Coins();
  for (auto _ : state) benchmark::DoNotOptimize(foundation::CustomPlayerPrefs::GetString(game::Player::DATA_KEY));
}
BENCHMARK(BM_ReadStoredText);

void BM_ReadPlayerCoins(benchmark::State& state) {
  pinata_testing::TempDir dir{"prefs-bench"};
  game::RegisterProgressTypes();
  auto rt = MakeRuntime(dir.path);
  (void)game::Player::Coins();
  for (auto _ : state) benchmark::DoNotOptimize(game::Player::Coins());
}
BENCHMARK(BM_ReadPlayerCoins);

}  // namespace

BENCHMARK_MAIN();
