// The UI's shader: the texture tinted by the vertex colour (the graphic's colour, its canvas
// group's alpha) and the material's "_Color". Text samples the glyph atlas, white with coverage in
// alpha, so the same shader draws it.
precision highp float;
precision highp int;

uniform mat4 u_ViewProjection;
uniform vec4 _Color;
uniform sampler2D _MainTex;

#ifdef VERTEX
in vec3 a_Position;
in vec4 a_Color;
in vec4 a_TexCoord0;
out vec4 v_Color;
out vec2 v_TexCoord;

void main() {
  gl_Position = u_ViewProjection * vec4(a_Position, 1.0);
  v_Color = a_Color * _Color;
  v_TexCoord = a_TexCoord0.xy;
}
#endif

#ifdef FRAGMENT
in vec4 v_Color;
in vec2 v_TexCoord;
out vec4 fragColor;

void main() {
  fragColor = texture(_MainTex, v_TexCoord) * v_Color;
}
#endif
