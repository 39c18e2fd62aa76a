// Unlit surfaces, sprites, text and the GUI: two uv sets (main and sub texture tiling).
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec4 uMainST;
uniform vec4 uSubST;
out vec2 vUV;
out vec2 vUV2;
out vec4 vColor;
void main() {
    vUV = aUV * uMainST.xy + uMainST.zw;
    vUV2 = aUV * uSubST.xy + uSubST.zw;
    vColor = aColor;
    gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
}
