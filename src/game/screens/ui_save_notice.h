// A banner over every screen while progress cannot be saved (a full disk, a read-only
// data folder): the player learns that what they win now may be lost, instead of finding
// out at the next start. While it shows it retries the save every RETRY_SECONDS of real
// time; the first save that works writes every kept change and the banner goes.
//   scene: {"type": "UISaveNotice", "banner": {"path": "Banner"}, "label": {"path": "Banner/Label"}}
// Does not do: decide what is saved (the preference store keeps every change in memory
// until a save works) or stop the game.
#pragma once

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

namespace game {

class UISaveNotice final : public engine::Behaviour {
  PINATA_TYPE(UISaveNotice)
 public:
  static constexpr float RETRY_SECONDS = 2.0f;  // unscaled

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  [[nodiscard]] bool Showing() const;
  // "banner" (the object shown), "label" (its text).
  void Fields(engine::FieldVisitor& v) override;

 private:
  void Show(bool on);
  void RefreshText();

  engine::Ref<engine::GameObject> banner;
  engine::Ref<engine::ui::Text> label;
  float sinceRetry = 0.0f;
  bool subscribed = false;
};

}  // namespace game
