// Marks drawn at a point without taking layout space, and the launcher's die emblem.
#include <cmath>

#include "launcher/ui/ui_kit.h"

namespace ui {
namespace {

ImDrawList* draw_list() { return ImGui::GetWindowDrawList(); }

// A point of the die's face frame (turned by about 14 degrees) placed around centre.
ImVec2 turned(ImVec2 centre, float x, float y) {
  // With y growing downwards, a positive turn is clockwise on screen.
  constexpr float kCos = 0.9703f;
  constexpr float kSin = 0.2419f;
  return ImVec2(centre.x + x * kCos - y * kSin, centre.y + x * kSin + y * kCos);
}

void die_face(ImVec2 centre, float h, unsigned colour) {
  constexpr float kPi = 3.14159265f;
  // h is half the side: the arc centres sit 0.52 h from the middle and the radius adds 0.48 h, so
  // the edges land at h.
  float r = 0.48f * h;
  float inner = h - r;
  // Corner arcs clockwise on screen from the top-left, 7 points 15 degrees apart each.
  const float corners[4][3] = {
      {-inner, -inner, kPi}, {inner, -inner, 1.5f * kPi},
      {inner, inner, 0.0f}, {-inner, inner, 0.5f * kPi}};
  // Four corners of 7 points; their order must stay clockwise for ImGui's anti-aliased fill.
  ImVec2 points[28];
  int n = 0;
  for (const auto& c : corners) {
    for (int k = 0; k < 7; ++k) {
      float a = c[2] + static_cast<float>(k) * kPi / 12;
      points[n++] = turned(centre, c[0] + r * std::cos(a), c[1] + r * std::sin(a));
    }
  }
  draw_list()->AddConvexPolyFilled(points, n, colour);
}

}  // namespace

void chevron(ImVec2 c, float size, unsigned colour, bool down) {
  // The ends go the other way by the same amount, so the mark stays centred on c: pointing down,
  // size 12 puts them 3 above it and the tip 3 below.
  float tip = down ? size / 4 : -size / 4;
  ImVec2 points[3] = {ImVec2(c.x - size / 2, c.y - tip), ImVec2(c.x, c.y + tip),
                      ImVec2(c.x + size / 2, c.y - tip)};
  draw_list()->AddPolyline(points, 3, colour, 0, px(1.6f));
}

void cross_mark(ImVec2 c, float size, unsigned colour) {
  float d = 0.45f * size;
  float t = px(1.8f);
  draw_list()->AddLine(ImVec2(c.x - d, c.y - d), ImVec2(c.x + d, c.y + d), colour, t);
  draw_list()->AddLine(ImVec2(c.x - d, c.y + d), ImVec2(c.x + d, c.y - d), colour, t);
}

void check_mark(ImVec2 c, float size, unsigned colour) {
  ImVec2 points[3] = {ImVec2(c.x - size / 2, c.y), ImVec2(c.x - 0.15f * size, c.y + 0.325f * size),
                      ImVec2(c.x + size / 2, c.y - 0.3f * size)};
  draw_list()->AddPolyline(points, 3, colour, 0, px(1.8f));
}

void spinner(ImVec2 c, float radius, unsigned colour) {
  // The angle comes from the clock: a turn takes about 1.14 seconds (6.28 / 5.5), and the arc
  // spans two thirds of the circle.
  float start = 5.5f * static_cast<float>(ImGui::GetTime());
  ImDrawList* list = draw_list();
  list->PathArcTo(c, radius, start, start + 4.2f, 24);
  list->PathStroke(colour, 0, px(1.8f));
  // Set anew on each draw, since the arc moves by the clock and not by a stored value.
  kit::state().animating = true;
}

void die(ImVec2 corner, float size) {
  ImDrawList* list = draw_list();
  // Where the square's vertices will begin. The shading below recolours from here to the end of
  // the buffer, so it must run before the faces are added; it keeps alpha, and with it the smooth
  // edge.
  int first = list->VtxBuffer.Size;
  ImVec2 end(corner.x + size, corner.y + size);
  list->AddRectFilled(corner, end, 0xFFFFFFFF, 0.215f * size);
  ImGui::ShadeVertsLinearColorGradientKeepAlpha(list, first, list->VtxBuffer.Size, corner,
                                                ImVec2(corner.x, end.y), 0xFFB46FFF, 0xFF6F14D4);
  ImVec2 centre(corner.x + size / 2, corner.y + size / 2);
  float h = 0.285f * size;
  die_face(ImVec2(centre.x, centre.y + 0.035f * size), h, 0x4635006A);
  die_face(centre, h, 0xFFFCF9FA);
  // 0.52 matches the arc centres in die_face, so the outer pips are concentric with the rounded
  // corners.
  const float pips[3] = {-0.52f, 0, 0.52f};
  for (float at : pips)
    list->AddCircleFilled(turned(centre, at * h, at * h), 0.063f * size, 0xFF261B1B, 24);
}

}  // namespace ui
