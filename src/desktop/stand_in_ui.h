// Small builders for the stand-ins' own screens (banners, the offerwall): a persistent
// root canvas, rectangles, panels and labels in the art's look.
//   engine::GameObject* root = StandInCanvas("Offerwall", kFullScreenAdOrder);
//   Label(Child(root, "Title", {0, 1}, {1, 1}, {0, 160}, {0, -120}), "积分墙", 84, ui::kWhite);
// Units are canvas units of the default 1080 x 1920 reference. Does not do: layout groups.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine::ui {
class Text;
class Image;
}  // namespace engine::ui

namespace desktop {

// Sorting orders: full-screen ads above every screen of the game, banners just below them.
inline constexpr int kFullScreenAdOrder = 30000;
inline constexpr int kMediationBannerOrder = kFullScreenAdOrder - 2;

// A root object with a canvas of `sortingOrder` that survives scene loads.
engine::GameObject* StandInCanvas(const char* name, int sortingOrder);
// A child rectangle of `parent`.
engine::GameObject* Child(engine::GameObject* parent, const char* name, engine::Vector2 anchorMin,
                          engine::Vector2 anchorMax, engine::Vector2 size, engine::Vector2 position = {});
// A text that lets presses through.
engine::ui::Text* Label(engine::GameObject* go, const std::string& text, int size, engine::Color color);
engine::ui::Image* Panel(engine::GameObject* go, engine::Color color);

}  // namespace desktop
