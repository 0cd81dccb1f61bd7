// The desktop's system dialogs and clipboard through SDL: a modal message box with
// buttons, and plain text to the clipboard.
//   int pressed = SystemDialogs::ShowMessageBox("Title", "Text", {"Yes", "No"});  // 0, 1 or -1
// Both need the video subsystem (an open window); without it they fail quietly (-1 / false)
// with one log line. The box blocks the calling thread until a button is pressed.
// Does not do: non-modal boxes, or reading the clipboard.
#pragma once

#include <string>
#include <vector>

namespace engine {

class SystemDialogs {
 public:
  // The index of the pressed button; -1 when closed or unavailable. The first button is
  // the Return default, the last (of two or more) the Escape one.
  static int ShowMessageBox(const std::string& title, const std::string& message,
                            const std::vector<std::string>& buttons);
  static bool SetClipboardText(const std::string& text);
};

}  // namespace engine
