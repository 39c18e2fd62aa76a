// The sun's shadow map: depth only; the colour output is unused.
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(1.0); }
