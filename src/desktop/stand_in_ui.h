// Small builders for the stand-ins' own screens (the ad cards, banners, the offerwall): a
// persistent root canvas, rectangles, panels, labels and captions in the player's language.
//   engine::GameObject* root = StandInCanvas("Offerwall", kFullScreenAdOrder);
//   Caption(Child(root, "Title", {0, 1}, {1, 1}, {0, 160}, {0, -120}), "OFFERWALL", 84, white);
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
// A text that lets presses through and shrinks to fit its box.
engine::ui::Text* Label(engine::GameObject* go, const std::string& text, int size, engine::Color color);
// A fixed caption by phrase key that follows the player's language.
engine::ui::Text* Caption(engine::GameObject* go, const char* key, int size, engine::Color color);
// The phrase of `key` in the player's language.
[[nodiscard]] const std::string& Word(const char* key);
engine::ui::Image* Panel(engine::GameObject* go, engine::Color color);

}  // namespace desktop
