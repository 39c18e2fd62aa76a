// Unlit: texture x colour x vertex colour; clear pixels are dropped below the alpha cut.
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform float uAlphaCut;
in vec2 vUV;
in vec2 vUV2;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 c = texture(uMainTex, vUV) * uColor * vColor;
    if (c.a <= uAlphaCut) discard;
    oColor = c;
}
