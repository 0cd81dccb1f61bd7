// The physics layers of the arena, in one place: the numbers the templates and the scene
// name, and the collision rules between them.
//   game::ConfigureArenaLayers();   // per runtime; the arena calls it when it is created
// Shells pass through the shooter's coin collider, coins and each other, and land on
// everything else (pinata, obstacles, bounds on the default layer); coins pass through the
// pinata and each other, bounce on walls and floor, and trigger on the shooter; the tap zone
// collides with nothing (its collider only takes presses).
// Does not do: tagging walls and floor ("Wall", "Floor"), which belongs to the scene.
#pragma once

namespace game {

// Object layers (0..31) named by the templates and the scene.
inline constexpr int kLayerDefault = 0;  // walls, floor, obstacles, arena bounds
inline constexpr int kLayerShell = 8;
inline constexpr int kLayerCoin = 9;
inline constexpr int kLayerShooter = 10;  // the shooter's coin collider
inline constexpr int kLayerPinata = 11;
inline constexpr int kLayerTapZone = 12;

// Sets the current runtime's collision matrix for the layers above.
void ConfigureArenaLayers();

}  // namespace game
