// The publisher's ads as this desktop build shows them: a full-screen overlay with a
// countdown and a close button, over everything else, blocking input to the game.
//   AdOverlayModel m(AdKind::Rewarded, 5.0f);  m.Tick(1.0f);  auto msg = m.Close();  // early: flag "0"
// An interstitial can be closed once its countdown has run out; a rewarded video can be
// closed at any time, and only a video watched to the end earns the reward. Closing gives
// the close message for the game: {"cmd":"9","flag":"1"} for an interstitial,
// {"cmd":"8","flag":"1"} (watched) or {"cmd":"8","flag":"0"} (closed early) for a video.
// The countdown runs on unscaled time and holds while the game is paused. With auto-close (headless runs) the overlay closes
// itself when the countdown ends. The model holds the rules and needs no scene; the
// component draws it with the engine's UI.
// Does not do: real ad content, sound, or several ads at once (the activity refuses).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/object.h"

namespace engine::ui {
class Text;
class Image;
class Button;
}  // namespace engine::ui

namespace desktop {

enum class AdKind { Interstitial, Rewarded };

class AdOverlayModel {
 public:
  AdOverlayModel(AdKind kind, float seconds);

  // Unscaled seconds since the last tick.
  void Tick(float seconds);
  [[nodiscard]] AdKind Kind() const { return kind; }
  [[nodiscard]] float Duration() const { return duration; }
  [[nodiscard]] float Remaining() const { return remaining; }
  // 0 at the start, 1 when the countdown has run out.
  [[nodiscard]] float Progress() const;
  [[nodiscard]] bool Finished() const { return remaining <= 0.0f; }
  [[nodiscard]] bool CanClose() const;
  [[nodiscard]] bool Closed() const { return closed; }
  // Whole seconds left, rounded up, as shown ("3", "2", "1", "0").
  [[nodiscard]] int SecondsLeft() const;
  // The close message, once; nothing when it cannot close (yet) or was closed before.
  std::optional<std::string> Close();

 private:
  AdKind kind;
  float duration;
  float remaining;
  bool closed = false;
};

class AdOverlay final : public engine::Behaviour {
  PINATA_TYPE(AdOverlay)
 public:
  // Called with the close message on the main thread, once.
  using OnClosed = std::function<void(const std::string& message)>;

  // Makes the overlay object (a persistent scene root) and shows `kind` for `seconds`.
  static AdOverlay* Show(AdKind kind, float seconds, bool autoClose, OnClosed onClosed);

  [[nodiscard]] const AdOverlayModel& Model() const { return *model; }
  // What the close button does (tests press it through the button, or call this).
  void CloseClicked();
  [[nodiscard]] engine::ui::Button* CloseButton() const { return closeButton.Get(); }
  [[nodiscard]] const std::string& CountdownText() const;

  void Update() override;

 private:
  void Build();
  void Refresh();

  std::optional<AdOverlayModel> model;
  bool autoClose = false;
  OnClosed onClosed;
  engine::Ref<engine::ui::Text> countdown;
  engine::Ref<engine::ui::Text> hint;
  engine::Ref<engine::ui::Text> closeLabel;
  engine::Ref<engine::ui::Image> progress;
  engine::Ref<engine::ui::Button> closeButton;
};

// A banner strip at the bottom of the screen while the game asks for one.
class AdBanner final : public engine::Behaviour {
  PINATA_TYPE(AdBanner)
 public:
  static AdBanner* Show();
  void Awake() override;
};

}  // namespace desktop
