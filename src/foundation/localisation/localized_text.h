// A fixed caption by phrase key: sets the Text beside it to the key's word when created
// and again whenever the player changes the language, also while its screen is hidden.
//   {"type": "Text", "text": "RESUME", ...}, {"type": "LocalizedText", "key": "RESUME"}
// Screens and popups put one on each fixed caption instead of writing it themselves;
// code-built cards add it with AddComponent and SetKey. An empty key leaves the text alone.
// Does not do: captions with numbers in them (their screens refresh those on OnChanged).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/fields.h"
#include "engine/core/object.h"

namespace foundation {

class LocalizedText final : public engine::Behaviour {
  PINATA_TYPE(LocalizedText)
 public:
  [[nodiscard]] const std::string& Key() const { return key; }
  // Sets the key and the caption at once.
  void SetKey(std::string value);
  // Writes the key's word into the Text beside it.
  void Apply();

  void Awake() override;
  void OnDestroy() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  std::string key;
  std::uint64_t languageToken = 0;
};

}  // namespace foundation
