/*
 * Runs an ImGui overlay inside the engine's frame: OnGUI handlers build windows through the static
 * control functions, and the resulting triangles go to the render backend. EarlyUpdate takes in
 * the input, then RunFrame does its work once per frame count, called by the overlay pass when
 * there is a backend and by Render when there is none. The static controls act only while inFrame
 * is set, which spans the OnGUI pass. Each pass leaves window rectangles for Raycast and a control
 * list for FindControl, and presses queued by label act like clicks.
 */
#include "engine/debug/debug_gui.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/ui/screen.h"

namespace engine {

namespace {
// Backend pixels between the overlay's windows and from the display's edge.
constexpr float kWindowGap = 8.0f;
}  // namespace

namespace {

// Drawn above the world and the UI canvas.
constexpr int kOverlayPriority = 1000;

// ImGui shows nothing from "##" on, so "Fire##2" gives "Fire". Without the mark, find returns npos
// and substr keeps the whole label.
std::string_view VisibleLabel(std::string_view label) { return label.substr(0, label.find("##")); }

Color FromImColor(ImU32 c) {
  constexpr float k = 1.0f / 255.0f;
  return {
      static_cast<float>((c >> IM_COL32_R_SHIFT) & 0xFF) * k, static_cast<float>((c >> IM_COL32_G_SHIFT) & 0xFF) * k,
      static_cast<float>((c >> IM_COL32_B_SHIFT) & 0xFF) * k, static_cast<float>((c >> IM_COL32_A_SHIFT) & 0xFF) * k};
}

}  // namespace

struct DebugGui::Impl {
  ImGuiContext* context = nullptr;
  std::shared_ptr<Texture> font;
  std::vector<Vertex> vertices;
  std::vector<int> indices;
  std::string text;  // scratch: labels as C strings

  // A string_view may lack a terminator, hence the copy. The pointer holds only until the next
  // CStr call, so two labels cannot be held at once.
  const char* CStr(std::string_view s) {
    text.assign(s.data(), s.size());
    return text.c_str();
  }

  // Draws ImGui's lists with the backend's triangles and clip rectangles.
  void Draw(RenderBackend& backend, ImDrawData& data) {
    for (int l = 0; l < data.CmdListsCount; ++l) {
      const ImDrawList& list = *data.CmdLists[l];
      vertices.resize(static_cast<std::size_t>(list.VtxBuffer.Size));
      for (int i = 0; i < list.VtxBuffer.Size; ++i) {
        const ImDrawVert& v = list.VtxBuffer[i];
        vertices[static_cast<std::size_t>(i)] =
            Vertex{{v.pos.x - data.DisplayPos.x, v.pos.y - data.DisplayPos.y}, FromImColor(v.col), {v.uv.x, v.uv.y}};
      }
      for (int c = 0; c < list.CmdBuffer.Size; ++c) {
        const ImDrawCmd& cmd = list.CmdBuffer[c];
        if (cmd.UserCallback) continue;  // no callbacks are installed by our controls
        // ClipRect stores two corners, not a size: (10, 20, 110, 70) becomes a 100 by 50 rectangle
        // at (10, 20).
        Rect clip{cmd.ClipRect.x - data.DisplayPos.x, cmd.ClipRect.y - data.DisplayPos.y,
                  cmd.ClipRect.z - cmd.ClipRect.x, cmd.ClipRect.w - cmd.ClipRect.y};
        if (clip.width <= 0.0f || clip.height <= 0.0f) continue;
        indices.resize(cmd.ElemCount);
        // Indices count from the command's VtxOffset, while the backend gets the whole vertex
        // array: index 5 with offset 1000 becomes 1005.
        for (unsigned i = 0; i < cmd.ElemCount; ++i)
          indices[i] = static_cast<int>(list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)] + cmd.VtxOffset);
        backend.PushClipRect(clip);
        backend.DrawGeometry(static_cast<const Texture*>(cmd.GetTexID()), vertices, indices);
        backend.PopClipRect();
      }
    }
  }
};

