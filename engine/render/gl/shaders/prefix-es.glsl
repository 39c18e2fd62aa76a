#version 300 es
// GLSL ES 3.00 has no default float precision in fragment shaders, nor for shadow samplers.
precision highp float;
precision highp int;
precision highp sampler2DShadow;
