/*
 * Puts translated words on a fixed set of labels. Start fills them once, and the subscription made
 * in Awake runs Apply again on each language change until OnDestroy ends it. Apply reads Lang
 * afresh each time, so no word is kept here.
 */
#include "foundation/localisation/gcn.h"

#include <fstream>
#include <sstream>

#include "engine/core/registry.h"
#include "foundation/localisation/lang.h"
#include "foundation/localisation/language.h"
#include "foundation/localisation/localisation_manager.h"
#include "foundation/localisation/localized_text.h"
#include "foundation/localisation/text_asset.h"

namespace foundation {

// Each key must match one in Lang's table exactly, or the label shows MISSING_TEXT_KEY.
void Gcn::Apply() {
  const Lang& lang = Lang::Instance();
  auto set = [&](engine::Ref<engine::ui::Text>& label, std::string_view key) {
    if (auto* t = label.Get()) t->SetText(lang.getWord(key));
  };
  set(tilTxt, "OOPS");
  set(tilDownTxt, "NO INTERNET CONNECTION");
  set(OKtxt, "OK");
  set(startTxt, "START");
  set(backTilTxt, "YOU EARNED");
  set(collectTxt, "COLLECT X2");
  set(collect, "COLLECT");
  set(tapTxt, "TAP TO START");
  set(nameTxt, "NAME");
  set(chooseTxt, "CHOOSE");
  set(speedTxt, "SPEED");
  set(rewardTxt, "REWARD");
  set(coinsTxt, "COINS");
}

void Gcn::Start() { Apply(); }

// Subscribed for the whole life, not only while active: a screen hidden during a language
// switch (the result screen while the menu shows) must not come back in the old language.
void Gcn::Awake() {
  // The handler holds a Ref, not a raw this, and does nothing once Get gives null.
  engine::Ref<Gcn> self(this);
  languageToken = LanguageChoice::OnChanged().Subscribe([self] {
    if (Gcn* g = self.Get()) g->Apply();
  });
}

// Zero means no subscription, so a second call does nothing.
void Gcn::OnDestroy() {
  if (languageToken) LanguageChoice::OnChanged().Unsubscribe(languageToken);
  languageToken = 0;
}

// Scene data names the labels by these strings, so renaming one detaches its label.
void Gcn::Fields(engine::FieldVisitor& v) {
  v("tilTxt", tilTxt);
  v("tilDownTxt", tilDownTxt);
  v("OKtxt", OKtxt);
  v("startTxt", startTxt);
  v("backTilTxt", backTilTxt);
  v("collectTxt", collectTxt);
  v("collect", collect);
  v("tapTxt", tapTxt);
  v("nameTxt", nameTxt);
  v("chooseTxt", chooseTxt);
  v("speedTxt", speedTxt);
  v("rewardTxt", rewardTxt);
  v("coinsTxt", coinsTxt);
}

}  // namespace foundation