DebugGui::DebugGui() : impl(std::make_unique<Impl>()) {
#if defined(__ANDROID__)
  touchPlatform = true;
#endif
  // The context that was current is put back at the end, so making this module does not disturb
  // another user of ImGui.
  ImGuiContext* previous = ImGui::GetCurrentContext();
  impl->context = ImGui::CreateContext();
  ImGui::SetCurrentContext(impl->context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing written next to the game
  io.LogFilename = nullptr;
  io.DisplaySize = ImVec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  Image atlas;
  atlas.width = w;
  atlas.height = h;
  // The pixels belong to ImGui's atlas, so they are copied: four bytes each, w * h * 4 in all.
  atlas.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  impl->font = Texture::FromImage(std::move(atlas));
  // ImGui keeps only this raw pointer and hands it back in each draw command, where Draw casts it
  // to a Texture; impl->font keeps it alive.
  io.Fonts->SetTexID(static_cast<ImTextureID>(impl->font.get()));
  ImGui::SetCurrentContext(previous);

  // Made before this module, so both outlive it and step before it in a frame.
  InputSystem::Get().AddRaycaster(this);
  passToken = RenderSystem::Get().AddOverlayPass(kOverlayPriority, [this](RenderBackend& b) { RunFrame(&b); });
}

// The raycaster entry and the pass's lambda both hold this object's address, so they must go
// first. TryModule looks the systems up without creating them during teardown.
DebugGui::~DebugGui() {
  if (auto* rs = Runtime::Current().TryModule<RenderSystem>()) rs->RemoveOverlayPass(passToken);
  if (auto* in = Runtime::Current().TryModule<InputSystem>()) in->RemoveRaycaster(this);
  if (ImGui::GetCurrentContext() == impl->context) ImGui::SetCurrentContext(nullptr);
  ImGui::DestroyContext(impl->context);
}

DebugGui& DebugGui::Get() { return Runtime::Current().Module<DebugGui>(); }

DebugGui* DebugGui::TryGet() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->TryModule<DebugGui>() : nullptr;
}

bool DebugGui::Active() const { return alwaysOn || Runtime::Current().IsDebugBuild(); }

// The value stays in force frame after frame, pressed buttons included, because EarlyUpdate reads
// nothing until ClearInput.
void DebugGui::SetInput(const DebugGuiInput& value) {
  input = value;
  inputFixed = true;
}

void DebugGui::ClearInput() {
  inputFixed = false;
  input = {};
}

// TakePress consumes the entry when a matching control is next drawn. RunFrame drops leftovers
// after a GUI pass, but an inactive overlay returns before that and keeps them.
void DebugGui::PressButton(std::string_view label) { pendingPresses.emplace_back(label); }

DebugGuiInput DebugGui::ReadInputSystem() const {
  DebugGuiInput in;
  const InputSystem* sys = Runtime::Current().TryModule<InputSystem>();
  if (!sys) return in;
  // Screen pixels have y up from the bottom; ImGui's have y down from the top.
  Vector2 p = sys->PointerPosition();
  // RunFrame sets displaySize; while it has no height, the screen's is used. At height 720 a
  // pointer at y 700 becomes 20.
  float h = displaySize.y > 0.0f ? displaySize.y : static_cast<float>(Screen::Height());
  in.pointer = {p.x, h - p.y};
  for (int b = 0; b < 3; ++b) {
    in.buttonHeld[b] = sys->ButtonHeld(b);
    in.buttonPressed[b] = sys->ButtonDown(b);
  }
  in.wheel = sys->WheelDelta().y;
  in.touchCount = static_cast<int>(sys->Touches().size());
  return in;
}

void DebugGui::EarlyUpdate() {
  // A fixed input wins over the provider, and the provider over the input system.
  if (inputFixed) return;
  input = inputProvider ? inputProvider() : ReadInputSystem();
}

// Tests the rectangles of the last GUI pass, since this frame's windows are laid out only at
// drawing time. The position is flipped to y down, as in ReadInputSystem.
bool DebugGui::Raycast(Vector2 screenPos, PointerEvent&) {
  float h = displaySize.y > 0.0f ? displaySize.y : static_cast<float>(Screen::Height());
  Vector2 p{screenPos.x, h - screenPos.y};
  for (const Rect& r : windowRects)
    if (r.Contains(p)) return true;
  return false;
}

void DebugGui::Render() {
  // With a backend the overlay pass runs the frame while drawing; without one, here.
  auto* rs = Runtime::Current().TryModule<RenderSystem>();
  if (!rs || !rs->Backend()) RunFrame(nullptr);
}

