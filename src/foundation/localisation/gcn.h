// The labeller: fills thirteen caption labels from the phrase table when the scene
// starts, and again whenever the player changes the language (hidden screens included).
//   {"type": "Gcn", "startTxt": {"path": "Menu/Start/Label"}, ...}   // in a scene
// Absent labels are skipped. Does not do: the captions that screens look up themselves;
// a label of any other key uses LocalizedText (localized_text.h).
#pragma once

#include "engine/core/fields.h"
#include "engine/ui/text.h"

namespace foundation {

class Gcn final : public engine::Behaviour {
  PINATA_TYPE(Gcn)
 public:
  engine::Ref<engine::ui::Text> tilTxt;
  engine::Ref<engine::ui::Text> tilDownTxt;
  engine::Ref<engine::ui::Text> OKtxt;
  engine::Ref<engine::ui::Text> startTxt;
  engine::Ref<engine::ui::Text> backTilTxt;
  engine::Ref<engine::ui::Text> collectTxt;
  engine::Ref<engine::ui::Text> collect;
  engine::Ref<engine::ui::Text> tapTxt;
  engine::Ref<engine::ui::Text> nameTxt;
  engine::Ref<engine::ui::Text> chooseTxt;
  engine::Ref<engine::ui::Text> speedTxt;
  engine::Ref<engine::ui::Text> rewardTxt;
  engine::Ref<engine::ui::Text> coinsTxt;

  // Sets every present label to its key's word.
  void Apply();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  std::uint64_t languageToken = 0;
};

}  // namespace foundation
