/*
 * Runs three popups on the faded-unit base: Awake wires the buttons, a press decides the outcome,
 * and Hide receives a result or null to end the showing. The rate and social handlers ignore
 * presses while the popup is not shown or is already closing. The no-internet notice is found
 * through a reference in a runtime module, which its Awake sets and its OnDestroy clears, and the
 * social popup turns to it when there is no network.
 */
#include "game/screens/menu/ui_popups.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/web/web.h"
#include "game/progress/player.h"
#include "platform/promo_fetch.h"

namespace game {
namespace {

// Held as a module of the current Runtime, so static calls can find the notice without a
// process-wide variable.
struct NoInternetState {
  engine::Ref<UINoInternet> instance;
};

}  // namespace

// ---- UIRateUs ------------------------------------------------------------------------

void UIRateUs::Awake() {
  UIFadedUnitOf<RateUsResult>::Awake();
  if (auto* b = buttonRate.Get()) b->OnClick().Subscribe(this, &UIRateUs::Rate);
  if (auto* b = buttonClose.Get()) b->OnClick().Subscribe(this, &UIRateUs::Close);
}

// Removes the same object and method pairs that Awake subscribed; a button wired there needs its
// line here too.
void UIRateUs::OnDestroy() {
  if (auto* b = buttonRate.Get()) b->OnClick().Unsubscribe(this, &UIRateUs::Rate);
  if (auto* b = buttonClose.Get()) b->OnClick().Unsubscribe(this, &UIRateUs::Close);
}

void UIRateUs::Show(std::uint32_t /*coins*/, OnHided result) {
  ShowFaded(std::move(result));
}

void UIRateUs::Rate() { Answer(true); }
void UIRateUs::Close() { Answer(false); }

void UIRateUs::Answer(bool rate) {
  // Keeps a second press during the fade-out from building another result and calling Hide again.
  if (!Shown() || Closing()) return;
  auto result = std::make_shared<RateUsResult>();
  result->rate = rate;
  Hide(std::move(result));
}

void UIRateUs::Fields(engine::FieldVisitor& v) {
  UIFadedUnitOf<RateUsResult>::Fields(v);
  v("buttonRate", buttonRate);
  v("buttonClose", buttonClose);
}

// ---- UISocialPopUp -------------------------------------------------------------------

void UISocialPopUp::Awake() {
  UIFadedUnit::Awake();
  if (auto* b = buttonSubscribe.Get()) b->OnClick().Subscribe(this, &UISocialPopUp::Subscribe);
  if (auto* b = closeBottun.Get()) b->OnClick().Subscribe(this, &UISocialPopUp::ClosePopUp);
}

void UISocialPopUp::OnDestroy() {
  if (auto* b = buttonSubscribe.Get()) b->OnClick().Unsubscribe(this, &UISocialPopUp::Subscribe);
  if (auto* b = closeBottun.Get()) b->OnClick().Unsubscribe(this, &UISocialPopUp::ClosePopUp);
}

void UISocialPopUp::Show(const std::string& link, std::uint32_t reward, std::function<void()> onHided) {
  // Both values wait in fields because Subscribe needs them later, when the button is pressed.
  urlLink = link;
  coins = reward;
  if (auto* t = textCoins.Get()) t->SetText("+" + std::to_string(coins));
  // Adapts a callback without arguments to one that takes a result. The test is needed because
  // calling an empty std::function throws.
  ShowFaded([done = std::move(onHided)](std::shared_ptr<UnitResult>) {
    if (done) done();
  });
}

void UISocialPopUp::Subscribe() {
  // Without this check a second press while the popup closes would pay the coins again.
  if (!Shown() || Closing()) return;
  if (engine::Web::InternetReachability() != engine::NetworkReachability::NotReachable) {
    // Paid before the page opens, whatever the player does there.
    Player::AddCoins(coins);
    platform::GkPromoFetchManager::VisitActiveUnit(platform::GkPromoVisitType::Opened,
                                                   platform::GkPromoFetchManager::PLACEMENT_PERIODICAL_SHOW);
    engine::Web::OpenURL(urlLink);
  } else {
    UINoInternet::Show();
  }
  // Null is enough, since the callback wrapped in Show ignores its result.
  Hide(nullptr);
}

void UISocialPopUp::ClosePopUp() {
  if (!Shown() || Closing()) return;
  platform::GkPromoFetchManager::VisitActiveUnit(platform::GkPromoVisitType::Skipped,
                                                 platform::GkPromoFetchManager::PLACEMENT_PERIODICAL_SHOW);
  Hide(nullptr);
}

void UISocialPopUp::Fields(engine::FieldVisitor& v) {
  UIFadedUnit::Fields(v);
  v("buttonSubscribe", buttonSubscribe);
  v("textCoins", textCoins);
  v("closeBottun", closeBottun);
}

// ---- UINoInternet --------------------------------------------------------------------

UINoInternet* UINoInternet::Instance() { return engine::Runtime::Current().Module<NoInternetState>().instance.Get(); }

void UINoInternet::Show(std::function<void()> onHided) {
  UINoInternet* notice = Instance();
  if (!notice) {
    engine::Log::Warning("Menu: no no-internet notice in the scene");
    // Nothing will hide later, so the callback runs now and a caller that chains its next step is
    // not left waiting.
    if (onHided) onHided();
    return;
  }
  if (notice->Shown()) return;  // already telling the player
  notice->ShowFaded([done = std::move(onHided)](std::shared_ptr<UnitResult>) {
    if (done) done();
  });
}

void UINoInternet::Awake() {
  UIFadedUnit::Awake();
  engine::Runtime::Current().Module<NoInternetState>().instance = this;
  GetGameObject()->SetActive(false);
  if (auto* b = okButton.Get()) b->OnClick().Subscribe(this, &UINoInternet::Ok);
}

void UINoInternet::OnDestroy() {
  if (auto* b = okButton.Get()) b->OnClick().Unsubscribe(this, &UINoInternet::Ok);
  auto& s = engine::Runtime::Current().Module<NoInternetState>();
  // Clears the reference only if it is still this notice: when B woke after A and replaced it,
  // destroying A leaves B in place.
  if (s.instance.Get() == this) s.instance.Reset();
}

void UINoInternet::Fields(engine::FieldVisitor& v) {
  UIFadedUnit::Fields(v);
  v("okButton", okButton);
}

}  // namespace game
