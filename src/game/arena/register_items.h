// The arena's items (effects, weapons, shells, coins): component registration, and the
// physics layers their templates use with the collision rules between them.
//   game::RegisterArenaItemTypes();              // once per process (idempotent); tests too
//   game::ConfigureArenaItemLayers();            // per runtime, before the round starts
// Layers: shells pass through the shooter's coin collider, coins and each other, and land
// on everything else (pinata, obstacles, bounds on the default layer); coins pass through
// the pinata and each other, bounce on walls and floor, and trigger on the shooter.
// Does not do: tagging walls and floor ("Wall", "Floor"), which belongs to the scene.
#pragma once

namespace game {

// Object layers (0..31) named by the item templates and the scene.
inline constexpr int kLayerDefault = 0;  // walls, floor, obstacles, arena bounds
inline constexpr int kLayerShell = 8;
inline constexpr int kLayerCoin = 9;
inline constexpr int kLayerShooter = 10;  // the shooter's coin collider
inline constexpr int kLayerPinata = 11;

// ParticleEffect, Weapon, Shell, Coin, CoinSpawner. Idempotent.
void RegisterArenaItemTypes();
// Sets the current runtime's collision matrix for the layers above.
void ConfigureArenaItemLayers();

}  // namespace game
