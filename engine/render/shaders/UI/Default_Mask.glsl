// A full-screen cover with a hole: draws like "UI/Default" except inside a circle of radius
// "_Silder" around "_Center" ("_IsCircle" = 1) or a rectangle of size "_Rect".xy centred there,
// where it is transparent. Centre and sizes are in the coordinates of the canvas the graphic is on.
precision highp float;
precision highp int;

uniform mat4 u_ViewProjection;
uniform mat4 u_WorldToCanvas;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _Center;
uniform int _IsCircle;
uniform float _Silder;
uniform vec4 _Rect;

#ifdef VERTEX
in vec3 a_Position;
in vec4 a_Color;
in vec4 a_TexCoord0;
out vec4 v_Color;
out vec2 v_TexCoord;
out vec2 v_CanvasPosition;

void main() {
  gl_Position = u_ViewProjection * vec4(a_Position, 1.0);
  v_Color = a_Color * _Color;
  v_TexCoord = a_TexCoord0.xy;
  v_CanvasPosition = (u_WorldToCanvas * vec4(a_Position, 1.0)).xy;
}
#endif

#ifdef FRAGMENT
in vec4 v_Color;
in vec2 v_TexCoord;
in vec2 v_CanvasPosition;
out vec4 fragColor;

void main() {
  vec2 offset = v_CanvasPosition - _Center.xy;
  bool inHole = _IsCircle == 1 ? length(offset) < _Silder
                               : all(lessThan(abs(offset), _Rect.xy * 0.5));
  fragColor = texture(_MainTex, v_TexCoord) * v_Color;
  if (inHole) fragColor.a = 0.0;
}
#endif
