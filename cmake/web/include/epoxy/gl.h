// The browser build draws with WebGL 2, which is OpenGL ES 3.0: the renderer's GL header there.
#pragma once
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
