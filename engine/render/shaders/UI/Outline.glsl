// A picture with an outline around it, in one pass over the enlarged mesh of the outline effect.
// Per vertex: uv0 is the texture coordinate stretched over the added margin, uv1.xy to uv2.xy the
// triangle's texture rectangle before enlarging, normal.z the outline width in canvas units and
// (uv3.x, uv3.y, tangent.z, tangent.w) the outline colour. Inside the rectangle the picture is
// drawn as "UI/Default" draws it; the outline colour goes under it wherever a texel with alpha lies
// within the width. Samples stay inside the rectangle, so a glyph never picks up its atlas
// neighbours and the margin of an opaque image gets rounded corners.
precision highp float;
precision highp int;

uniform mat4 u_ViewProjection;
uniform mat4 u_WorldToCanvas;
uniform vec4 _Color;
uniform sampler2D _MainTex;

#ifdef VERTEX
in vec3 a_Position;
in vec4 a_Color;
in vec4 a_TexCoord0;
in vec4 a_TexCoord1;
in vec4 a_TexCoord2;
in vec4 a_TexCoord3;
in vec3 a_Normal;
in vec4 a_Tangent;
out vec4 v_Color;
out vec2 v_TexCoord;
out vec4 v_Rect;
out vec4 v_OutlineColor;
out float v_Width;
out vec2 v_CanvasPosition;

void main() {
  gl_Position = u_ViewProjection * vec4(a_Position, 1.0);
  v_Color = a_Color * _Color;
  v_TexCoord = a_TexCoord0.xy;
  v_Rect = vec4(a_TexCoord1.xy, a_TexCoord2.xy);
  v_OutlineColor = vec4(a_TexCoord3.xy, a_Tangent.zw);
  v_Width = a_Normal.z;
  v_CanvasPosition = (u_WorldToCanvas * vec4(a_Position, 1.0)).xy;
}
#endif

#ifdef FRAGMENT
in vec4 v_Color;
in vec2 v_TexCoord;
in vec4 v_Rect;
in vec4 v_OutlineColor;
in float v_Width;
in vec2 v_CanvasPosition;
out vec4 fragColor;

// Directions around a texel, and the most rings of samples between it and the width: one ring per
// canvas unit keeps thin strokes from slipping between rings at the widths the widgets use.
const int DIRECTIONS = 16;
const int MOST_RINGS = 8;

bool InRect(vec2 uv) {
  return all(greaterThanEqual(uv, v_Rect.xy)) && all(lessThanEqual(uv, v_Rect.zw));
}

void main() {
  // Derivatives first: they are only defined outside the branches below.
  mat2 uvPerPixel = mat2(dFdx(v_TexCoord), dFdy(v_TexCoord));
  mat2 canvasPerPixel = mat2(dFdx(v_CanvasPosition), dFdy(v_CanvasPosition));
  vec4 texel = texture(_MainTex, v_TexCoord);
  vec4 picture = InRect(v_TexCoord) ? texel * v_Color : vec4(0.0);

  float coverage = 0.0;
  float width = v_Width;
  if (width > 0.0 && abs(determinant(canvasPerPixel)) > 1e-12) {
    // The texture coordinate's change per canvas unit, so the width is measured on the canvas
    // whatever the texture's size and the sprite's packing.
    mat2 uvPerUnit = uvPerPixel * inverse(canvasPerPixel);
    int rings = clamp(int(ceil(width)), 1, MOST_RINGS);
    for (int ring = 1; ring <= rings; ++ring) {
      float radius = width * float(ring) / float(rings);
      for (int k = 0; k < DIRECTIONS; ++k) {
        float angle = 6.28318530718 * float(k) / float(DIRECTIONS);
        vec2 uv = v_TexCoord + uvPerUnit * (vec2(cos(angle), sin(angle)) * radius);
        if (InRect(uv)) coverage = max(coverage, textureLod(_MainTex, uv, 0.0).a);
      }
    }
  }

  // The picture over the outline, both with straight alpha as the blending expects.
  float outlineAlpha = v_OutlineColor.a * coverage * v_Color.a;
  float under = outlineAlpha * (1.0 - picture.a);
  float alpha = picture.a + under;
  vec3 rgb = alpha > 0.0 ? (picture.rgb * picture.a + v_OutlineColor.rgb * under) / alpha : vec3(0.0);
  fragColor = vec4(rgb, alpha);
}
#endif
