// Lit surfaces: texture x colour x vertex colour, ambient plus sun with its shadow map, then fog.
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform vec4 uFogColor;
uniform vec4 uFog;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform float uShadowTaps;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vShadow;
layout(location = 0) out vec4 oColor;
// Four hardware-filtered compares (2x2 texels each) half a texel apart: a smooth 3x3-texel edge
// with no stair steps at the cost of four lookups (one where the quality asks for less). The bias grows as the sun grazes the face; the
// shadow fades out before the map's edge, so the map's border never shows as it follows the camera.
float Shadow(float ndl) {
    if (uShadowStrength <= 0.0 || ndl <= 0.0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float slope = sqrt(max(1.0 - ndl * ndl, 0.0)) / max(ndl, 0.2);
    float ref = p.z - 0.0003 - 0.0006 * slope;
    float h = 0.5 * uShadowTexel;
    float lit;
    if (uShadowTaps < 2.0) {
        lit = texture(uShadowMap, vec3(p.xy, ref));
    } else {
        lit = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-h, -h), ref)) +
                      texture(uShadowMap, vec3(p.xy + vec2(h, -h), ref)) +
                      texture(uShadowMap, vec3(p.xy + vec2(-h, h), ref)) +
                      texture(uShadowMap, vec3(p.xy + vec2(h, h), ref)));
    }
    vec2 edge = min(p.xy, 1.0 - p.xy);
    float fade = clamp(min(edge.x, edge.y) * 6.0, 0.0, 1.0);
    return mix(1.0, lit, uShadowStrength * fade);
}
void main() {
    vec4 base = texture(uMainTex, vUV) * uColor * vColor;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -uSunDir), 0.0);
    vec3 c = base.rgb * (uAmbient + uSunColor * ndl * Shadow(ndl));
    if (uFog.w > 0.5) {
        float dist = length(vWorld - uCamPos);
        float f;
        if (uFog.w < 1.5) f = clamp((uFog.y - dist) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        else if (uFog.w < 2.5) f = exp(-uFog.z * dist);
        else f = exp(-(uFog.z * dist) * (uFog.z * dist));
        c = mix(uFogColor.rgb, c, f);
    }
    oColor = vec4(c, base.a);
}
