// _MainTex x _Color cross-faded to _SubTex x _SubColor. The fade position is _Blend when it is 0..1,
// else _SubColor's alpha (clamped), which is what the texture cross-fade animates.
uniform sampler2D uMainTex;
uniform sampler2D uSubTex;
uniform vec4 uColor;
uniform vec4 uSubColor;
uniform float uBlend;
uniform float uAlphaCut;
in vec2 vUV;
in vec2 vUV2;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 a = texture(uMainTex, vUV);
    vec4 b = texture(uSubTex, vUV2);
    float t = clamp(uBlend >= 0.0 ? uBlend : uSubColor.a, 0.0, 1.0);
    vec3 rgb = mix(a.rgb * uColor.rgb, b.rgb * uSubColor.rgb, t);
    float alpha = mix(a.a * clamp(uColor.a, 0.0, 1.0), b.a, t);
    vec4 c = vec4(rgb, alpha) * vColor;
    if (c.a <= uAlphaCut) discard;
    oColor = c;
}
