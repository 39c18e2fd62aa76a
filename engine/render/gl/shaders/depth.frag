// The sun's shadow map: depth only, so the rasteriser need not run a colour stage.
void main() {}
