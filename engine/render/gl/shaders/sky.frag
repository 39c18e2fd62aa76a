// The sky: a gradient from the ground through the horizon to the top, by view direction.
uniform vec4 uSkyTop;
uniform vec4 uSkyHorizon;
uniform vec4 uSkyGround;
uniform float uSkyExponent;
in vec3 vDir;
layout(location = 0) out vec4 oColor;
void main() {
    float y = normalize(vDir).y;
    vec3 c;
    if (y >= 0.0) c = mix(uSkyHorizon.rgb, uSkyTop.rgb, pow(y, max(uSkyExponent, 0.01)));
    else c = mix(uSkyHorizon.rgb, uSkyGround.rgb, clamp(-y * 6.0, 0.0, 1.0));
    oColor = vec4(c, 1.0);
}
