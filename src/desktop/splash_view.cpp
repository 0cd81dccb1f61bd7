/*
 * Builds the loading screen from the splash manager's picture and gives that picture back when the
 * view is destroyed. ShowSplash stores the sprite in the view, and OnDestroy passes the same one
 * to the manager.
 */
#include "desktop/splash_view.h"

#include "engine/ui/ui.h"
#include "platform/splash.h"

namespace desktop {

void SplashView::OnDestroy() { platform::GkSplashManager::UnloadTexture(picture); }

SplashView* ShowSplash() {
  platform::GkSplashManager::SplashData d = platform::GkSplashManager::GetSplashData(false);
  // Checked before any object is created, so a missing picture leaves the scene untouched.
  if (!d.texture) return nullptr;
  namespace ui = engine::ui;
  engine::Vector2 screen{static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
  engine::GameObject* root = engine::GameObject::Create("Splash");
  auto* canvas = root->AddComponent<ui::Canvas>();
  // One canvas unit per screen pixel, so the cover size applies as it is.
  canvas->SetReferenceResolution(screen);
  canvas->SetSortingOrder(SplashView::kSortingOrder);
  auto* view = root->AddComponent<SplashView>();
  view->picture = std::make_shared<engine::Sprite>(
      d.texture, engine::Rect{0, 0, static_cast<float>(d.texture->Width()), static_cast<float>(d.texture->Height())});

  auto owned = engine::GameObject::CreateDetached("SplashPicture");
  auto* rt = owned->AddComponent<ui::RectTransform>();
  // Centred anchors and pivot spread the overhang evenly: a picture 1200 wide on a 1080 screen
  // loses 60 on each side.
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetAnchoredPosition({0.0f, 0.0f});
  rt->SetSizeDelta(d.newResolution);
  owned->AddComponent<ui::Image>()->SetSprite(view->picture);
  root->AddChild(std::move(owned));
  return view;
}

}  // namespace desktop
