// The loading screen of the window: the splash picture that best fits the screen, scaled
// to cover it, on a canvas above everything, from the first frame until the game scene
// replaces it (it is an ordinary scene object, so loading the scene removes it).
//   desktop::ShowSplash();  window.RunFrame();  engine::LoadScene("scenes/game.json");
// Without entries nothing is shown (the splash manager logs it once). The picture is
// released when the view goes. Does not do: fades, or a progress bar.
#pragma once

#include <memory>

#include "engine/core/object.h"
#include "engine/render/texture.h"

namespace desktop {

class SplashView final : public engine::Behaviour {
  PINATA_TYPE(SplashView)
 public:
  static constexpr int kSortingOrder = 30000;

  void OnDestroy() override;
  [[nodiscard]] const std::shared_ptr<engine::Sprite>& Picture() const { return picture; }

 private:
  friend SplashView* ShowSplash();
  std::shared_ptr<engine::Sprite> picture;
};

// Null when there is no splash entry.
SplashView* ShowSplash();

}  // namespace desktop
