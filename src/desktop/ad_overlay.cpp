/*
 * Runs a full-screen ad from countdown to close message, and draws the plain banner strip.
 * AdOverlay::Show creates the model first, because Build and Refresh both read it. After that each
 * Update ticks the model and Refresh copies its state into the widgets. A press and the automatic
 * close both end in CloseClicked, which asks the model for the message, hands it to the callback
 * and destroys the overlay's object.
 */
#include "desktop/ad_overlay.h"

#include <cmath>

#include "desktop/stand_in_ui.h"
#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"

namespace desktop {

namespace {
using engine::Color;
using engine::Vector2;
namespace ui = engine::ui;
}  // namespace

// ---- model ---------------------------------------------------------------------------

AdOverlayModel::AdOverlayModel(AdKind k, float seconds)
    : kind(k), duration(seconds > 0.0f ? seconds : 0.0f), remaining(duration) {}

// Stops at zero, so Finished can test for it and Progress cannot pass 1. Zero or negative steps
// change nothing, and neither does a tick after closing.
void AdOverlayModel::Tick(float seconds) {
  if (closed || seconds <= 0.0f) return;
  remaining = std::max(0.0f, remaining - seconds);
}

// A zero duration counts as complete, which also avoids dividing 0 by 0. With 4 of 5 seconds
// remaining the result is 1 - 0.8 = 0.2.
float AdOverlayModel::Progress() const { return duration <= 0.0f ? 1.0f : 1.0f - remaining / duration; }

bool AdOverlayModel::CanClose() const { return !closed && (kind == AdKind::Rewarded || Finished()); }

// The small subtraction keeps float leftovers from adding a second: 3.00005 becomes 2.99995 and
// shows 3, where a bare ceil would show 4.
int AdOverlayModel::SecondsLeft() const { return static_cast<int>(std::ceil(remaining - 1e-4f)); }

// Setting closed makes CanClose false, so a second call returns nothing. Closing leaves the
// remaining time alone, so Finished still tells a watched video from an early close: 5 seconds
// ticked by 1 leaves 4 and gives flag 0.
std::optional<std::string> AdOverlayModel::Close() {
  if (!CanClose()) return std::nullopt;
  closed = true;
  if (kind == AdKind::Interstitial) return std::string(R"({"cmd":"9","flag":"1"})");
  return std::string(Finished() ? R"({"cmd":"8","flag":"1"})" : R"({"cmd":"8","flag":"0"})");
}

// ---- overlay -------------------------------------------------------------------------

AdOverlay* AdOverlay::Show(AdKind kind, float seconds, bool autoClose, OnClosed onClosed) {
  engine::GameObject* root = StandInCanvas("PublisherAd", kFullScreenAdOrder);
  root->AddComponent<ui::GraphicRaycaster>();
  auto* overlay = root->AddComponent<AdOverlay>();
  overlay->model.emplace(kind, seconds);
  overlay->autoClose = autoClose;
  overlay->onClosed = std::move(onClosed);
  overlay->Build();
  overlay->Refresh();
  return overlay;
}

void AdOverlay::Build() {
  engine::GameObject* root = GetGameObject();
  bool rewarded = model->Kind() == AdKind::Rewarded;
  // The backdrop takes every press, so the game below gets none while the ad shows.
  engine::GameObject* backdrop = Child(root, "Backdrop", {0, 0}, {1, 1}, {0, 0});
  Panel(backdrop, Color::FromHex("#2b1b3dee"));

  engine::GameObject* card = Child(root, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 1100});
  Panel(card, Color::FromHex(rewarded ? "#6c4bd8" : "#2ec4b6"));
  Caption(Child(card, "Title", {0, 1}, {1, 1}, {-80, 160}, {0, -120}), rewarded ? "VIDEO AD" : "AD", 84,
          Color::FromHex("#fff7ec"));
  Caption(Child(card, "Body", {0, 0.5f}, {1, 0.5f}, {-80, 300}, {0, 120}), "AD BODY", 52, Color::FromHex("#fff7ec"));
  // Countdown and hint start empty; the Refresh that follows Build in Show fills them in.
  countdown = Label(Child(card, "Countdown", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 220}, {0, -180}), "", 160,
                    Color::FromHex("#ffd23f"));
  hint = Label(Child(card, "Hint", {0, 0}, {1, 0}, {-80, 140}, {0, 230}), "", 44, Color::FromHex("#fff7ec"));

  engine::GameObject* track = Child(card, "ProgressTrack", {0, 0}, {1, 0}, {-120, 36}, {0, 100});
  Panel(track, Color::FromHex("#2b1b3d"));
  engine::GameObject* fill = Child(track, "Progress", {0, 0}, {1, 1}, {0, 0});
  progress = Panel(fill, Color::FromHex("#ffd23f"));
  progress->SetType(ui::ImageType::Filled);
  progress->SetFillMethod(ui::FillMethod::Horizontal);

  engine::GameObject* close = Child(root, "Close", {1, 1}, {1, 1}, {260, 130}, {-170, -110});
  Panel(close, Color::FromHex("#ff5a5f"));
  closeButton = close->AddComponent<ui::Button>();
  closeButton->OnClick().Subscribe(this, &AdOverlay::CloseClicked);
  closeLabel = Caption(Child(close, "Label", {0, 0}, {1, 1}, {-20, 0}), "CLOSE", 56, Color::FromHex("#fff7ec"));
}

void AdOverlay::Refresh() {
  const AdOverlayModel& m = *model;
  countdown->SetText(std::to_string(m.SecondsLeft()));
  progress->SetFillAmount(m.Progress());
  if (m.Kind() == AdKind::Rewarded) {
    hint->SetText(Word(m.Finished() ? "REWARD EARNED" : "WATCH TO THE END"));
  } else {
    // An interstitial's hint goes blank at the same moment its close button becomes usable.
    hint->SetText(m.Finished() ? std::string() : Word("CLOSE WHEN IT ENDS"));
  }
  closeButton->SetInteractable(m.CanClose());
}

const std::string& AdOverlay::CountdownText() const { return countdown->GetText(); }

void AdOverlay::Update() {
  // A paused game (its window in the background) holds the countdown, as a phone does.
  if (!model || model->Closed() || engine::Application::IsPaused()) return;
  model->Tick(engine::Time::UnscaledDeltaTime());
  Refresh();
  // Goes through the button's own handler, so the callback and the destruction happen as for a
  // press. It stays the last step because the object is being destroyed by then.
  if (autoClose && model->Finished()) CloseClicked();
}

// A press that comes too early, or a second one, gets no message and stops here, so the callback
// runs once at most. It runs before the destroy request, while the overlay is still there.
void AdOverlay::CloseClicked() {
  if (!model) return;
  std::optional<std::string> message = model->Close();
  if (!message) return;
  if (onClosed) onClosed(*message);
  engine::Destroy(GetGameObject());
}

// ---- banner --------------------------------------------------------------------------

AdBanner* AdBanner::Show() {
  // One order below the full-screen ads, so the two do not compete for the same place.
  engine::GameObject* root = StandInCanvas("PublisherBanner", kFullScreenAdOrder - 1);
  return root->AddComponent<AdBanner>();
}

void AdBanner::Awake() {
  engine::GameObject* strip = Child(GetGameObject(), "Strip", {0, 0}, {1, 0}, {0, 150}, {0, 75});
  Panel(strip, Color::FromHex("#fff7ec"));
  Caption(Child(strip, "Label", {0, 0}, {1, 1}, {0, 0}), "AD BANNER", 48, Color::FromHex("#2b1b3d"));
}

}  // namespace desktop
