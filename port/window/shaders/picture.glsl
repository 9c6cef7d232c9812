#version 450
// The picture drawn over the whole viewport. Built twice: with VERTEX for the vertex stage,
// without it for the fragment stage.

#ifdef VERTEX

layout(location = 0) out vec2 uv;

// One triangle that covers the target, from the vertex index alone.
void main() {
  int i = gl_VertexIndex;
  uv = vec2(float((i << 1) & 2), float(i & 2));
  gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
  uv.y = 1.0 - uv.y;
}

#else

layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 colour;

layout(set = 2, binding = 0) uniform sampler2D picture;
layout(set = 3, binding = 0) uniform Sizes {
  vec2 size;   // the picture in pixels
  vec2 scale;  // whole-number zoom per axis; 1 for plain bilinear filtering
};

// Each picture pixel is flat inside and blends with its neighbour only across a band one
// output pixel wide at its edges.
void main() {
  vec2 at = uv * size;
  vec2 pixel = floor(at);
  vec2 within = at - pixel - 0.5;
  vec2 m = max(scale, vec2(1.0));
  vec2 flat_part = 0.5 - 0.5 / m;
  vec2 blend = (within - clamp(within, -flat_part, flat_part)) * m;
  colour = vec4(texture(picture, (pixel + 0.5 + blend) / size).rgb, 1.0);
}

#endif
