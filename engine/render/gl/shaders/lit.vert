// Lit surfaces: world position, normal, uv and the sun shadow map coordinate for the fragment stage.
// SHADOW_TAPS (0, 1 or 4) is set per program by the back end, as in lit.frag.
#ifndef SHADOW_TAPS
#define SHADOW_TAPS 4
#endif
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uMainST;
uniform mat4 uShadowMat;
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
#if SHADOW_TAPS > 0
out vec3 vShadow;
#endif
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUV = aUV * uMainST.xy + uMainST.zw;
    vColor = aColor;
#if SHADOW_TAPS > 0
    // Looked up a texel or so off the surface along its normal: no acne on faces the sun grazes.
    vec3 n = dot(vNormal, vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0);
    vShadow = (uShadowMat * vec4(w.xyz + n * uShadowNormalOffset, 1.0)).xyz;
#endif
    gl_Position = uViewProj * w;
}
