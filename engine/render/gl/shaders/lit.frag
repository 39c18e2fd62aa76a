// Lit surfaces: texture x colour x vertex colour, ambient plus sun with its shadow map, then fog.
// The back end builds one program per shadow filter, fog mode and texture, so no fragment pays for
// the others: SHADOW_TAPS 0 (no shadows), 1 or 4; FOG 0 (none), 1 linear, 2 exponential,
// 3 squared; TEXTURED 0 (the material has no _MainTex) or 1.
#ifndef SHADOW_TAPS
#define SHADOW_TAPS 4
#endif
#ifndef FOG
#define FOG 1
#endif
#ifndef TEXTURED
#define TEXTURED 1
#endif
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
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
#if SHADOW_TAPS > 0
in vec3 vShadow;
#endif
layout(location = 0) out vec4 oColor;
// Four hardware-filtered compares (2x2 texels each) half a texel apart: a smooth 3x3-texel edge
// with no stair steps; one compare gives a harder edge for a quarter of the lookups. The bias grows
// as the sun grazes the face; the shadow fades out before the map's edge, so the map's border never
// shows as it follows the camera.
// No test spares the lookups where the result is plain: a software rasteriser runs both sides of a
// branch anyway, and the fade is 0 off the map (and a zero strength gives 1), a face turned from the
// sun (ndl 0) gets no sunlight whatever this returns; only a point beyond the map's depth is tested.
// The back end picks the variant without shadows for draws wholly off the map.
float Shadow(float ndl) {
#if SHADOW_TAPS > 0
    vec3 p = vShadow.xyz;  // an orthographic projection: w is 1
    if (p.z >= 1.0) return 1.0;
    float slope = sqrt(max(1.0 - ndl * ndl, 0.0)) / max(ndl, 0.2);
    float ref = p.z - 0.0003 - 0.0006 * slope;
#if SHADOW_TAPS == 1
    float lit = texture(uShadowMap, vec3(p.xy, ref));
#else
    float h = 0.5 * uShadowTexel;
    float lit = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-h, -h), ref)) +
                        texture(uShadowMap, vec3(p.xy + vec2(h, -h), ref)) +
                        texture(uShadowMap, vec3(p.xy + vec2(-h, h), ref)) +
                        texture(uShadowMap, vec3(p.xy + vec2(h, h), ref)));
#endif
    vec2 edge = min(p.xy, 1.0 - p.xy);
    float fade = clamp(min(edge.x, edge.y) * 6.0, 0.0, 1.0);
    return mix(1.0, lit, uShadowStrength * fade);
#else
    return 1.0;
#endif
}
void main() {
#if TEXTURED
    vec4 base = texture(uMainTex, vUV) * uColor * vColor;
#else
    vec4 base = uColor * vColor;
#endif
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -uSunDir), 0.0);
    vec3 c = base.rgb * (uAmbient + uSunColor * ndl * Shadow(ndl));
#if FOG > 0
    float dist = length(vWorld - uCamPos);
#if FOG == 1
    float f = clamp((uFog.y - dist) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
#elif FOG == 2
    float f = exp(-uFog.z * dist);
#else
    float f = exp(-(uFog.z * dist) * (uFog.z * dist));
#endif
    c = mix(uFogColor.rgb, c, f);
#endif
    oColor = vec4(c, base.a);
}