// A null backend still runs layout, OnGUI and presses, and only skips drawing, so controls work
// headless too.
void DebugGui::RunFrame(RenderBackend* backend) {
  Runtime& rt = Runtime::Current();
  long long frame = rt.GetTime().frameCount;
  // A second call within the same frame would run the OnGUI handlers again and could repeat their
  // button actions.
  if (frame == lastFrameRun) return;
  lastFrameRun = frame;
  drewLastFrame = false;
  if (!Active()) {
    // Without this, a switched-off overlay would go on catching raycasts where its windows last
    // stood.
    wantsPointer = false;
    windowRects.clear();
    return;
  }

  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(impl->context);
  ImGuiIO& io = ImGui::GetIO();
  displaySize = backend ? Vector2{static_cast<float>(backend->Width()), static_cast<float>(backend->Height())}
                        : Vector2{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
  io.DisplaySize = ImVec2(displaySize.x, displaySize.y);
  // ImGui's font is drawn for a 960-pixel-high phone screen; grow it on larger ones.
  io.FontGlobalScale = std::max(1.0f, std::floor(displaySize.y / 960.0f * 2.0f) / 2.0f);
  // ImGui needs a positive time step, while Runtime::Step accepts 0.
  io.DeltaTime = std::max(rt.GetTime().unscaledDeltaTime, 1e-4f);
  // A negative x means no pointer; -FLT_MAX is ImGui's own mark for that.
  io.MousePos = input.pointer.x < 0.0f ? ImVec2(-FLT_MAX, -FLT_MAX) : ImVec2(input.pointer.x, input.pointer.y);
  // A button pressed and released within one frame is no longer held, so the press is added to let
  // ImGui see it down.
  for (int b = 0; b < 3; ++b) io.MouseDown[b] = input.buttonHeld[b] || input.buttonPressed[b];
  io.MouseWheel = input.wheel;

  ImGui::NewFrame();
  nextWindow = {kWindowGap, kWindowGap};
  rowHeight = 0.0f;
  inFrame = true;
  windowDepth = 0;
  controls.clear();
  rt.GetScene().RunOnGUI();
  // ImGui needs an End for each Begin before Render, so windows left open are closed here after
  // the error is logged.
  if (windowDepth > 0) {
    Log::Error("DebugGui: " + std::to_string(windowDepth) + " window(s) not closed with EndWindow in OnGUI");
    while (windowDepth > 0) {
      ImGui::End();
      --windowDepth;
    }
  }
  inFrame = false;
  ImGui::Render();
  wantsPointer = io.WantCaptureMouse;
  windowRects.clear();
  // Child windows are left out because they are drawn inside their parent, whose rectangle is
  // already listed.
  for (ImGuiWindow* w : impl->context->Windows)
    if (w->Active && !w->Hidden && !(w->Flags & ImGuiWindowFlags_ChildWindow))
      windowRects.push_back(Rect{w->Pos.x, w->Pos.y, w->Size.x, w->Size.y});
  // A press for a control that was not drawn this frame is stale: drop it.
  pendingPresses.clear();
  // Publishes this frame's list and keeps the old buffer for reuse. Pointers from FindControl do
  // not outlast the next pass.
  lastControls.swap(controls);
  ++guiFrames;
  if (backend) {
    ImDrawData* data = ImGui::GetDrawData();
    if (data && data->CmdListsCount > 0) {
      impl->Draw(*backend, *data);
      drewLastFrame = true;
    }
  }
  ImGui::SetCurrentContext(previous);
}

// Takes one entry per call. A queued "Fire" fits the first of "Fire##1" and "Fire##2" drawn, while
// a queued "Fire##2" fits only that one.
bool DebugGui::TakePress(std::string_view label) {
  std::string_view visible = VisibleLabel(label);
  for (auto it = pendingPresses.begin(); it != pendingPresses.end(); ++it) {
    if (*it == visible || *it == label) {
      pendingPresses.erase(it);
      return true;
    }
  }
  return false;
}

// Must directly follow the control's ImGui call, since the rectangle read is that of the last item
// submitted.
void DebugGui::NoteControl(std::string_view label) {
  ImVec2 min = ImGui::GetItemRectMin();
  ImVec2 max = ImGui::GetItemRectMax();
  controls.push_back({std::string(VisibleLabel(label)), Rect{min.x, min.y, max.x - min.x, max.y - min.y}});
}

// Stored labels have their "##" part cut off, so search by visible text; among duplicates the
// first drawn is returned.
const DebugGuiControl* DebugGui::FindControl(std::string_view label) const {
  for (const auto& c : lastControls)
    if (c.label == label) return &c;
  return nullptr;
}

bool DebugGui::InGuiFrame() {
  DebugGui* g = TryGet();
  return g && g->inFrame;
}

// Inside a pass, EndWindow is due even when this returns false, as it does for a collapsed window:
// the depth has been raised and ImGui's Begin called.
bool DebugGui::BeginWindow(std::string_view title) {
  DebugGui* g = TryGet();
  if (!g || !g->inFrame) return false;
  const char* name = g->impl->CStr(title);
  if (g->windowDepth == 0) {
    // Side by side by last frame's size (a window's first frame is hidden while ImGui
    // measures it); a row that is full goes on below the tallest window of the row.
    ImGuiWindow* w = ImGui::FindWindowByName(name);
    ImVec2 size = w ? w->Size : ImVec2(0.0f, 0.0f);
    // On a 1000-pixel display, a 600-wide window puts the next at x 616; if that is 500 wide it
    // wraps to x 8, below the row. The first test keeps a window already at the left edge from
    // wrapping.
    if (g->nextWindow.x > kWindowGap && g->nextWindow.x + size.x > g->displaySize.x) {
      g->nextWindow = {kWindowGap, g->nextWindow.y + g->rowHeight + kWindowGap};
      g->rowHeight = 0.0f;
    }
    ImGui::SetNextWindowPos(ImVec2(g->nextWindow.x, g->nextWindow.y), ImGuiCond_Always);
    g->nextWindow.x += size.x + kWindowGap;
    g->rowHeight = std::max(g->rowHeight, size.y);
  }
  ++g->windowDepth;
  return ImGui::Begin(name, nullptr, ImGuiWindowFlags_AlwaysAutoResize);
}

void DebugGui::EndWindow() {
  DebugGui* g = TryGet();
  if (!g || !g->inFrame) return;
  if (g->windowDepth <= 0) {
    Log::Error("DebugGui: EndWindow without BeginWindow");
    return;
  }
  --g->windowDepth;
  ImGui::End();
}

bool DebugGui::Button(std::string_view label) {
  DebugGui* g = TryGet();
  if (!g || !g->inFrame) return false;
  bool clicked = ImGui::Button(g->impl->CStr(label));
  g->NoteControl(label);
  // TakePress comes first so that a queued press is used up even when a real click arrives in the
  // same frame.
  return g->TakePress(label) || clicked;
}

void DebugGui::PlotLines(std::string_view label, const float* values, int count, std::string_view overlay, float min,
                         float max, float height) {
  DebugGui* g = TryGet();
  if (!g || !g->inFrame || !values || count <= 0) return;
  // The overlay needs its own copy because CStr's one buffer holds the label during the call.
  std::string over(overlay);
  ImGui::PlotLines(g->impl->CStr(label), values, count, 0, over.c_str(), min, max, ImVec2(0.0f, height));
  g->NoteControl(label);
}

// Passing both ends spares the terminated copy. The text is not noted as a control, so FindControl
// does not see it.
void DebugGui::Label(std::string_view text) {
  DebugGui* g = TryGet();
  if (!g || !g->inFrame) return;
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

bool DebugGui::Checkbox(std::string_view label, bool& value) {
  DebugGui* g = TryGet();
  if (!g || !g->inFrame) return false;
  bool changed = ImGui::Checkbox(g->impl->CStr(label), &value);
  g->NoteControl(label);
  // The queued press flips the value after ImGui has handled the mouse, so a click and a press in
  // one frame cancel out, yet true is returned.
  if (g->TakePress(label)) {
    value = !value;
    changed = true;
  }
  return changed;
}

// Queued presses do not move a slider; it is noted only so that FindControl can give its
// rectangle.
bool DebugGui::SliderFloat(std::string_view label, float& value, float min, float max) {
  DebugGui* g = TryGet();
  if (!g || !g->inFrame) return false;
  bool changed = ImGui::SliderFloat(g->impl->CStr(label), &value, min, max);
  g->NoteControl(label);
  return changed;
}

// The guard matters because, outside the pass, this module's ImGui context is not the current one.
void DebugGui::SameLine() {
  if (InGuiFrame()) ImGui::SameLine();
}

void DebugGui::Separator() {
  if (InGuiFrame()) ImGui::Separator();
}

}  // namespace engine
