// The "Library" page of the debug overlay (--debug, right mouse button): calls each of the
// library's device services by hand and shows the answers: reachability, a popup with two
// buttons, sharing, a memory warning, the splash choice for this window, the EEA request,
// the country and the promo unit.
//   desktop::AddLibraryDebugPage();   // once, after the stand-ins; a persistent object
// Draws only while the overlay shows. Does not do: change settings or secrets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/object.h"

namespace desktop {

class LibraryDebugPage final : public engine::Behaviour {
  PINATA_TYPE(LibraryDebugPage)
 public:
  static constexpr const char* kWindowTitle = "Library";

  void Awake() override;
  void OnDestroy() override;
  void OnGUI() override;

  // What the page shows and the last presses answered (tests read them too).
  std::string reachabilityAnswer = "-";
  std::string splashAnswer = "-";
  std::string popupAnswer = "-";
  std::string shareAnswer = "-";
  std::string eeaAnswer = "-";
  std::string promoAnswer = "-";
  std::string webAnswer = "-";
  int memoryWarnings = 0;

 private:
  std::uint64_t memoryToken = 0;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// A persistent object with the page; in debug runtimes only (null otherwise).
LibraryDebugPage* AddLibraryDebugPage();

}  // namespace desktop
