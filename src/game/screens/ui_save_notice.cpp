/*
 * Follows the preference store's failing flag by polling it each frame, and shows or hides the
 * banner to match. Awake sets the first state, so the banner is right before the first Update. The
 * retry timer only runs while saving fails.
 */
#include "game/screens/ui_save_notice.h"

#include "engine/core/time.h"
#include "foundation/localisation/lang.h"
#include "foundation/localisation/language.h"
#include "foundation/prefs/custom_player_prefs.h"

namespace game {

void UISaveNotice::Awake() {
  foundation::LanguageChoice::OnChanged().Subscribe(this, &UISaveNotice::RefreshText);
  subscribed = true;
  Show(foundation::CustomPlayerPrefs::SaveFailing());
}

void UISaveNotice::OnDestroy() {
  if (subscribed) foundation::LanguageChoice::OnChanged().Unsubscribe(this, &UISaveNotice::RefreshText);
  subscribed = false;
}

void UISaveNotice::Update() {
  if (!foundation::CustomPlayerPrefs::SaveFailing()) {
    // Each new failure gets a full interval before its first retry.
    sinceRetry = 0.0f;
    if (Showing()) Show(false);
    return;
  }
  if (!Showing()) Show(true);
  sinceRetry += engine::Time::UnscaledDeltaTime();
  if (sinceRetry < RETRY_SECONDS) return;
  sinceRetry = 0.0f;
  foundation::CustomPlayerPrefs::Save();
  // Checked right after the retry, so a successful save removes the banner in the same frame.
  if (!foundation::CustomPlayerPrefs::SaveFailing()) Show(false);
}

bool UISaveNotice::Showing() const {
  engine::GameObject* b = banner.Get();
  return b && b->ActiveSelf();
}

void UISaveNotice::Show(bool on) {
  if (engine::GameObject* b = banner.Get()) b->SetActive(on);
  // The text is set on every show as well as on a language change.
  if (on) RefreshText();
}

void UISaveNotice::RefreshText() {
  if (auto* t = label.Get()) t->SetText(foundation::Lang::Instance().getWord("PROGRESS NOT SAVED"));
}

void UISaveNotice::Fields(engine::FieldVisitor& v) {
  v("banner", banner);
  v("label", label);
}

}  // namespace game
