/*
 * Wraps SDL's message box and clipboard calls, checking first that SDL video is up and turning SDL
 * failures into -1 or false.
 */
#include "engine/host/system_dialogs.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace engine {

int SystemDialogs::ShowMessageBox(const std::string& title, const std::string& message,
                                  const std::vector<std::string>& buttons) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    Log::Info("Dialogs: no display for a message box: " + title);
    return -1;
  }
  std::vector<SDL_MessageBoxButtonData> data;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    Uint32 flags = i == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
    // The size check leaves a lone button with Return only; with {"Yes", "No"}, Yes gets Return
    // and No gets Escape.
    if (i + 1 == buttons.size() && buttons.size() > 1) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    // The button id is its index, so SDL reports the caller's index. The text pointer borrows from
    // `buttons`, which outlives the blocking call.
    data.push_back({flags, static_cast<int>(i), buttons[i].c_str()});
  }
  SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, nullptr, title.c_str(), message.c_str(),
                         static_cast<int>(data.size()), data.data(), nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    Log::Warning(std::string("Dialogs: no message box: ") + SDL_GetError());
    return -1;
  }
  return pressed;
}

bool SystemDialogs::SetClipboardText(const std::string& text) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  return SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace engine
